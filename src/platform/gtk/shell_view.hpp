// One window of the shell, as its modules (the shell, the message routes, the close question)
// see it.
#pragma once

#include <string>

#include "platform/gtk/shell.hpp"

namespace tovik::gtk {

struct Shell::View {
    Shell* shell = nullptr;
    std::string label;
    std::string uri;  // the page the window shows
    GtkWidget* window = nullptr;
    WebKitWebView* web = nullptr;
    bool close_confirmed = false;  // the page said so, or did not answer in time
    unsigned close_asked = 0;      // numbers the close questions; a late answer is ignored
    guint close_timer = 0;
    std::string process_ended_text;  // told to the page once it is loaded again
    bool staged = false;             // mapped off the screen until it is shown
};

// The scheme of an address ("tovik", "https"), empty for none.
std::string scheme_of(const char* uri);

}  // namespace tovik::gtk
