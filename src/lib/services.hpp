// Platform services that command bodies use. Each has a real Linux implementation in
// src/platform and a fake in the tests, so every body runs headless.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace tovik {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot, e.g. "bmp"
};

// Native pick dialogs. A cancelled dialog gives nullopt; entries are paths or file URLs
// as the dialog reports them (see picked_path_to_file_path).
class Dialogs {
   public:
    virtual ~Dialogs() = default;
    virtual Result<std::optional<std::vector<std::string>>> pick_files(const std::vector<FileFilter>& filters,
                                                                       bool multiple) = 0;
    virtual Result<std::optional<std::string>> pick_folder() = 0;
};

// What writing the clipboard answers when there is no clipboard to write.
inline constexpr char kClipboardHeldText[] =
    "The native clipboard is not accessible due to being held by another party.";

class Clipboard {
   public:
    virtual ~Clipboard() = default;
    virtual Result<void> set_text(const std::string& text) = 0;
};

// Opens folders in the file manager and files with their default handler; never waits.
class Launcher {
   public:
    virtual ~Launcher() = default;
    virtual Result<void> open_folder(const std::filesystem::path& folder) = 0;
    virtual Result<void> open_file(const std::filesystem::path& file) = 0;
};

// Sends an event to every window of the application. Safe from any thread.
class EventSink {
   public:
    virtual ~EventSink() = default;
    virtual void emit(const std::string& event, const std::string& payload_json) = 0;
};

class Clock {
   public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};

// Runs work off the main thread (the asynchronous task runtime).
class TaskRunner {
   public:
    virtual ~TaskRunner() = default;
    virtual void spawn(std::function<void()> work) = 0;
};

// Window operations the splash hand-over needs. Calls are safe from any thread.
class Windows {
   public:
    virtual ~Windows() = default;
    virtual void close_splash_and_show_main() = 0;
};

// Where the program's resources live (Resources/, sprite_template*/, generated/).
class ResourceLocator {
   public:
    virtual ~ResourceLocator() = default;
    virtual Result<std::filesystem::path> resource_dir() = 0;
};

// The running program: its file, which an update replaces, and starting it again afterwards.
class ProgramControl {
   public:
    virtual ~ProgramControl() = default;
    virtual Result<std::filesystem::path> program_file() = 0;
    // Replaces the running program by a fresh start of program_file; returns only on failure
    // (a fake in the tests records the call and returns).
    virtual Result<void> restart(const std::filesystem::path& program_file) = 0;
};

// Texts in the order a page's collation of one locale gives them (canonically equivalent
// texts equal), for a listing that sorts.
class TextOrder {
   public:
    virtual ~TextOrder() = default;
    virtual bool before(std::string_view a, std::string_view b) const = 0;
};

// The collation library: only a command that sorts opens it.
class TextOrders {
   public:
    virtual ~TextOrders() = default;
    // The order of `locale` (a language tag), the root order for a locale none is known for;
    // null without collation data.
    virtual std::unique_ptr<TextOrder> open(const std::string& locale) = 0;
    // After an open that gave none: why no collation library is there to open any (named, with
    // the reason), or empty when only its data is missing.
    virtual std::string unavailable() const { return {}; }
};

}  // namespace tovik
