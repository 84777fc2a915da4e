/*
 * Queues closures as GLib idle sources on the GTK main loop, and forwards the dialog and clipboard
 * services through it, so a worker thread can call them and wait for the result.
 */
#include "platform/gtk/main_thread.hpp"

#include <glib.h>

namespace tovik::gtk {

namespace {

gboolean run_once(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void free_work(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void dispatch_to_main(std::function<void()> work) {
    auto* owned = new std::function<void()>(std::move(work));
    // Default priority puts the work ahead of GTK's redraws, which run at a lower one.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_once, owned, free_work);
}

bool on_main_thread() {
    // The context has an owner only while a thread holds it, as a running loop does.
    return g_main_context_is_owner(g_main_context_default());
}

Result<std::optional<std::vector<std::string>>> MainThreadDialogs::pick_files(
    const std::vector<FileFilter>& filters, bool multiple) {
    using Picked = Result<std::optional<std::vector<std::string>>>;
    // Capturing by reference works because the caller waits here until the closure has run.
    return call_on_main<Picked>([&] { return inner_.pick_files(filters, multiple); });
}

Result<std::optional<std::string>> MainThreadDialogs::pick_folder() {
    using Picked = Result<std::optional<std::string>>;
    return call_on_main<Picked>([&] { return inner_.pick_folder(); });
}

Result<void> MainThreadClipboard::set_text(const std::string& text) {
    return call_on_main<Result<void>>([&] { return inner_.set_text(text); });
}

}  // namespace tovik::gtk
