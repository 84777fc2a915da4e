#include "commands/grf/extract.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "commands/import/file_io.hpp"

namespace tovik {
namespace {

// Folders already made by this extraction, so 250,000 files do not mean 250,000 mkdir walks.
class FolderMaker {
public:
    Result<void> make(const std::filesystem::path& folder) {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (made_.count(folder.native())) return {};
        }
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // Another worker may have made it between the check and the call.
        if (ec && !std::filesystem::is_directory(folder)) return make_error(ec.message());
        std::lock_guard<std::mutex> lock(m_);
        made_.insert(folder.native());
        return {};
    }

private:
    std::mutex m_;
    std::unordered_set<std::string> made_;
};

}  // namespace

std::optional<std::string> safe_output_name(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name[0] == '/') return std::nullopt;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return std::nullopt;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return std::nullopt;
        start = end + 1;
    }
    return name;
}

Result<std::uint32_t> extract_grf_entries(const ByteSource& source, const std::filesystem::path& output_dir,
                                          const std::vector<ExtractJob>& jobs) {
    // Jobs with one target run in order on one worker, so the last one wins as when run in turn.
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::optional<std::string>> names(jobs.size());
    {
        std::unordered_map<std::string, std::size_t> group_of;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            names[i] = safe_output_name(jobs[i].output_name);
            std::string target_key = names[i] ? *names[i] : std::string();
            auto [it, fresh] = group_of.emplace(names[i] ? target_key : "\0" + std::to_string(i), groups.size());
            if (fresh) groups.emplace_back();
            groups[it->second].push_back(i);
        }
    }

    FolderMaker folders;
    std::atomic<std::size_t> next_group{0};
    std::atomic<std::uint32_t> written{0};
    // Every job before the first failing one still runs, so the error is the one a run in
    // list order would meet.
    std::atomic<std::size_t> fail_at{jobs.size()};
    std::mutex failure_lock;
    std::optional<std::pair<std::size_t, std::string>> first_failure;
    auto fail = [&](std::size_t job, std::string text) {
        std::lock_guard<std::mutex> lock(failure_lock);
        if (!first_failure || job < first_failure->first) {
            first_failure.emplace(job, std::move(text));
            fail_at = job;
        }
    };

    auto run_job = [&](std::size_t i) -> bool {
        const ExtractJob& job = jobs[i];
        auto data = read_grf_entry(source, *job.entry);
        if (!data) return fail(i, "Extract '" + job.path + "': " + data.error()), false;
        if (!names[i]) return true;  // would leave the output folder: neither written nor counted
        std::filesystem::path target = output_dir / *names[i];
        if (auto made = folders.make(target.parent_path()); !made)
            return fail(i, "Create dir: " + made.error()), false;
        if (auto w = write_whole_file(target, *data); !w)
            return fail(i, "Write '" + *names[i] + "': " + w.error()), false;
        ++written;
        return true;
    };
    auto worker = [&] {
        for (;;) {
            std::size_t g = next_group++;
            if (g >= groups.size()) return;
            for (std::size_t i : groups[g])
                if (i >= fail_at || !run_job(i)) break;
        }
    };

    unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(),
                                                        static_cast<unsigned>(groups.size())));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
    if (first_failure) return make_error(first_failure->second);
    return written.load();
}

}  // namespace tovik
