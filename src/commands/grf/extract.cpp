#include "commands/grf/extract.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "commands/grf/extract_scheduler.hpp"
#include "commands/grf/grf_texts.hpp"
#include "lib/text.hpp"
#include "platform/files.hpp"

namespace tovik {
namespace {

constexpr std::size_t kStoredPieceBytes = 1 << 20;
// Folder handles kept open for the run; folders beyond it are opened for each file.
constexpr std::size_t kMaxCachedFolders = 512;

constexpr std::string_view kSomeUnreadable = "{} file(s) written; {} entries could not be read: {}";
constexpr std::string_view kMoreUnreadable = "; and {} more";
constexpr std::string_view kTempInTheWay = "'{}' is in the way ({})";
constexpr std::string_view kSymbolicLink = "'{}' is a symbolic link";

// The pid and a random number: no other run, here or on another machine, makes the same.
std::string run_tag() {
    std::random_device random;
    char hex[24];
    std::snprintf(hex, sizeof hex, "%08x%08x", random(), random());
    return std::to_string(files::process_id()) + "-" + hex;
}

const files::OpenOptions kNewFile{
    .access = files::Access::Write, .create = true, .exclusive = true, .no_follow = true};

std::string errno_text(int e) {
    return std::strerror(e);
}

// A folder the run writes into. A run that holds a folder's lock is the only one that sweeps
// it, so its temporaries there need no lock of their own.
struct OutputFolder {
    const files::Handle* handle = nullptr;
    bool held = false;
};

// A folder handle kept by the run, and whether the run holds the folder's lock through it.
struct OpenFolder {
    files::Handle handle;
    bool held = false;
    OutputFolder folder() const { return {&handle, held}; }
};

// Folders below the output folder, opened one component at a time without following links, so
// a link planted inside the output folder can never send a file elsewhere.
class FolderTree {
   public:
    // `root_held`: the run holds the output folder's lock.
    FolderTree(const files::Handle& root, bool root_held) : root_{&root, root_held} {
        swept_.insert(std::string());
        sweep(root, root_held ? Lock::Held : Lock::Unsupported);
    }

    // The folder; `owned` keeps its handle open when it is not cached.
    Result<OutputFolder> open(const std::string& folder, OpenFolder& owned) {
        if (folder.empty()) return root_;
        std::string prefix = folder;
        OutputFolder base = root_;
        std::size_t done = 0;
        {
            std::lock_guard<std::mutex> lock(m_);
            for (;;) {
                if (auto it = cached_.find(prefix); it != cached_.end()) {
                    base = it->second.folder();
                    done = prefix.size() + 1;
                    break;
                }
                std::size_t cut = prefix.rfind('/');
                if (cut == std::string::npos) break;
                prefix.resize(cut);
            }
        }
        OpenFolder held;
        while (done < folder.size() + 1) {
            std::size_t end = folder.find('/', done);
            if (end == std::string::npos) end = folder.size();
            std::string part = folder.substr(done, end - done);
            std::string path = folder.substr(0, end);
            done = end + 1;
            if (part.empty()) continue;
            if (auto made = files::make_folder_at(*base.handle, part); !made && made.error().code != EEXIST)
                return make_error(errno_text(made.error().code));
            auto opened = files::open_at(*base.handle, part, {.no_follow = true, .folder = true});
            if (!opened) {
                int e = opened.error().code;
                auto link = files::link_status_at(*base.handle, part);
                if (link && link->kind == files::FileKind::Link)
                    return make_error(fill_text(kSymbolicLink, {path}));
                return make_error(errno_text(e == ELOOP ? ENOTDIR : e));
            }
            OpenFolder next{std::move(*opened)};
            bool first = false;
            {
                std::lock_guard<std::mutex> lock(m_);
                if (auto it = cached_.find(path); it != cached_.end()) {
                    base = it->second.folder();  // another worker opened it meanwhile
                    continue;
                }
                first = swept_.insert(path).second;
            }
            // The first opening of a folder in the run tries its lock and sweeps it; a worker
            // opening it meanwhile, or later when it is not cached, locks its temporaries instead.
            if (first) {
                auto locked = files::try_lock_exclusive(next.handle);
                next.held = locked && *locked;
                sweep(next.handle, next.held ? Lock::Held : !locked ? Lock::Unsupported : Lock::Busy);
                std::lock_guard<std::mutex> lock(m_);
                if (cached_.size() < kMaxCachedFolders) {
                    base = cached_.try_emplace(path, std::move(next)).first->second.folder();
                    continue;
                }
            }
            held = std::move(next);  // the previous uncached handle closes here
            base = held.folder();
        }
        if (base.handle != &held.handle) return base;
        owned = std::move(held);
        return owned.folder();
    }

   private:
    enum class Lock { Held, Busy, Unsupported };

    // Once per folder: the temporaries no live run holds (a run that was stopped left them) go.
    // Not while another run holds the folder: its temporaries there may carry no lock. Where the
    // folder takes no lock, no run holds one, and each temporary's own lock tells.
    void sweep(const files::Handle& folder, Lock lock) {
        if (lock == Lock::Busy) return;
        std::vector<std::string> temps;
        (void)files::for_each_name_at(folder, [&](const char* name) {
            if (is_extraction_temp_name(name)) temps.emplace_back(name);
        });
        for (const std::string& temp : temps) {
            auto held = files::open_at(folder, temp, {.no_follow = true, .non_blocking = true});
            if (!held) continue;
            auto info = files::status(*held);
            // Only a regular file is ever a temporary; a folder or a device of that name is kept.
            if (!info || info->kind != files::FileKind::Regular) continue;
            auto locked = files::try_lock_exclusive(*held);
            if (!locked || !*locked) continue;
            // Still the file locked: the name may have gone to another file meanwhile.
            auto named = files::link_status_at(folder, temp);
            if (named && named->device == info->device && named->inode == info->inode)
                (void)files::remove_file_at(folder, temp);
        }
    }

    const OutputFolder root_;
    std::mutex m_;
    std::unordered_map<std::string, OpenFolder> cached_;
    std::unordered_set<std::string> swept_;
};

// The entry's stored bytes read and inflated piece by piece, each piece handed to `sink`.
Result<void> stream_entry(const ByteSource& source, const GrfEntry& entry, const InflateSink& sink,
                          EntryFault& fault) {
    fault = EntryFault::Entry;
    if (entry.absolute_offset + entry.aligned_size > source.size())
        return make_error(grf_text::kEntryPrefix + entry.name + grf_text::kDataOutOfBounds);
    std::uint64_t read_so_far = 0;
    bool read_failed = false;
    auto more = [&](std::string& piece) -> Result<bool> {
        std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>(kStoredPieceBytes, entry.aligned_size - read_so_far));
        if (n == 0) {
            piece.clear();
            return false;
        }
        auto got = source.read_at(entry.absolute_offset + read_so_far, n);
        if (!got) {
            read_failed = true;
            return make_error(std::string(kGrfReadFailed) + got.error());
        }
        piece = std::move(got).value();
        read_so_far += n;
        return read_so_far < entry.aligned_size;
    };
    bool sink_failed = false;
    auto fed = [&](std::string_view bytes) -> Result<void> {
        auto w = sink(bytes);
        if (!w) sink_failed = true;
        return w;
    };
    auto done = inflate_zlib_streaming(more, fed, kMaxInflatedBytes);
    if (done) {
        fault = EntryFault::None;
        return {};
    }
    if (sink_failed) fault = EntryFault::Sink;
    if (sink_failed || read_failed) return done.take_error();
    return make_error(grf_entry_decompress_text(entry, done.error()));
}

Result<void> write_to(const files::Handle& out, std::string_view bytes) {
    if (auto written = files::write_all(out, bytes); !written)
        return make_error(io_error_text(written.error().code));
    return {};
}

// An entry that is not written is still inflated, so a broken one is reported as when written;
// its bytes go nowhere.
Result<void> check_entry(const ByteSource& source, StoredWindow& window, StoredSpan span,
                         const GrfEntry& entry) {
    EntryFault fault = EntryFault::None;
    return inflate_entry_to(
        source, window, span, entry, [](std::string_view) { return Result<void>(); }, fault);
}

}  // namespace

std::string extraction_temp_name(const std::string& leaf, std::string_view tag) {
    // Kept within the longest name a folder holds, whatever the leaf's length.
    return "." + leaf.substr(0, 200) + "." + std::string(tag) + std::string(kExtractionTempSuffix);
}

bool is_extraction_temp_name(std::string_view name) {
    return name.size() > kExtractionTempSuffix.size() + 1 && name.front() == '.' &&
           name.ends_with(kExtractionTempSuffix);
}

Result<void> inflate_entry_to(const ByteSource& source, StoredWindow& window, StoredSpan span,
                              const GrfEntry& entry, const InflateSink& sink, EntryFault& fault) {
    const bool declared_large =
        entry.real_size > kStreamedEntryBytes || entry.aligned_size > kStreamedEntryBytes;
    if (!declared_large) {
        fault = EntryFault::Entry;
        auto stored = window.stored(source, entry, span);
        if (!stored) return stored.take_error();
        auto data = inflate_grf_entry_within(entry, *stored, kStreamedEntryBytes);
        if (!data) return data.take_error();
        if (*data) {
            auto fed = sink(**data);
            fault = fed ? EntryFault::None : EntryFault::Sink;
            return fed;
        }
        // It gives more than it declares: inflated again from the start, piece by piece.
    }
    return stream_entry(source, entry, sink, fault);
}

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

namespace {

// One extraction's files: each job written below the output folder, or only checked.
class ExtractRun {
   public:
    // `target_of[i]`: the place of job i's output name among the run's `names` names (for a job
    // with a target).
    ExtractRun(const ByteSource& source, const files::Handle& root, bool root_held,
               const std::vector<ExtractJob>& jobs, const std::vector<std::optional<std::string>>& targets,
               const std::vector<std::size_t>& target_of, std::size_t names)
        : source_(source),
          folders_(root, root_held),
          jobs_(jobs),
          targets_(targets),
          target_of_(target_of),
          written_(names) {}

    Result<void> job(std::size_t i, StoredWindow& window, StoredSpan span) {
        const ExtractJob& job = jobs_[i];
        if (!targets_[i]) {
            // Would leave the output folder: neither written nor counted, but a broken entry
            // is still reported as a run in order would.
            if (auto checked = check_entry(source_, window, span, *job.entry); !checked)
                unreadable(i, checked.error());
            return {};
        }
        const std::string& name = *targets_[i];
        EntryFault fault = EntryFault::None;
        Result<void> wrote = write_file(name, window, span, *job.entry, fault);
        if (!wrote) {
            // An entry that cannot be read is named at the end; the others are still written.
            if (fault == EntryFault::Entry) {
                unreadable(i, wrote.error());
                return {};
            }
            return wrote;
        }
        written_[target_of_[i]] = 1;
        return {};
    }
    std::uint32_t written() const {
        return static_cast<std::uint32_t>(std::count(written_.begin(), written_.end(), 1));
    }

    // The entries that could not be read, in list order, with their reasons.
    std::vector<std::pair<std::size_t, std::string>> unreadable_entries() {
        std::lock_guard<std::mutex> lock(unreadable_lock_);
        std::sort(unreadable_.begin(), unreadable_.end());
        return unreadable_;
    }

   private:
    void unreadable(std::size_t job, std::string why) {
        std::lock_guard<std::mutex> lock(unreadable_lock_);
        unreadable_.emplace_back(job, std::move(why));
    }

    struct Temporary {
        std::string name;
        files::Handle handle;
    };

    // A temporary of this run's own beside `leaf`, made new. In a folder the run does not hold it
    // is then locked, and checked to be still the file of that name (a sweep by another run may
    // have taken it as it was made). A name taken by anything else (a file or folder planted
    // there) is passed over for another.
    Result<Temporary> own_temporary(OutputFolder into, const std::string& folder, const std::string& leaf) {
        constexpr int kAttempts = 8;
        std::string name;
        int last = 0;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            name = extraction_temp_name(leaf, tag_ + "-" + std::to_string(attempts_++));
            auto out = files::open_at(*into.handle, name, kNewFile);
            if (!out) {
                last = out.error().code;
                if (last == EEXIST) continue;
                break;
            }
            if (into.held) return Temporary{std::move(name), std::move(*out)};
            // Where the file system keeps no locks, the file is written without one (and no sweep
            // can lock it either, so none takes it).
            auto locked = files::try_lock_exclusive(*out);
            if (locked && !*locked) continue;
            if (locked) {
                auto named = files::link_status_at(*into.handle, name);
                auto made = files::status(*out);
                if (!named || !made || named->device != made->device || named->inode != made->inode) continue;
            }
            return Temporary{std::move(name), std::move(*out)};
        }
        if (last == EEXIST || last == 0)
            return make_error(fill_text(
                kTempInTheWay, {folder.empty() ? name : folder + "/" + name, io_error_text(EEXIST)}));
        return make_error(io_error_text(last));
    }

    // Every file is written under a temporary name of this run's beside it and renamed over its
    // name once complete, so a failed or killed run never leaves a cut file or destroys an older
    // copy, a link at the target is replaced, not followed, and a run beside it writing the same
    // names never renames this run's file, nor this run its. The temporary stays out of every
    // sweep's reach until the rename is done: the run holds the folder's lock, or else the
    // temporary's own.
    Result<void> write_file(const std::string& name, StoredWindow& window, StoredSpan span,
                            const GrfEntry& entry, EntryFault& fault) {
        const std::size_t cut = name.rfind('/');
        const std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut);
        const std::string leaf = cut == std::string::npos ? name : name.substr(cut + 1);
        auto write_failed = [&](const std::string& text) {
            return make_error(grf_text::kWritePrefix + name + "': " + text);
        };
        if (leaf.empty()) return write_failed(grf_text::kNamesAFolder);
        OpenFolder owned;
        auto dir = folders_.open(folder, owned);
        if (!dir) return make_error(grf_text::kCreateDir + dir.error());
        const files::Handle& into = *dir->handle;
        // A folder under the name fails the rename (EISDIR). It is looked for only once something
        // failed, and is then the failure told, as though looked for before anything was written.
        const auto folder_in_the_way = [&] {
            auto existing = files::link_status_at(into, leaf);
            return existing && existing->kind == files::FileKind::Folder;
        };
        const auto in_the_way = [&] { return write_failed(io_error_text(EISDIR)); };
        auto temp = own_temporary(*dir, folder, leaf);
        if (!temp) return folder_in_the_way() ? in_the_way() : write_failed(temp.error());
        Result<void> wrote = inflate_entry_to(
            source_, window, span, entry,
            [&](std::string_view bytes) { return write_to(temp->handle, bytes); }, fault);
        files::Handle lock_kept;
        if (wrote && !dir->held) {
            // The temporary's lock outlives the close, which may report a failed write.
            auto kept = files::duplicate(temp->handle);
            if (!kept)
                wrote = make_error(io_error_text(kept.error().code));
            else
                lock_kept = std::move(*kept);
        }
        if (wrote)
            if (auto closed = temp->handle.close(); !closed)
                wrote = make_error(io_error_text(closed.error().code));
        if (wrote)
            if (auto renamed = files::rename_at(into, temp->name, into, leaf); !renamed)
                wrote = make_error(io_error_text(renamed.error().code));
        if (wrote) return {};
        (void)files::remove_file_at(into, temp->name);
        if (folder_in_the_way()) {
            fault = EntryFault::None;
            return in_the_way();
        }
        if (fault == EntryFault::Entry) return wrote;
        return write_failed(wrote.error());
    }

    const ByteSource& source_;
    FolderTree folders_;
    const std::vector<ExtractJob>& jobs_;
    const std::vector<std::optional<std::string>>& targets_;
    const std::vector<std::size_t>& target_of_;
    // Per output name: written by this run. The jobs of one name run in turn on one worker.
    std::vector<char> written_;
    // This run's part of its temporaries' names, and the attempts made so far.
    const std::string tag_ = run_tag();
    std::atomic<std::uint64_t> attempts_{0};
    std::mutex unreadable_lock_;
    std::vector<std::pair<std::size_t, std::string>> unreadable_;
};

// How many unreadable entries the error names before it only counts the rest.
constexpr std::size_t kNamedUnreadable = 10;

std::string unreadable_text(std::uint32_t written, const std::vector<ExtractJob>& jobs,
                            const std::vector<std::pair<std::size_t, std::string>>& unreadable) {
    std::string list;
    for (std::size_t k = 0; k < unreadable.size() && k < kNamedUnreadable; ++k)
        list +=
            (k ? "; '" : "'") + std::string(jobs[unreadable[k].first].path) + "': " + unreadable[k].second;
    if (unreadable.size() > kNamedUnreadable)
        list += fill_text(kMoreUnreadable, {std::to_string(unreadable.size() - kNamedUnreadable)});
    return fill_text(kSomeUnreadable, {std::to_string(written), std::to_string(unreadable.size()), list});
}

}  // namespace

Result<std::uint32_t> extract_grf_entries(const ByteSource& source, const std::filesystem::path& output_dir,
                                          const std::vector<ExtractJob>& jobs) {
    std::vector<std::optional<std::string>> targets;
    std::vector<const GrfEntry*> entries;
    targets.reserve(jobs.size());
    entries.reserve(jobs.size());
    for (const ExtractJob& job : jobs) {
        targets.push_back(safe_output_name(std::string(job.output_name)));
        entries.push_back(job.entry);
    }
    // Jobs of one output name are one group, known by that name's place among the names; a job
    // writing nothing is a group of its own, after them.
    std::vector<std::size_t> group_of;
    group_of.reserve(jobs.size());
    std::unordered_map<std::string_view, std::size_t> places;
    places.reserve(jobs.size());
    for (const auto& target : targets)
        group_of.push_back(target ? places.try_emplace(*target, places.size()).first->second : 0);
    const std::size_t names = places.size();
    std::size_t groups = names;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!targets[i]) group_of[i] = groups++;
    // Nothing to write: the output folder is left as it is, not even made.
    if (names == 0) {
        StoredWindow window;
        for (const ExtractJob& job : jobs)
            if (auto checked = check_entry(source, window, {}, *job.entry); !checked)
                return make_error(grf_text::kExtractPrefix + std::string(job.path) + "': " + checked.error());
        return std::uint32_t{0};
    }
    auto root = files::open(output_dir, {.folder = true});
    if (!root && root.error().code == ENOENT) {
        std::error_code ec;
        std::filesystem::create_directories(output_dir, ec);
        if (ec) return make_error(grf_text::kCreateDir + ec.message());
        root = files::open(output_dir, {.folder = true});
    }
    if (!root) return make_error(grf_text::kCreateDir + errno_text(root.error().code));
    // Runs into one folder take turns for the whole of their writing and renaming, so every file
    // a run answers for is still its own when it answers, not another run's later rename. The
    // lock is on the folder itself (nothing is left in it) and ends with the process. Where the
    // file system keeps no locks, the run goes on without one.
    const bool root_held = files::lock_exclusive(*root).ok();
    ExtractRun run(source, *root, root_held, jobs, targets, group_of, names);
    ExtractScheduler scheduler(entries, group_of, groups);
    auto done = scheduler.run(
        [&](std::size_t i, StoredWindow& window, StoredSpan span) { return run.job(i, window, span); });
    if (!done) return done.take_error();
    if (auto unreadable = run.unreadable_entries(); !unreadable.empty())
        return make_error(unreadable_text(run.written(), jobs, unreadable));
    return run.written();
}

}  // namespace tovik
