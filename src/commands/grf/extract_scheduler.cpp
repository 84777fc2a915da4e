/*
 * Turns a list of extraction jobs into stretches of the archive and shares these out among
 * threads. The constructor chains the jobs of each group, sorts the groups by where their first
 * entry's data starts and joins near neighbours into stretches. Each worker then claims stretches
 * until none is left, while a failure lowers the shared limit that stops later jobs.
 */
#include "commands/grf/extract_scheduler.hpp"

#include <algorithm>
#include <numeric>
#include <thread>

namespace tovik {

ExtractScheduler::ExtractScheduler(const std::vector<const GrfEntry*>& entries,
                                   const std::vector<std::size_t>& group_of, std::size_t groups)
    : entries_(entries), first_(groups, kNone), next_(entries.size(), kNone), fail_at_(entries.size()) {
    // The last job seen of each group, so that a new one is linked behind it and chains run in
    // ascending index.
    std::vector<std::size_t> latest(groups, kNone);
    for (std::size_t i = 0; i < group_of.size(); ++i) {
        const std::size_t g = group_of[i];
        (latest[g] == kNone ? first_[g] : next_[latest[g]]) = i;
        latest[g] = i;
    }
    // The archive is read as its data lies, a stretch at a time, whatever folders the files go
    // to: each stored byte is read once, as a plain copy of the archive would read it.
    order_.resize(groups);
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    // Every group needs at least one job here, since first_entry looks up its first_ without
    // testing for kNone.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        return first_entry(a).absolute_offset < first_entry(b).absolute_offset;
    });
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const GrfEntry& e = first_entry(order_[k]);
        const std::uint64_t from = e.absolute_offset, to = from + e.aligned_size;
        if (!stretches_.empty()) {
            Stretch& last = stretches_.back();
            // With a stretch ending at 100000, data starting at 120000 joins it (a gap of 20000,
            // within 32768) if the whole still fits the window. An entry larger than the window
            // gets a stretch of its own.
            if (from <= last.span.to + kGapBytes &&
                std::max(to, last.span.to) - last.span.from <= StoredWindow::kBytes) {
                last.end = k + 1;
                last.span.to = std::max(to, last.span.to);
                continue;
            }
        }
        stretches_.push_back(Stretch{k, k + 1, StoredSpan{from, to}});
    }
}

void ExtractScheduler::fail(std::size_t job, std::string text) {
    std::lock_guard<std::mutex> lock(failure_lock_);
    if (!first_failure_ || job < first_failure_->first) {
        first_failure_.emplace(job, std::move(text));
        fail_at_ = job;
    }
}

void ExtractScheduler::work(const Job& job) {
    StoredWindow window;
    for (;;) {
        // The atomic increment gives each stretch to one worker; the counter is not reset, so a
        // scheduler serves a single run.
        const std::size_t s = next_stretch_++;
        if (s >= stretches_.size()) return;
        const Stretch& stretch = stretches_[s];
        for (std::size_t k = stretch.begin; k < stretch.end; ++k) {
            for (std::size_t i = first_[order_[k]]; i != kNone; i = next_[i]) {
                // Leaves this chain only: its later jobs have higher indices, but another group
                // may still hold one below the limit.
                if (i >= fail_at_) break;
                if (auto done = job(i, window, stretch.span); !done) {
                    fail(i, done.error());
                    break;
                }
            }
        }
    }
}

Result<void> ExtractScheduler::run(const Job& job) {
    // hardware_concurrency may be 0, and there may be no stretches; the calling thread works in
    // either case.
    const unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(),
                                                             static_cast<unsigned>(stretches_.size())));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers; ++t) threads.emplace_back([&] { work(job); });
    work(job);
    // After the joins no worker can write first_failure_, so it is read without the lock.
    for (auto& t : threads) t.join();
    if (first_failure_) return make_error(first_failure_->second);
    return {};
}

}  // namespace tovik
