// The watcher of bonus_templates.yml: announces each change of its modification time to
// every window with the event "bonus-templates-changed".
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "lib/app.hpp"

namespace tovik {

inline constexpr const char* kBonusTemplatesChangedEvent = "bonus-templates-changed";

// Where the watched file lies in a resource directory, as the caller names it.
using FileInResources = std::filesystem::path (*)(const std::filesystem::path& resource_dir);

class BonusTemplatesWatcher {
   public:
    BonusTemplatesWatcher(App& app, FileInResources file) : app_(app), file_(file) {}

    // One reading of the file's modification time; returns how long to sleep before the
    // next one (two seconds while the resource directory cannot be found, else one).
    std::chrono::milliseconds poll_once();

    // Polls for ever, sleeping on the application's clock between readings.
    [[noreturn]] void run();

   private:
    App& app_;
    FileInResources file_;
    // Empty until the first successful reading, which only records the time.
    std::optional<std::filesystem::file_time_type> last_modified_;
};

// The body of the watcher thread started at set-up; never returns.
[[noreturn]] void watch_bonus_templates(App& app, FileInResources file);

}  // namespace tovik
