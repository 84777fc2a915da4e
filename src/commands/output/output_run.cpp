#include "commands/output/output_run.hpp"

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "commands/output/client_tables.hpp"
#include "commands/output/file_failures.hpp"
#include "commands/output/journal.hpp"
#include "commands/output/kept_rows.hpp"
#include "commands/output/output.hpp"
#include "commands/output/row_record.hpp"
#include "commands/output/table_rows.hpp"
#include "lib/file_io.hpp"
#include "lib/parallel.hpp"
#include "lib/text.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;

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
        case MergeMode::ClientTables:  // keyed: its whole text is planned (kept_rows.hpp)
            return Frame{false, spec.opening, {}};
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

constexpr std::string_view kChangedSincePlan =
    "{} was changed by another program while this run read it; nothing was written. Generate again.";

// The file as the plan read it: same file, size and modification time.
bool unchanged(const fs::path& file, const files::Handle& source, const files::FileInfo& seen) {
    auto now = files::status(file);
    auto open = files::status(source);
    auto same = [&](const files::FileInfo& info) {
        return info.size_in_bytes == seen.size_in_bytes && info.modified_seconds == seen.modified_seconds &&
               info.modified_nanoseconds == seen.modified_nanoseconds && info.device == seen.device &&
               info.inode == seen.inode;
    };
    return now && open && same(*now) && same(*open);
}

// Fails when a file the run copies its kept bytes from changed since the plan read it.
Result<void> check_unchanged(const fs::path& file, const KeyedFile& keyed) {
    if (!keyed.streamed || !keyed.source.is_open() || unchanged(file, keyed.source, keyed.seen)) return {};
    return make_error(fill_text(kChangedSincePlan, {path_text(file)}));
}

// A keyed file merged from its own bytes: the kept ranges copied from the file the plan read,
// the new rows written between and after them.
Result<void> stage_from_source(StreamedFile& out, const OutputFileSpec& spec, const fs::path& file,
                               const KeyedFile& keyed, const OutputRun& run) {
    if (!keyed.source.is_open()) {
        out.text() += spec.opening;
    } else {
        if (Result<void> same = check_unchanged(file, keyed); !same) return same;
        std::uint64_t kept_end = 0;  // where the last kept range ends, when nothing was put after it
        Result<void> copied = for_each_kept(
            keyed.edits, keyed.seen.size_in_bytes,
            [&](std::uint64_t begin, std::uint64_t end) {
                if (run.copying) run.copying(file);
                if (end > begin) kept_end = end;
                return out.copy_range(keyed.source, begin, end, file);
            },
            [&](const KeyedEdit& edit) {
                out.text() += keyed.rows[edit.block][edit.row];
                kept_end = 0;
            });
        // A file cut short while it was copied reads short: that is the change, not a read error.
        if (Result<void> same = check_unchanged(file, keyed); !same) return same;
        if (!copied) return copied;
        bool rows_follow = false;
        for (std::size_t b = 0; b < spec.blocks.size() && !rows_follow; ++b) {
            rows_follow = !spec.blocks[b].lead.empty();
            for (std::size_t n = 0; n < keyed.rows[b].size() && !rows_follow; ++n)
                rows_follow = !(n < keyed.placed.size() && keyed.placed[n]);
        }
        if (kept_end > 0 && rows_follow) {
            // A line the rows follow must end first (a person may have saved the file without its
            // last line break), or the first row would continue it, inside a comment there.
            char last = '\n';
            auto got = files::read_at(keyed.source, &last, 1, kept_end - 1);
            if (!got) return read_failed(file, got.error().code);
            if (last != '\n') out.text() += '\n';
        }
    }
    for (std::size_t b = 0; b < spec.blocks.size(); ++b) {
        out.text() += spec.blocks[b].lead;
        const std::vector<std::string>& rows = keyed.rows[b];
        for (std::size_t n = 0; n < rows.size(); ++n) {
            if (n < keyed.placed.size() && keyed.placed[n]) continue;
            out.text() += rows[n];
            if (Result<void> flushed = out.flush_if_full(); !flushed) return flushed;
        }
    }
    return out.write_out();
}

// `text` written whole into the staged file for `file`, not yet synced.
Result<StreamedFile> written_out(const fs::path& file, const fs::path& staged, std::string_view text) {
    Result<StreamedFile> out = StreamedFile::open(file, staged);
    if (!out) return out.take_error();
    Result<void> written = out->write(text);
    if (written) written = out->write_out();
    if (!written) return written.take_error();
    return std::move(*out);
}

// Writes one file's whole new text into its staged file, not yet synced. A file staged from its own bytes
// keeps `keyed` open, to be checked again before the commit.
Result<StreamedFile> stage_file(const OutputFileSpec& spec, const fs::path& folder, const OutputRun& run,
                                const fs::path& staged, KeyedFile& keyed) {
    const fs::path file = folder / fs::path(spec.name);
    if (keyed.streamed) {
        Result<StreamedFile> out = StreamedFile::open(file, staged);
        if (!out) return out.take_error();
        if (Result<void> written = stage_from_source(*out, spec, file, keyed, run); !written)
            return written.take_error();
        return std::move(*out);
    }
    // The client's own tables take the rows inside them, in the file's own encoding.
    Result<std::optional<std::string>> merged =
        keyed.text || !run.append ? Result<std::optional<std::string>>(std::move(keyed.text))
                                  : merge_client_tables(spec, file, run.rows);
    if (!merged) return merged.take_error();
    if (*merged) return written_out(file, staged, **merged);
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
        written = out->write_out();
    }
    if (!written) return written.take_error();
    return std::move(*out);
}

// One file of a run to be staged: its bytes written into `staged` by write(), not yet synced,
// and where it goes.
struct Staging {
    std::function<Result<StreamedFile>(const fs::path& staged)> write;
    fs::path relative;
};

// Writes the files on threads of their own, each waiting for its bytes to reach the disk, then
// syncs each on this thread in turn: the disk takes the bytes side by side, and the syncs find
// little left but the metadata, which the first one's journal commit mostly carries. Each file is
// entered in the commit in turn. The first file that fails, in that order, gives the error, as
// staging one after the other would; every staged file then goes with the results.
Result<void> stage_side_by_side(const std::vector<Staging>& stagings, StagedCommit& stage,
                                std::vector<StreamedFile>& staged) {
    std::vector<fs::path> paths;
    for (const Staging& staging : stagings) {
        paths.push_back(stage.next_staged());
        stage.add(staging.relative, "{}: {}");
    }
    std::vector<std::optional<Result<StreamedFile>>> written(stagings.size());
    run_in_chunks(stagings.size(), 1, [&](std::size_t begin, std::size_t, std::size_t) {
        written[begin].emplace(stagings[begin].write(paths[begin]));
    });
    for (std::optional<Result<StreamedFile>>& file : written) {
        if (!*file) return file->take_error();
        if (Result<void> synced = (*file)->stage(); !synced) return synced;
        staged.push_back(std::move(**file));
    }
    return {};
}

constexpr std::string_view kRecordKeptAside =
    "The folder's record of the rows could not be read; it is kept as {}, and the new record holds "
    "only this run's rows and those found as written.";
constexpr std::string_view kRecordNotKept =
    "{} cannot be read, nor kept aside ({}); remove it and Generate again.";

// The record that could not be read moves to a name of its own (.tovik-rows.unreadable-N), so
// that the new record never silently takes its place. Its path there. The rename never replaces:
// a name another program takes meanwhile gives the next number.
Result<fs::path> keep_record_aside(const fs::path& folder) {
    const fs::path record = folder / std::string(kRecordName);
    for (int n = 1;; ++n) {
        const fs::path aside = folder / (std::string(kRecordName) + ".unreadable-" + std::to_string(n));
        auto moved = files::rename_no_replace(record, aside);
        if (!moved && moved.error().code == EEXIST) continue;
        if (!moved)
            return make_error(
                fill_text(kRecordNotKept, {path_text(record), io_error_text(moved.error().code)}));
        return aside;
    }
}

// The run's folder, not made.
Result<fs::path> run_folder(App& app, const OutputRun& run) {
    Result<fs::path> resources = app.resources->resource_dir();
    if (!resources) return resources.take_error();
    fs::path folder = *resources / "generated";
    if (!run.kind.empty()) folder /= fs::path(run.kind);
    return folder;
}

// A run whose rows were refused writes nothing, nor makes a folder: it only reads what the
// folders hold, so that its refusal also names the clashes.
Result<void> refuse_rows(App& app, const OutputRun& run) {
    Result<fs::path> folder = run_folder(app, run);
    if (!folder) return *run.row_refusal;
    Result<KeyedPlan> keyed = plan_keyed_run(*folder, run);
    if (!keyed) return keyed.take_error();
    return *run.row_refusal;
}

// The plan made where no folder was yet: nothing to merge. `ended`: refused there (a clash with
// another folder's item database) or asking first, and no folder is made.
struct PlanBeforeFolder {
    bool ended = false;
    std::optional<KeyedPlan> plan;
};

Result<PlanBeforeFolder> plan_before_folder(App& app, const OutputRun& run) {
    Result<fs::path> folder = run_folder(app, run);
    if (!folder) return PlanBeforeFolder{};  // generated_output_dir says why
    std::error_code error;
    if (fs::symlink_status(*folder, error).type() != fs::file_type::not_found) return PlanBeforeFolder{};
    Result<KeyedPlan> keyed = plan_keyed_run(*folder, run);
    if (!keyed) return keyed.take_error();
    if (run.report && run.report->question) return PlanBeforeFolder{true, std::nullopt};
    return PlanBeforeFolder{false, std::move(*keyed)};
}

// A folder that holds nothing but its lock reads as no folder did: the plan made before it
// still holds, and rendering every row again would double a fresh run's work.
bool holds_only_lock(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename() != kLockFileName) return false;
    return !error;
}

Result<void> write_run(App& app, const OutputRun& given) {
    if (given.row_refusal) return refuse_rows(app, given);
    Result<PlanBeforeFolder> before = plan_before_folder(app, given);
    if (!before) return before.take_error();
    if (before->ended) return {};
    Result<fs::path> folder = generated_output_dir(app, given.kind);
    if (!folder) return folder.take_error();
    Result<FolderLock> lock = FolderLock::acquire(*folder, given.lock_wait);
    if (!lock) return lock.take_error();
    std::vector<std::string> own_names;
    for (const OutputFileSpec& spec : given.files) own_names.push_back(spec.name);
    if (Result<void> finished = finish_earlier_run(*folder, own_names); !finished) return finished;
    // Rows found again by their key, and every clash, before anything is staged.
    Result<KeyedPlan> keyed = KeyedPlan{};
    if (before->plan && holds_only_lock(*folder)) {
        keyed = std::move(*before->plan);
    } else {
        if (before->plan && given.report) given.report->written.clear();  // planned again in its folder
        keyed = plan_keyed_run(*folder, given);
    }
    before->plan.reset();
    if (!keyed) return keyed.take_error();
    // Rows changed by hand that stay as they stand: only a merge keeps them.
    std::optional<OutputRun> merged;
    if (keyed->merge_again) {
        merged.emplace(given);
        merged->append = true;
        if (given.report) given.report->written.clear();
        keyed = plan_keyed_run(*folder, *merged);
        if (!keyed) return keyed.take_error();
    }
    const OutputRun& run = merged ? *merged : given;
    if (run.report && run.report->question) return {};
    if (run.planned) run.planned();
    Result<StagedCommit> stage = StagedCommit::begin(*folder);
    if (!stage) return stage.take_error();

    // Every file is staged before any is replaced; a failure leaves the targets as they were.
    std::vector<StreamedFile> staged_files;  // kept until the commit: each removes its file when it goes
    std::vector<Staging> stagings;
    for (std::size_t i = 0; i < run.files.size(); ++i)
        stagings.push_back({[&, i](const fs::path& staged) {
                                return stage_file(run.files[i], *folder, run, staged, keyed->files[i]);
                            },
                            fs::path(run.files[i].name)});
    // The folder's record of the rows, committed with them. One that could not be read goes aside
    // first, whatever it is (a folder too): nothing of it is kept in the new one.
    stagings.push_back({[&](const fs::path& staged) {
                            return written_out(
                                keyed->unreadable_record ? staged : *folder / std::string(kRecordName),
                                staged, keyed->record);
                        },
                        fs::path(std::string(kRecordName))});
    if (Result<void> staged = stage_side_by_side(stagings, *stage, staged_files); !staged) return staged;
    auto next_staged = [&] { return stage->next_staged(); };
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
        if (!staged) {
            Error failed = staged.take_error();
            failed.text = copy.error + failed.text;
            return failed;
        }
        stage->add(copy.relative, copy.folder_error);
    }
    // A writer (an editor saving the file) may have come in while the rest was staged.
    for (std::size_t i = 0; i < run.files.size(); ++i)
        if (Result<void> same = check_unchanged(*folder / fs::path(run.files[i].name), keyed->files[i]);
            !same)
            return same;
    std::optional<fs::path> aside;
    if (keyed->unreadable_record) {
        Result<fs::path> kept = keep_record_aside(*folder);
        if (!kept) return kept.take_error();
        aside = *kept;
    }
    if (Result<void> committed = stage->commit(); !committed) {
        if (aside) (void)files::rename(*aside, *folder / std::string(kRecordName));
        return committed;
    }
    if (aside && run.report) {
        std::string kept = fill_text(kRecordKeptAside, {path_text(*aside)});
        run.report->note = run.report->note ? *run.report->note + " " + kept : kept;
    }
    if (run.report) run.report->leftovers.push_back(std::make_shared<KeyedPlan>(std::move(*keyed)));
    open_output_folder(app, *folder, run.folder_argument);
    return {};
}

}  // namespace

Result<void> write_output_run(App& app, const OutputRun& run) {
    Result<void> done = write_run(app, run);
    if (done) return done;
    Result<fs::path> resources = app.resources->resource_dir();
    if (!resources) return done;
    // A write or read that failed is said as the user knows the folder.
    return said_plainly(done.take_error(), *resources);
}

}  // namespace tovik::output
