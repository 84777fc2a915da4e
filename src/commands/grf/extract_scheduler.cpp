#include "commands/grf/extract_scheduler.hpp"

#include <algorithm>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace tovik {

ExtractScheduler::ExtractScheduler(const std::vector<const GrfEntry*>& entries,
                                   const std::vector<std::optional<std::string>>& targets)
    : entries_(entries), fail_at_(entries.size()) {
    std::unordered_map<std::string, std::size_t> group_of;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // A job writing nothing is a group of its own.
        auto [it, fresh] = group_of.emplace(
            targets[i] ? *targets[i] : std::string(1, '\0') + std::to_string(i), groups_.size());
        if (fresh) groups_.emplace_back();
        groups_[it->second].push_back(i);
    }
    // A worker takes a whole folder at a time (the largest first), as an archiver writes a
    // tree: files of one folder land together on disk. Within it groups go in the order of
    // their data, so neighbouring stored bytes are read in one piece and each file costs its
    // open, write and close.
    std::unordered_map<std::string_view, std::size_t> folder_of;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const std::optional<std::string>& name = targets[groups_[g].front()];
        std::string_view folder = name ? std::string_view(*name) : std::string_view();
        const std::size_t cut = folder.rfind('/');
        folder = folder.substr(0, cut == std::string_view::npos ? 0 : cut);
        auto [it, fresh] = folder_of.try_emplace(folder, folders_.size());
        if (fresh) folders_.emplace_back();
        folders_[it->second].push_back(g);
    }
    for (auto& folder : folders_)
        std::stable_sort(folder.begin(), folder.end(),
                         [&](std::size_t a, std::size_t b) { return offset_of(a) < offset_of(b); });
    std::stable_sort(folders_.begin(), folders_.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

std::uint64_t ExtractScheduler::offset_of(std::size_t group) const {
    return entries_[groups_[group].front()]->absolute_offset;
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
        const std::size_t f = next_folder_++;
        if (f >= folders_.size()) return;
        const std::vector<std::size_t>& folder = folders_[f];
        std::size_t ahead = 0;  // the groups up to here lie within one piece from the current one
        for (std::size_t k = 0; k < folder.size(); ++k) {
            const std::uint64_t from = offset_of(folder[k]);
            if (ahead < k) ahead = k;
            while (ahead + 1 < folder.size()) {
                const GrfEntry& next = *entries_[groups_[folder[ahead + 1]].front()];
                if (next.absolute_offset + next.aligned_size - from > StoredWindow::kBytes) break;
                ++ahead;
            }
            const GrfEntry& last = *entries_[groups_[folder[ahead]].front()];
            const std::uint64_t read_to = last.absolute_offset + last.aligned_size;
            for (std::size_t i : groups_[folder[k]]) {
                if (i >= fail_at_) break;
                if (auto done = job(i, window, read_to); !done) {
                    fail(i, done.error());
                    break;
                }
            }
        }
    }
}

Result<void> ExtractScheduler::run(const Job& job) {
    const unsigned workers = std::max(
        1u, std::min<unsigned>(std::thread::hardware_concurrency(), static_cast<unsigned>(folders_.size())));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers; ++t) threads.emplace_back([&] { work(job); });
    work(job);
    for (auto& t : threads) t.join();
    if (first_failure_) return make_error(first_failure_->second);
    return {};
}

}  // namespace tovik
