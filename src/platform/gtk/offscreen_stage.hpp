// A window mapped where no one sees it before it is shown, so that its web view draws its page
// first: a hidden view gets no animation frames and paints nothing.
#pragma once

#include <gtk/gtk.h>

namespace tovik::gtk {

// Maps the realized, hidden window outside the screen, at the size of the monitor's work area,
// unmanaged by the window manager. Answers false (the window stays hidden) where the display
// cannot place a window so (Wayland).
bool stage_offscreen(GtkWidget* window);

// Takes a staged window off its stage, hidden again and managed as any window, to be shown.
void leave_stage(GtkWidget* window);

}  // namespace tovik::gtk
