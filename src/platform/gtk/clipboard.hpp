// The system clipboard through GTK. Use on the main thread after GTK is initialised.
#pragma once

#include "lib/services.hpp"

namespace tovik::gtk {

class GtkClipboardWriter : public Clipboard {
public:
    Result<void> set_text(const std::string& text) override;
};

}  // namespace tovik::gtk
