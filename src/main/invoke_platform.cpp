#include "main/invoke_platform.hpp"

#include <optional>

#ifdef TOVIK_HAVE_GTK
#include <gtk/gtk.h>

#include "platform/gtk/clipboard.hpp"
#endif

namespace tovik {

struct InvokePlatform::Extra {
#ifdef TOVIK_HAVE_GTK
    std::optional<gtk::GtkClipboardWriter> clipboard;
#endif
};

InvokePlatform::InvokePlatform(ResourceLocator& resources, Dialogs& dialogs) : extra_(std::make_unique<Extra>()) {
    splash_.started = clock_.now();
    app_.config = &default_config();
    app_.resources = &resources;
    app_.dialogs = &dialogs;
    app_.launcher = &launcher_;
    app_.clock = &clock_;
    app_.tasks = &tasks_;
    app_.splash = &splash_;
#ifdef TOVIK_HAVE_GTK
    // The real clipboard when a display is there; without one write_clipboard reports it.
    if (gtk_init_check(nullptr, nullptr)) {
        extra_->clipboard.emplace();
        app_.clipboard = &*extra_->clipboard;
    }
#endif
}

void InvokePlatform::finish() {
#ifdef TOVIK_HAVE_GTK
    if (extra_->clipboard && extra_->clipboard->placed_text())
        gtk::keep_clipboard_served(*extra_->clipboard->placed_text());
#endif
}

InvokePlatform::~InvokePlatform() = default;

}  // namespace tovik
