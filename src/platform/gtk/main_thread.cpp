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
    g_idle_add_full(G_PRIORITY_DEFAULT, run_once, owned, free_work);
}

}  // namespace tovik::gtk
