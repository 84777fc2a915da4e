#include "platform/gtk/offscreen_stage.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace tovik::gtk {

namespace {

bool work_area(GtkWidget* window, GdkRectangle& area) {
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return false;
    gdk_monitor_get_workarea(monitor, &area);
    return true;
}

}  // namespace

bool stage_offscreen(GtkWidget* window) {
#ifdef GDK_WINDOWING_X11
    GdkWindow* surface = gtk_widget_get_window(window);
    GdkRectangle area;
    if (!surface || !GDK_IS_X11_WINDOW(surface) || !work_area(window, area)) return false;
    // Unmanaged, so no window manager pulls it onto the screen or lists it meanwhile; at the size
    // it is shown at (less the manager's frame), so the page is laid out for it already.
    gdk_window_set_override_redirect(surface, TRUE);
    gtk_window_resize(GTK_WINDOW(window), area.width, area.height);
    gtk_window_move(GTK_WINDOW(window), -area.width - 64, -area.height - 64);
    gtk_widget_show(window);
    return true;
#else
    (void)window;
    return false;
#endif
}

void leave_stage(GtkWidget* window) {
    gtk_widget_hide(window);
    if (GdkWindow* surface = gtk_widget_get_window(window)) gdk_window_set_override_redirect(surface, FALSE);
    // Unmaximized, it fills the work area: a smaller size would lay the page out again as it is
    // shown.
    if (GdkRectangle area; work_area(window, area)) gtk_window_move(GTK_WINDOW(window), area.x, area.y);
}

}  // namespace tovik::gtk
