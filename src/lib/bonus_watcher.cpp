#include "lib/bonus_watcher.hpp"

namespace tovik {

using namespace std::chrono_literals;

std::chrono::milliseconds BonusTemplatesWatcher::poll_once() {
    auto resource_dir = app_.resources->resource_dir();
    if (!resource_dir) return 2000ms;
    // Built afresh on every pass: the file may be replaced or removed between readings.
    std::error_code ec;
    auto modified = std::filesystem::last_write_time(file_(*resource_dir), ec);
    if (ec) return 1000ms;  // a failed reading keeps the last recorded time
    if (last_modified_ && *last_modified_ != modified) app_.events->emit(kBonusTemplatesChangedEvent, "null");
    last_modified_ = modified;
    return 1000ms;
}

void BonusTemplatesWatcher::run() {
    for (;;) app_.clock->sleep_for(poll_once());
}

void watch_bonus_templates(App& app, FileInResources file) {
    BonusTemplatesWatcher watcher(app, file);
    watcher.run();
}

}  // namespace tovik
