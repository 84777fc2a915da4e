// The order and the workers of an extraction: on every core, a folder at a time, the files of
// a folder in the order of their data, and the first failure in list order kept.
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
    // Job i reads `entries[i]` and writes `targets[i]` (nullopt: nothing is written for it).
    ExtractScheduler(const std::vector<const GrfEntry*>& entries,
                     const std::vector<std::optional<std::string>>& targets);

    // One job: its index, the worker's window and how far the entries that follow it lie
    // (StoredWindow::stored's `read_to`); its error stops the jobs after it.
    using Job = std::function<Result<void>(std::size_t job, StoredWindow& window, std::uint64_t read_to)>;
    // Runs every job up to the first failing one in list order (jobs before it all run, so its
    // error is the one a run in list order would meet); that job's error, or success.
    Result<void> run(const Job& job);

   private:
    void work(const Job& job);
    void fail(std::size_t job, std::string text);
    std::uint64_t offset_of(std::size_t group) const;

    const std::vector<const GrfEntry*>& entries_;
    // Jobs with one target, in list order: they run in turn on one worker, so the last one wins.
    std::vector<std::vector<std::size_t>> groups_;
    // Groups of one folder in the order of their data, the largest folder first.
    std::vector<std::vector<std::size_t>> folders_;
    std::atomic<std::size_t> next_folder_{0};
    std::atomic<std::size_t> fail_at_{0};
    std::mutex failure_lock_;
    std::optional<std::pair<std::size_t, std::string>> first_failure_;
};

}  // namespace tovik
