// The system clipboard through GTK. Use on the main thread after GTK is initialised.
#pragma once

#include <optional>
#include <string>

#include "lib/services.hpp"

namespace tovik::gtk {

class GtkClipboardWriter : public Clipboard {
   public:
    Result<void> set_text(const std::string& text) override;
    const std::optional<std::string>& placed_text() const { return placed_; }

   private:
    std::optional<std::string> placed_;
};

// For a program about to exit after placing text: without a clipboard manager X11 keeps no
// copy, so a child process goes on offering the text until another program takes the
// clipboard (as xclip does). The caller returns at once; stdout is flushed first.
void keep_clipboard_served(const std::string& text);

}  // namespace tovik::gtk
