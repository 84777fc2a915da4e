// Runs work on the thread of the GTK main loop. The closure is owned by the idle source and
// freed after it runs (or when the source is dropped), so every async reply goes through here.
#pragma once

#include <functional>

namespace tovik::gtk {

void dispatch_to_main(std::function<void()> work);

}  // namespace tovik::gtk
