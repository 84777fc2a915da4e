#include "commands/generate/output_run.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "commands/generate/client_tables.hpp"
#include "commands/generate/kept_rows.hpp"
#include "commands/generate/table_rows.hpp"
#include "lib/file_io.hpp"
#include "lib/text.hpp"
#include "platform/files.hpp"

namespace tovik::generate {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderBusy =
    "{}: another generator run is writing into this folder; try again when it has finished";
constexpr std::string_view kCannotReplace =
    "{}: the file is marked immutable or append-only and cannot be replaced; nothing was changed";
constexpr std::string_view kBadJournal =
    "{}: this record of an unfinished earlier run cannot be used ({}); remove it to go on";
constexpr std::string_view kStagePrefix = ".tovik-stage-";
constexpr std::string_view kJournalHead = "tovik-generate-journal 1";

// What a file's new text is made of besides its rows.
struct Frame {
    bool copy_target = false;  // the target's own bytes first (an append that keeps them)
    std::string before;
    std::string after;
    files::Handle kept = {};  // the target, opened when it was checked
};

// A table's whole text, read only when the run merges.
Result<ExistingText> merge_input(const fs::path& file, bool append) {
    if (!append) return ExistingText{};
    return read_existing_text(file);
}

Result<Frame> frame_of(const OutputFileSpec& spec, const fs::path& file, bool append) {
    switch (spec.mode) {
        case MergeMode::Fresh:
            return Frame{false, spec.opening, spec.closing};
        case MergeMode::AppendRows: {
            if (!append) return Frame{false, spec.opening, {}};
            // Checked in pieces and copied when staged: a long file never sits whole in memory.
            Result<files::Handle> kept = open_kept_file(file);
            if (!kept) return kept.take_error();
            if (!kept->is_open()) return Frame{false, spec.opening, {}};
            return Frame{true, {}, {}, std::move(*kept)};
        }
        case MergeMode::BraceTable: {
            Result<ExistingText> existing = merge_input(file, append);
            if (!existing) return existing.take_error();
            // The merge of no rows is the kept text and the closing "}\n"; the rows go between.
            std::string text = merge_table_rows(*existing, spec.opening, "", spec.cut);
            text.resize(text.size() - 2);
            return Frame{false, std::move(text), "}\n"};
        }
        case MergeMode::TerminatorRow: {
            Result<ExistingText> existing = merge_input(file, append);
            if (!existing) return existing.take_error();
            TextFrame frame = terminator_row_frame(*existing);
            return Frame{false, std::move(frame.before), std::move(frame.after)};
        }
    }
    return Frame{};
}

// Writes one file's whole new text into its staged file.
Result<StreamedFile> stage_file(const OutputFileSpec& spec, const fs::path& folder, const OutputRun& run,
                                const fs::path& staged, std::optional<std::string> keyed) {
    const fs::path file = folder / fs::path(spec.name);
    // The client's own tables take the rows inside them, in the file's own encoding.
    Result<std::optional<std::string>> merged = keyed || !run.append
                                                    ? Result<std::optional<std::string>>(std::move(keyed))
                                                    : merge_client_tables(spec, file, run.rows);
    if (!merged) return merged.take_error();
    if (*merged) {
        Result<StreamedFile> out = StreamedFile::open(file, staged);
        if (!out) return out.take_error();
        Result<void> written = out->write(**merged);
        if (written) written = out->stage();
        if (!written) return written.take_error();
        return std::move(*out);
    }
    Result<Frame> frame = frame_of(spec, file, run.append);
    if (!frame) return frame.take_error();
    Result<StreamedFile> out = StreamedFile::open(file, staged);
    if (!out) return out.take_error();
    Result<void> written = frame->copy_target ? out->copy_from(frame->kept, file) : Result<void>{};
    frame->kept.reset();
    if (written) out->text() += frame->before;
    for (const RowBlock& block : spec.blocks) {
        if (!written) break;
        out->text() += block.lead;
        for (std::size_t n = 0; written && n < run.rows; ++n) {
            block.row(n, out->text());
            written = out->flush_if_full();
        }
    }
    if (written) {
        out->text() += frame->after;
        written = out->stage();
    }
    if (!written) return written.take_error();
    return std::move(*out);
}

// One target of a commit, relative to the run's folder. Its new text is staged as new-N in the
// staging folder; an old file is kept there as old-N until the commit is done.
struct Replacement {
    fs::path target;
    bool existed = false;
};

// What a commit changes; written to the journal before the first rename, so the next run on the
// folder can undo what a killed run left half done.
struct Journal {
    std::string stage;               // the staging folder's name
    std::vector<fs::path> folders;   // made by the commit, parents first
    std::vector<Replacement> files;  // in rename order
};

std::string staged_name(std::size_t index) {
    return "new-" + std::to_string(index);
}

std::string kept_name(std::size_t index) {
    return "old-" + std::to_string(index);
}

// Names are written as hexadecimal: a file name may hold any byte but NUL and "/".
std::string hex_of(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

std::optional<std::string> bytes_of(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

std::string journal_text(const Journal& journal) {
    std::string text = std::string(kJournalHead) + "\nstage " + hex_of(journal.stage) + "\n";
    for (const fs::path& folder : journal.folders) text += "folder " + hex_of(folder.native()) + "\n";
    for (const Replacement& file : journal.files)
        text += std::string("file ") + (file.existed ? "1 " : "0 ") + hex_of(file.target.native()) + "\n";
    return text + "end\n";
}

// A path the journal may name: relative, below the folder.
bool is_inside(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute()) return false;
    return std::none_of(relative.begin(), relative.end(),
                        [](const fs::path& part) { return part == ".." || part == "." || part.empty(); });
}

std::optional<Journal> parse_journal(std::string_view text) {
    Journal journal;
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 3 || lines.front() != kJournalHead || lines.back() != "end") return std::nullopt;
    auto named = [](std::string_view hex) -> std::optional<fs::path> {
        std::optional<std::string> bytes = bytes_of(hex);
        if (!bytes || !is_inside(fs::path(*bytes))) return std::nullopt;
        return fs::path(*bytes);
    };
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string_view line = lines[i];
        std::optional<fs::path> path;
        if (i == 1 && line.substr(0, 6) == "stage ") {
            path = named(line.substr(6));
            if (!path || path->filename() != *path) return std::nullopt;
            journal.stage = path->string();
        } else if (i > 1 && line.substr(0, 7) == "folder ") {
            if (!(path = named(line.substr(7)))) return std::nullopt;
            journal.folders.push_back(*path);
        } else if (i > 1 && (line.substr(0, 7) == "file 0 " || line.substr(0, 7) == "file 1 ")) {
            if (!(path = named(line.substr(7)))) return std::nullopt;
            journal.files.push_back({*path, line[5] == '1'});
        } else {
            return std::nullopt;
        }
    }
    if (journal.stage.empty()) return std::nullopt;
    return journal;
}

Error os_error(const fs::path& file, files::OsError error) {
    return make_error(path_text(file) + ": " + io_error_text(error.code));
}

// Flushes a folder's names (the renames into it) to the disk.
Result<void> sync_folder(const fs::path& folder) {
    auto opened = files::open(folder, {.folder = true});
    if (!opened) return os_error(folder, opened.error());
    if (auto synced = files::sync(*opened); !synced) return os_error(folder, synced.error());
    return {};
}

// Puts every target back as it was: old files renamed back, new ones removed, new folders removed.
// Repeatable: a kill part way through leaves the journal for the next run to undo again.
Result<void> roll_back(const fs::path& folder, const Journal& journal) {
    const fs::path stage = folder / journal.stage;
    Result<void> done;
    for (size_t i = journal.files.size(); i-- > 0;) {
        const fs::path target = folder / journal.files[i].target;
        files::OsResult<void> undone;
        if (!journal.files[i].existed) {
            undone = files::remove_file(target);
        } else if (std::error_code error;
                   fs::symlink_status(stage / kept_name(i), error).type() != fs::file_type::not_found) {
            undone = files::rename(stage / kept_name(i), target);
        }
        if (!undone && undone.error().code != ENOENT && done) done = os_error(target, undone.error());
    }
    for (size_t i = journal.folders.size(); i-- > 0;) (void)files::remove_folder(folder / journal.folders[i]);
    if (Result<void> synced = sync_folder(folder); !synced && done) done = synced;
    return done;
}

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

   private:
    explicit StageFolder(fs::path path) : path_(std::move(path)) {}
    fs::path path_;
};

bool is_stale_name(const std::string& name) {
    if (name.rfind(kStagePrefix, 0) == 0) return true;
    // A temporary file beside its target: ".NAME.tmp-" and six letters.
    constexpr std::string_view kTemp = ".tmp-";
    return name.size() > kTemp.size() + 7 && name[0] == '.' &&
           name.compare(name.size() - 6 - kTemp.size(), kTemp.size(), kTemp) == 0;
}

// What killed runs leave: staging folders and temporary files of this folder's own naming.
void remove_stale_files(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!is_stale_name(name)) continue;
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

// Replaces every target with its staged file, or none of them.
Result<void> commit(const fs::path& folder, const fs::path& stage, Journal& journal,
                    const std::vector<std::string>& folder_errors) {
    for (size_t i = 0; i < journal.files.size(); ++i) {
        Replacement& file = journal.files[i];
        if (Result<void> planned = plan_folders(folder, file.target, folder_errors[i], journal.folders);
            !planned)
            return planned;
        Result<bool> existed = check_target(folder / file.target);
        if (!existed) return existed.take_error();
        file.existed = *existed;
        if (file.existed)
            if (Result<void> kept = keep_old(folder / file.target, stage / kept_name(i)); !kept) return kept;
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
        if (auto moved = files::rename(stage / staged_name(i), folder / journal.files[i].target); !moved)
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
    // A roll back that fails keeps the journal: the next run on the folder tries it again.
    if (!done)
        if (Result<void> undone = roll_back(folder, journal); !undone) return done;
    if (auto removed = files::remove_file(folder / kJournalName); !removed && done)
        done = os_error(folder / kJournalName, removed.error());
    if (Result<void> synced = sync_folder(folder); !synced && done) done = synced;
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
    if (!opened) return make_error(path_text(file) + ": " + io_error_text(opened.error().code));
    if (auto info = files::status(*opened); info && info->kind != files::FileKind::Regular)
        return make_error(not_regular_file_text(file));
    auto locked = files::lock_exclusive_within(*opened, wait);
    // A file system without locks: say so rather than blame another run.
    if (!locked) return make_error(path_text(file) + ": " + io_error_text(locked.error().code));
    if (!*locked) return make_error(fill_text(kFolderBusy, {path_text(folder)}));
    return FolderLock(std::move(*opened));
}

FolderLock::FolderLock(FolderLock&& other) noexcept = default;

// Closing the last handle of the lock file releases the lock.
FolderLock::~FolderLock() = default;

Result<void> finish_earlier_run(const fs::path& folder) {
    const fs::path file = folder / kJournalName;
    std::error_code error;
    if (fs::symlink_status(file, error).type() != fs::file_type::not_found) {
        Result<std::string> text = read_whole_file(file);
        if (!text) return make_error(fill_text(kBadJournal, {path_text(file), text.error()}));
        std::optional<Journal> journal = parse_journal(*text);
        if (!journal)
            return make_error(fill_text(kBadJournal, {path_text(file), "it is not one Tovik wrote"}));
        if (Result<void> undone = roll_back(folder, *journal); !undone) return undone;
        if (auto removed = files::remove_file(file); !removed) return os_error(file, removed.error());
        if (Result<void> synced = sync_folder(folder); !synced) return synced;
    }
    remove_stale_files(folder);
    return {};
}

Result<void> write_output_run(App& app, const OutputRun& run) {
    Result<fs::path> folder = generated_output_dir(app, run.kind);
    if (!folder) return folder.take_error();
    Result<FolderLock> lock = FolderLock::acquire(*folder, run.lock_wait);
    if (!lock) return lock.take_error();
    if (Result<void> finished = finish_earlier_run(*folder); !finished) return finished;
    // Rows found again by their key, and every clash, before anything is staged.
    Result<std::vector<std::optional<std::string>>> keyed = plan_keyed_run(*folder, run);
    if (!keyed) return keyed.take_error();
    if (run.report && run.report->question) return {};
    Result<StageFolder> stage = StageFolder::make(*folder);
    if (!stage) return stage.take_error();

    // Every file is staged before any is replaced; a failure leaves the targets as they were.
    Journal journal{stage->path().filename().string(), {}, {}};
    std::vector<std::string> folder_errors;
    std::vector<StreamedFile> staged_files;  // kept until the commit: each removes its file when it goes
    auto next_staged = [&] { return stage->path() / staged_name(journal.files.size()); };
    for (std::size_t i = 0; i < run.files.size(); ++i) {
        const OutputFileSpec& spec = run.files[i];
        Result<StreamedFile> file = stage_file(spec, *folder, run, next_staged(), std::move((*keyed)[i]));
        if (!file) return file.take_error();
        staged_files.push_back(std::move(*file));
        journal.files.push_back({fs::path(spec.name), false});
        folder_errors.emplace_back("{}: {}");
    }
    // A copy that a later one replaces is left out: the later one's bytes win.
    std::map<fs::path, size_t> last_copy;
    for (size_t i = 0; i < run.copied.size(); ++i) last_copy[run.copied[i].relative] = i;
    for (size_t i = 0; i < run.copied.size(); ++i) {
        const CopiedFile& copy = run.copied[i];
        if (last_copy[copy.relative] != i) continue;
        Result<std::string> read =
            copy.bytes ? Result<std::string>(std::string()) : read_whole_file(copy.source);
        Result<void> staged = read ? Result<void>() : Result<void>(read.take_error());
        if (staged) {
            Result<StreamedFile> out = StreamedFile::open(*folder / copy.relative, next_staged());
            staged = out ? out->write(copy.bytes ? *copy.bytes : std::string_view(*read))
                         : Result<void>(out.take_error());
            if (staged) staged = out->stage();
            if (staged) staged_files.push_back(std::move(*out));
        }
        if (!staged) return make_error(copy.error + staged.error());
        journal.files.push_back({copy.relative, false});
        folder_errors.push_back(copy.folder_error);
    }
    if (Result<void> committed = commit(*folder, stage->path(), journal, folder_errors); !committed)
        return committed;
    open_output_folder(app, *folder, run.folder_argument);
    return {};
}

}  // namespace tovik::generate
