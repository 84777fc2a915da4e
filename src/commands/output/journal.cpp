#include "commands/output/journal.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <optional>
#include <utility>

#include "commands/output/file_failures.hpp"
#include "commands/output/journal_text.hpp"
#include "commands/output/output.hpp"
#include "commands/output/row_record.hpp"
#include "lib/file_io.hpp"
#include "lib/text.hpp"
#include "platform/files.hpp"

namespace tovik::output {
namespace {

using namespace journal;
namespace fs = std::filesystem;

constexpr std::string_view kFolderBusy =
    "{}: another generator run is writing into this folder; try again when it has finished";
constexpr std::string_view kCannotReplace =
    "{}: the file is marked immutable or append-only and cannot be replaced; nothing was changed";
constexpr std::string_view kBadJournal =
    "{}: this record of an unfinished earlier run cannot be used ({}); remove it to go on";
constexpr std::string_view kNotOurJournal = "it is not one Tovik wrote";
constexpr std::string_view kJournalIsLink = "it is a symbolic link";
constexpr std::string_view kJournalNotFile = "it is not a regular file";
constexpr std::string_view kStageNotFolder = "its staging folder is not a folder";
// The undo's account of what it kept and what it put back: "{}" the files, then the verbs.
constexpr std::string_view kKeptChanged =
    "{}: changed since an earlier run on this folder was cut short, so {} kept as {}";
constexpr std::string_view kPutBack = "; {} {} put back as before that run";
constexpr std::string_view kRemovedNew = "; {} {} removed, as that run had made {}";
constexpr std::string_view kNoneReplaced = "; no other file of that run needed putting back";
constexpr std::string_view kRunAgain = "; run again to go on";
// A journal names a run's files: even the robe tree's stay far below this.
constexpr std::uint64_t kMaxJournalBytes = 64ull << 20;

// Every call here changes the folder, or readies a change of it.
Error os_error(const fs::path& file, files::OsError error) {
    return write_failed(file, error.code);
}

// Flushes a folder's names (the renames into it) to the disk.
Result<void> sync_folder(const fs::path& folder) {
    auto opened = files::open(folder, {.folder = true});
    if (!opened) return os_error(folder, opened.error());
    if (auto synced = files::sync(*opened); !synced) return os_error(folder, synced.error());
    return {};
}

// The folder holding `relative` below `root`, opened one component at a time without following
// a link; a closed handle when a folder on the way is not there (nor then the name).
Result<files::Handle> open_parent(const files::Handle& root, const fs::path& root_path,
                                  const fs::path& relative) {
    files::Handle held;
    const files::Handle* at = &root;
    fs::path walked = root_path;
    for (const fs::path& part : relative.parent_path()) {
        walked /= part;
        auto opened =
            files::open_at(*at, part.string(), {.no_follow = true, .non_blocking = true, .folder = true});
        if (!opened && opened.error().code == ENOENT) return files::Handle();
        if (!opened) {
            auto link = files::link_status_at(*at, part.string());
            if (link && link->kind == files::FileKind::Link)
                return make_error(path_text(walked) + ": " + std::string(kOutputFolderIsLink));
            return os_error(walked, opened.error());
        }
        held = std::move(*opened);
        at = &held;
    }
    if (at == &root) {
        auto again = files::open_at(root, ".", {.folder = true});
        if (!again) return os_error(root_path, again.error());
        return std::move(*again);
    }
    return held;
}

// What an undo did with the targets it found.
struct Undone {
    std::vector<fs::path> kept;      // changed since the commit: left as they are
    std::vector<fs::path> put_back;  // the old file renamed back
    std::vector<fs::path> removed;   // a file the commit had added
};

// The replay of a journal, every name resolved below the output folder.
class Replay {
   public:
    // Checks every name the journal gives before anything is changed.
    static Result<Replay> open(const fs::path& folder, const Journal& journal) {
        auto root = files::open(folder, {.no_follow = true, .folder = true});
        if (!root) return os_error(folder, root.error());
        Replay replay(folder, std::move(*root));
        auto stage = files::link_status_at(replay.root_, journal.stage);
        if (stage && stage->kind != files::FileKind::Folder)
            return make_error(
                fill_text(kBadJournal, {path_text(folder / kJournalName), std::string(kStageNotFolder)}));
        if (stage) {
            auto opened = files::open_at(replay.root_, journal.stage, {.no_follow = true, .folder = true});
            if (!opened) return os_error(folder / journal.stage, opened.error());
            replay.stage_ = std::move(*opened);
        }
        auto refused = [&](const std::string& why) {
            return make_error(fill_text(kBadJournal, {path_text(folder / kJournalName), why}));
        };
        for (const Replacement& file : journal.files)
            if (Result<files::Handle> parent = open_parent(replay.root_, folder, file.target); !parent)
                return refused(parent.error());
        for (const fs::path& made : journal.folders)
            if (Result<files::Handle> parent = open_parent(replay.root_, folder, made); !parent)
                return refused(parent.error());
        return replay;
    }

    // Puts every target back as it was: old files renamed back, new ones removed, new folders
    // removed. A target that is neither what the commit left nor the old file is kept and listed.
    // Repeatable: a kill part way through leaves the journal for the next run to undo again.
    Result<Undone> roll_back(const Journal& journal) {
        Result<void> done;
        Undone undo;
        for (size_t i = journal.files.size(); i-- > 0;) {
            const Replacement& file = journal.files[i];
            const fs::path target = folder_ / file.target;
            Result<files::Handle> parent = open_parent(root_, folder_, file.target);
            if (!parent) {
                if (done) done = parent.take_error();
                continue;
            }
            if (!parent->is_open()) continue;
            const std::string leaf = file.target.filename().string();
            auto now = files::link_status_at(*parent, leaf);
            const bool missing = !now && now.error().code == ENOENT;
            const bool is_staged = now && is_same_file(identity_of(*now), file.staged);
            auto old_copy = stage_.is_open() ? files::link_status_at(stage_, kept_name(i))
                                             : files::OsResult<files::FileInfo>(files::OsError{ENOENT});
            files::OsResult<void> undone;
            std::vector<fs::path>* listed = nullptr;
            if (!missing && !is_staged) {
                // Not renamed yet, or changed since: either way it stays.
                if (!(file.existed && now && is_same_file(identity_of(*now), file.old)))
                    undo.kept.push_back(target);
            } else if (file.existed && old_copy) {
                undone = files::rename_at(stage_, kept_name(i), *parent, leaf);
                listed = &undo.put_back;
            } else if (!file.existed && is_staged) {
                undone = files::remove_file_at(*parent, leaf);
                listed = &undo.removed;
            }
            if (undone && listed) listed->push_back(target);
            if (!undone && undone.error().code != ENOENT && done) done = os_error(target, undone.error());
        }
        for (size_t i = journal.folders.size(); i-- > 0;) {
            Result<files::Handle> parent = open_parent(root_, folder_, journal.folders[i]);
            if (parent && parent->is_open())
                (void)files::remove_folder_at(*parent, journal.folders[i].filename().string());
        }
        if (Result<void> synced = sync_folder(folder_); !synced && done) done = synced;
        if (!done) return done.take_error();
        return undo;
    }

   private:
    Replay(fs::path folder, files::Handle root) : folder_(std::move(folder)), root_(std::move(root)) {}
    fs::path folder_;
    files::Handle root_;
    files::Handle stage_;
};

// The staging folder of one run, removed with what is left in it when the run ends.
class StageFolder {
   public:
    static Result<StageFolder> make(const fs::path& folder) {
        std::string pattern = (folder / (std::string(kStagePrefix) + "XXXXXX")).string();
        if (auto made = files::make_unique_folder(pattern); !made) return os_error(folder, made.error());
        return StageFolder(fs::path(pattern));
    }
    StageFolder(StageFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    StageFolder& operator=(StageFolder&&) = delete;
    ~StageFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    // Left in place: a kept journal needs its old copies.
    void keep() { path_.clear(); }

   private:
    explicit StageFolder(fs::path path) : path_(std::move(path)) {}
    fs::path path_;
};

// A staging folder, or a temporary file beside one of the generators' own files (".NAME.tmp-"
// and six letters): a user's ".notes.tmp-backup" is not the generators' to remove.
bool is_stale_name(const std::string& name, const std::vector<std::string>& own_names) {
    if (name.rfind(kStagePrefix, 0) == 0) return true;
    constexpr std::string_view kTemp = ".tmp-";
    if (name.size() < kTemp.size() + 8 || name[0] != '.') return false;
    const std::string_view base = std::string_view(name).substr(1, name.size() - 7 - kTemp.size());
    if (name.compare(name.size() - 6 - kTemp.size(), kTemp.size(), kTemp) != 0) return false;
    return base == kJournalName || is_output_name(fs::path(std::string(base)), own_names);
}

// What killed runs leave: staging folders and temporary files of this folder's own naming.
void remove_stale_files(const fs::path& folder, const std::vector<std::string>& own_names) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!is_stale_name(name, own_names)) continue;
        std::error_code ignored;
        fs::file_type type = it->symlink_status(ignored).type();
        if (type == fs::file_type::directory)
            fs::remove_all(it->path(), ignored);
        else if (type == fs::file_type::regular)
            (void)files::remove_file(it->path());
    }
}

// The folders a target needs that are not there yet, after `known`; a link or a file on the way
// is refused.
Result<void> plan_folders(const fs::path& folder, const fs::path& target, const std::string& folder_error,
                          std::vector<fs::path>& planned) {
    fs::path relative;
    for (const fs::path& part : target.parent_path()) {
        relative /= part;
        if (std::find(planned.begin(), planned.end(), relative) != planned.end()) continue;
        std::error_code error;
        fs::file_type type = fs::symlink_status(folder / relative, error).type();
        if (type == fs::file_type::not_found) {
            planned.push_back(relative);
            continue;
        }
        std::string why = type == fs::file_type::directory ? std::string()
                          : type == fs::file_type::symlink ? std::string(kOutputFolderIsLink)
                          : error                          ? io_error_text(error)
                                                           : std::string(kOutputFolderIsFile);
        if (!why.empty()) return make_error(fill_text(folder_error, {path_text(folder / relative), why}));
    }
    return {};
}

// Whether the target exists, and that it can be replaced: checked before the first rename.
Result<bool> check_target(const fs::path& target) {
    std::error_code error;
    fs::file_type type = fs::symlink_status(target, error).type();
    if (type == fs::file_type::not_found) return false;
    if (type != fs::file_type::regular) return true;  // a link is replaced, not followed
    auto opened = files::open(target, {.no_follow = true, .non_blocking = true});
    if (!opened) return os_error(target, opened.error());
    auto locked = files::is_locked_against_change(*opened);
    if (locked && *locked) return make_error(fill_text(kCannotReplace, {path_text(target)}));
    return true;
}

// Keeps the old file as old-N: a second name where the file system has them, else a copy.
Result<void> keep_old(const fs::path& target, const fs::path& kept) {
    if (files::link(target, kept)) return {};
    Result<StreamedFile> copy = StreamedFile::open(target, kept);
    if (!copy) return copy.take_error();
    auto in = files::open(target, {});
    if (!in) return os_error(target, in.error());
    if (Result<void> copied = copy->copy_from(*in, target); !copied) return copied;
    return copy->stage();
}

Result<Identity> identity_at(const fs::path& file) {
    auto info = files::status(file);
    if (!info) return os_error(file, info.error());
    return identity_of(*info);
}

// An error after which files of the run stand replaced: it never says that nothing was changed.
Error some_changed(Error error) {
    error.failure.reset();
    return error;
}

// Replaces every target with its staged file, or none of them.
Result<void> commit(const fs::path& folder, StageFolder& stage, Journal& journal,
                    const std::vector<std::string>& folder_errors) {
    for (size_t i = 0; i < journal.files.size(); ++i) {
        Replacement& file = journal.files[i];
        if (Result<void> planned = plan_folders(folder, file.target, folder_errors[i], journal.folders);
            !planned)
            return planned;
        Result<bool> existed = check_target(folder / file.target);
        if (!existed) return existed.take_error();
        file.existed = *existed;
        Result<Identity> staged = identity_at(stage.path() / staged_name(i));
        if (!staged) return staged.take_error();
        file.staged = *staged;
        if (file.existed) {
            std::error_code error;
            if (fs::symlink_status(folder / file.target, error).type() == fs::file_type::regular)
                if (auto info = files::status(folder / file.target)) file.old = identity_of(*info);
            if (Result<void> kept = keep_old(folder / file.target, stage.path() / kept_name(i)); !kept)
                return kept;
        }
    }
    if (Result<void> written = write_whole_file(folder / kJournalName, journal_text(journal)); !written)
        return written;
    if (Result<void> synced = sync_folder(folder); !synced) return synced;
    Result<void> done;
    for (const fs::path& made : journal.folders) {
        std::error_code error;
        if (!fs::create_directory(folder / made, error) && error) {
            done = os_error(folder / made, files::OsError{error.value()});
            break;
        }
    }
    for (size_t i = 0; done && i < journal.files.size(); ++i)
        if (auto moved = files::rename(stage.path() / staged_name(i), folder / journal.files[i].target);
            !moved)
            done = os_error(folder / journal.files[i].target, moved.error());
    if (done) {
        std::vector<fs::path> parents;
        for (const Replacement& file : journal.files) {
            fs::path parent = (folder / file.target).parent_path();
            if (std::find(parents.begin(), parents.end(), parent) == parents.end()) parents.push_back(parent);
        }
        for (const fs::path& parent : parents)
            if (done) done = sync_folder(parent);
    }
    // A roll back that fails keeps the journal and the old copies it names: the next run on the
    // folder tries it again.
    if (!done) {
        Result<Replay> replay = Replay::open(folder, journal);
        Result<Undone> undone = replay ? replay->roll_back(journal) : Result<Undone>(replay.take_error());
        if (!undone) {
            stage.keep();
            return some_changed(done.take_error());
        }
    }
    // Past the renames the files are the new ones whatever fails now.
    const bool replaced = done.ok();
    if (auto removed = files::remove_file(folder / kJournalName); !removed && done)
        done = os_error(folder / kJournalName, removed.error());
    if (Result<void> synced = sync_folder(folder); !synced && done) done = synced;
    if (!done && replaced) return some_changed(done.take_error());
    return done;
}

}  // namespace

Result<FolderLock> FolderLock::acquire(const fs::path& folder, std::chrono::milliseconds wait) {
    const fs::path file = folder / fs::path(std::string(kLockFileName));
    // Not through a link: the lock file would then be another program's file.
    auto opened = files::open(file, {.access = files::Access::ReadWrite,
                                     .create = true,
                                     .no_follow = true,
                                     .non_blocking = true,
                                     .mode = 0644});
    if (!opened && opened.error().code == ELOOP)
        return make_error(path_text(file) + ": " + std::string(kOutputFolderIsLink));
    if (!opened) return os_error(file, opened.error());
    if (auto info = files::status(*opened); info && info->kind != files::FileKind::Regular)
        return make_error(not_regular_file_text(file));
    auto locked = files::lock_exclusive_within(*opened, wait);
    // A file system without locks: say so rather than blame another run.
    if (!locked) return os_error(file, locked.error());
    if (!*locked) return make_error(fill_text(kFolderBusy, {path_text(folder)}));
    return FolderLock(std::move(*opened));
}

FolderLock::FolderLock(FolderLock&& other) noexcept = default;

// Closing the last handle of the lock file releases the lock.
FolderLock::~FolderLock() = default;

namespace {

// The journal's text, read only from a regular file of the folder itself, never through a link.
Result<std::string> read_journal(const fs::path& file) {
    auto opened = files::open(file, {.no_follow = true, .non_blocking = true});
    if (!opened) {
        const bool link = opened.error().code == ELOOP;
        return make_error(link ? std::string(kJournalIsLink) : io_error_text(opened.error().code));
    }
    auto info = files::status(*opened);
    if (!info) return make_error(io_error_text(info.error().code));
    if (info->kind != files::FileKind::Regular) return make_error(std::string(kJournalNotFile));
    if (info->size_in_bytes > kMaxJournalBytes) return make_error(std::string(kNotOurJournal));
    std::string text(static_cast<std::size_t>(info->size_in_bytes), '\0');
    auto got = files::read(*opened, text.data(), text.size());
    if (!got) return make_error(io_error_text(got.error().code));
    text.resize(*got);
    return text;
}

}  // namespace

bool has_earlier_run_left(const fs::path& folder) {
    std::error_code error;
    if (fs::symlink_status(folder / kJournalName, error).type() != fs::file_type::not_found) return true;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (is_stale_name(it->path().filename().string(), {})) return true;
    return false;
}

namespace {

// "a", "a, b": the paths, in name order.
std::string listed_paths(std::vector<fs::path> paths) {
    std::sort(paths.begin(), paths.end());
    std::string names;
    for (const fs::path& path : paths) names += (names.empty() ? "" : ", ") + path_text(path);
    return names;
}

// Names the files an undo kept as they are, and says what it did with the others.
std::string kept_changed_text(const Undone& undo) {
    const bool one = undo.kept.size() == 1;
    std::string text = fill_text(
        kKeptChanged, {listed_paths(undo.kept), one ? "it was" : "they were", one ? "it is" : "they are"});
    if (!undo.put_back.empty())
        text +=
            fill_text(kPutBack, {listed_paths(undo.put_back), undo.put_back.size() == 1 ? "was" : "were"});
    if (!undo.removed.empty()) {
        const bool one_removed = undo.removed.size() == 1;
        text += fill_text(kRemovedNew, {listed_paths(undo.removed), one_removed ? "was" : "were",
                                        one_removed ? "it" : "them"});
    }
    if (undo.put_back.empty() && undo.removed.empty()) text += kNoneReplaced;
    return text + std::string(kRunAgain);
}

}  // namespace

Result<void> finish_earlier_run(const fs::path& folder, const std::vector<std::string>& own_names) {
    const fs::path file = folder / kJournalName;
    std::error_code error;
    Undone undo;
    if (fs::symlink_status(file, error).type() != fs::file_type::not_found) {
        Result<std::string> text = read_journal(file);
        if (!text) return make_error(fill_text(kBadJournal, {path_text(file), text.error()}));
        std::optional<Journal> journal = parse_journal(*text, own_names);
        if (!journal)
            return make_error(fill_text(kBadJournal, {path_text(file), std::string(kNotOurJournal)}));
        Result<Replay> replay = Replay::open(folder, *journal);
        if (!replay) return replay.take_error();
        Result<Undone> undone = replay->roll_back(*journal);
        if (!undone) return undone.take_error();
        undo = std::move(*undone);
        if (auto removed = files::remove_file(file); !removed) return os_error(file, removed.error());
        if (Result<void> synced = sync_folder(folder); !synced) return synced;
    }
    remove_stale_files(folder, own_names);
    if (!undo.kept.empty()) return make_error(kept_changed_text(undo));
    return {};
}

struct StagedCommit::State {
    fs::path folder;
    StageFolder stage;
    Journal journal;
    std::vector<std::string> folder_errors;
};

Result<StagedCommit> StagedCommit::begin(const fs::path& folder) {
    Result<StageFolder> stage = StageFolder::make(folder);
    if (!stage) return stage.take_error();
    Journal journal{stage->path().filename().string(), {}, {}};
    return StagedCommit(std::unique_ptr<State>(new State{folder, std::move(*stage), std::move(journal), {}}));
}

StagedCommit::StagedCommit(std::unique_ptr<State> state) : state_(std::move(state)) {}
StagedCommit::StagedCommit(StagedCommit&& other) noexcept = default;
StagedCommit::~StagedCommit() = default;

fs::path StagedCommit::next_staged() const {
    return state_->stage.path() / staged_name(state_->journal.files.size());
}

void StagedCommit::add(fs::path relative, std::string folder_error) {
    state_->journal.files.push_back({std::move(relative), false});
    state_->folder_errors.push_back(std::move(folder_error));
}

Result<void> StagedCommit::commit() {
    return tovik::output::commit(state_->folder, state_->stage, state_->journal, state_->folder_errors);
}

}  // namespace tovik::output
