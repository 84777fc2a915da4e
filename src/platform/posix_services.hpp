// Linux services that need no toolkit: resource lookup, processes, clock, task threads.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lib/services.hpp"

namespace tovik {

// The resource directory is the executable's folder, unless an override is given.
class ExecutableResourceLocator : public ResourceLocator {
   public:
    explicit ExecutableResourceLocator(std::optional<std::filesystem::path> override_dir = std::nullopt)
        : override_(std::move(override_dir)) {}
    Result<std::filesystem::path> resource_dir() override;

   private:
    std::optional<std::filesystem::path> override_;
};

// Starts a program with an argument list, no shell, and does not wait for it.
Result<void> spawn_detached(const std::vector<std::string>& argv);

// Opens folders and files with the desktop's default handler (xdg-open).
class XdgLauncher : public Launcher {
   public:
    Result<void> open_folder(const std::filesystem::path& folder) override;
    Result<void> open_file(const std::filesystem::path& file) override;
};

// Its sleeps end early once interrupted, so a program that ends need not wait out a delay.
class SystemClock : public Clock {
   public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void sleep_for(std::chrono::milliseconds duration) override;
    // Wakes every sleep and makes later ones return at once.
    void interrupt();

   private:
    std::mutex lock_;
    std::condition_variable woken_;
    bool interrupted_ = false;
};

// One thread per task. Every task is joined before the runner goes, so no task outlives the
// services it was given.
class ThreadTaskRunner : public TaskRunner {
   public:
    ThreadTaskRunner() = default;
    ThreadTaskRunner(const ThreadTaskRunner&) = delete;
    ThreadTaskRunner& operator=(const ThreadTaskRunner&) = delete;
    ~ThreadTaskRunner() override;
    void spawn(std::function<void()> work) override;
    // Waits for every task started so far.
    void join_all();

   private:
    std::mutex lock_;
    std::vector<std::thread> threads_;
};

// Answers file dialogs with fixed paths, in order; no paths means the dialog is cancelled.
class ScriptedDialogs : public Dialogs {
   public:
    explicit ScriptedDialogs(std::vector<std::string> picks) : picks_(std::move(picks)) {}
    Result<std::optional<std::vector<std::string>>> pick_files(const std::vector<FileFilter>& filters,
                                                               bool multiple) override;
    Result<std::optional<std::string>> pick_folder() override;

   private:
    std::vector<std::string> picks_;
    size_t next_ = 0;
};

// The answers of coming dialogs, queued by a test at any time while the program runs (only when
// it is started for automation). Each answer serves one dialog: its paths, or none = cancelled;
// a dialog with no queued answer is cancelled.
class QueuedDialogs : public Dialogs {
   public:
    void queue(std::vector<std::string> paths);
    void clear();
    size_t pending();
    Result<std::optional<std::vector<std::string>>> pick_files(const std::vector<FileFilter>& filters,
                                                               bool multiple) override;
    Result<std::optional<std::string>> pick_folder() override;

   private:
    std::optional<std::vector<std::string>> next();
    std::mutex lock_;
    std::deque<std::vector<std::string>> answers_;
};

}  // namespace tovik
