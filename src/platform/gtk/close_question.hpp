// The main window's close button: the page is asked first whether it asks the user (work would be
// lost), and the window closes on its answer or after kCloseAnswerMs without one.
#pragma once

#include "platform/gtk/shell_view.hpp"

namespace tovik::gtk {

// Closes the window without asking the page again.
void close_now(Shell::View& view);

}  // namespace tovik::gtk
