/*
 * Provides the Linux side of several services: finding resources, starting programs, sleeping,
 * running tasks on threads, and answering dialogs from prepared lists. The clock, the task runner
 * and the queued dialogs each guard their state with their own mutex, so other threads may queue,
 * spawn or interrupt meanwhile. ScriptedDialogs has no lock and belongs to one thread at a time.
 */
#include "platform/posix_services.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace tovik {
namespace {

constexpr char kNoResourceDir[] = "unable to resolve the resource directory: ";
constexpr char kNoProgram[] = "no program to start";
constexpr char kStartFailed[] = "failed to start ";

}  // namespace

Result<std::filesystem::path> ExecutableResourceLocator::resource_dir() {
    if (override_) return *override_;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return make_error(kNoResourceDir + ec.message());
    return exe.parent_path();
}

Result<void> spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return make_error(kNoProgram);
    std::vector<char*> cargs;
    // These point into argv's own strings, which must stay unchanged until the fork has its copy.
    for (const auto& a : argv) cargs.push_back(const_cast<char*>(a.c_str()));
    cargs.push_back(nullptr);
    // Double fork, so the program is never left a zombie and nobody waits for it.
    pid_t child = fork();
    if (child < 0) return make_error(std::strerror(errno));
    if (child == 0) {
        pid_t grandchild;
        int rc = posix_spawnp(&grandchild, cargs[0], nullptr, nullptr, cargs.data(), environ);
        // _exit skips exit handlers and stdio flushing, which would otherwise run a second time on
        // the child's copy of the parent's state. The 127 carries a failed start to the parent.
        _exit(rc == 0 ? 0 : 127);
    }
    int status = 0;
    // Short, because the child ends once the program is started; a signal only restarts the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Covers the start alone: what the program does or returns later is not seen.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return make_error(kStartFailed + argv[0]);
    return {};
}

Result<void> XdgLauncher::open_folder(const std::filesystem::path& folder) {
    return spawn_detached({"xdg-open", folder.string()});
}

Result<void> XdgLauncher::open_file(const std::filesystem::path& file) {
    return spawn_detached({"xdg-open", file.string()});
}

void SystemClock::sleep_for(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> hold(lock_);
    // The condition is checked before waiting, so a sleep begun after interrupt() returns at once,
    // and a spurious wake-up does not shorten a sleep.
    woken_.wait_for(hold, duration, [this] { return interrupted_; });
}

void SystemClock::interrupt() {
    {
        // Set under the lock, so it cannot slip between a sleeper's check and its wait and be
        // missed.
        std::lock_guard<std::mutex> hold(lock_);
        interrupted_ = true;
    }
    woken_.notify_all();
}

void ThreadTaskRunner::spawn(std::function<void()> work) {
    std::lock_guard<std::mutex> hold(lock_);
    threads_.emplace_back(std::move(work));
}

void ThreadTaskRunner::join_all() {
    for (;;) {
        std::vector<std::thread> running;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // The threads are joined outside the lock. Joining while holding it would deadlock
            // with a task that calls spawn.
            running.swap(threads_);
        }
        if (running.empty()) return;
        // A task may start another one while it ends; those are joined in the next round.
        for (std::thread& t : running) t.join();
    }
}

ThreadTaskRunner::~ThreadTaskRunner() {
    join_all();
}

Result<std::optional<std::vector<std::string>>> ScriptedDialogs::pick_files(const std::vector<FileFilter>&,
                                                                            bool multiple) {
    if (next_ >= picks_.size()) return std::optional<std::vector<std::string>>{};
    std::vector<std::string> picked;
    if (multiple) {
        // Takes everything left: with three picks and next_ at 1, it returns the last two and
        // later dialogs are cancelled.
        picked.assign(picks_.begin() + static_cast<long>(next_), picks_.end());
        next_ = picks_.size();
    } else {
        picked.push_back(picks_[next_++]);
    }
    return std::optional<std::vector<std::string>>{std::move(picked)};
}

Result<std::optional<std::string>> ScriptedDialogs::pick_folder() {
    if (next_ >= picks_.size()) return std::optional<std::string>{};
    return std::optional<std::string>{picks_[next_++]};
}

void QueuedDialogs::queue(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> hold(lock_);
    answers_.push_back(std::move(paths));
}

void QueuedDialogs::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    answers_.clear();
}

size_t QueuedDialogs::pending() {
    std::lock_guard<std::mutex> hold(lock_);
    return answers_.size();
}

std::optional<std::vector<std::string>> QueuedDialogs::next() {
    std::lock_guard<std::mutex> hold(lock_);
    if (answers_.empty()) return std::nullopt;
    std::vector<std::string> paths = std::move(answers_.front());
    answers_.pop_front();
    // An empty answer is used up and cancels its dialog. The callers can therefore rely on at
    // least one path.
    if (paths.empty()) return std::nullopt;
    return paths;
}

Result<std::optional<std::vector<std::string>>> QueuedDialogs::pick_files(const std::vector<FileFilter>&,
                                                                          bool multiple) {
    std::optional<std::vector<std::string>> paths = next();
    // The surplus paths are dropped, not kept for the next dialog.
    if (paths && !multiple) paths->resize(1);
    return paths;
}

Result<std::optional<std::string>> QueuedDialogs::pick_folder() {
    std::optional<std::vector<std::string>> paths = next();
    if (!paths) return std::optional<std::string>{};
    return std::optional<std::string>{paths->front()};
}

}  // namespace tovik
