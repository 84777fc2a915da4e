// The order and the workers of an extraction: on every core, stretches of the archive in the
// order of their data, each read once, and the first failure in list order kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/grf/grf_reader.hpp"
#include "lib/result.hpp"

namespace tovik {

class ExtractScheduler {
   public:
    // Job i reads `entries[i]`; jobs of one group (`group_of[i]`, below `groups`) write one
    // target, so they run in turn on one worker in list order and the last one wins.
    ExtractScheduler(const std::vector<const GrfEntry*>& entries, const std::vector<std::size_t>& group_of,
                     std::size_t groups);

    // One job: its index, the worker's window and the stretch its entry lies in (as
    // StoredWindow::stored takes it); its error stops the jobs after it.
    using Job = std::function<Result<void>(std::size_t job, StoredWindow& window, StoredSpan span)>;
    // Runs every job up to the first failing one in list order (jobs before it all run, so its
    // error is the one a run in list order would meet); that job's error, or success.
    Result<void> run(const Job& job);

    // Stored bytes between two entries up to this long are read through rather than cut into
    // two reads: a read costs about as much as copying them.
    static constexpr std::uint64_t kGapBytes = 32 << 10;

   private:
    // Groups whose first entries lie in one stretch of at most StoredWindow::kBytes.
    struct Stretch {
        std::size_t begin = 0, end = 0;  // in order_
        StoredSpan span;
    };
    void work(const Job& job);
    void fail(std::size_t job, std::string text);
    const GrfEntry& first_entry(std::size_t group) const { return *entries_[first_[group]]; }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::vector<const GrfEntry*>& entries_;
    // Each group's first job, and the job after each in its group (kNone: the last).
    std::vector<std::size_t> first_, next_;
    // Groups in the order of their first entries' data.
    std::vector<std::size_t> order_;
    std::vector<Stretch> stretches_;
    std::atomic<std::size_t> next_stretch_{0};
    std::atomic<std::size_t> fail_at_{0};
    std::mutex failure_lock_;
    std::optional<std::pair<std::size_t, std::string>> first_failure_;
};

}  // namespace tovik
