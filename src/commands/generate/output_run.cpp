#include "commands/generate/output_run.hpp"

#include <optional>
#include <thread>
#include <utility>

#include "commands/generate/table_rows.hpp"
#include "lib/text.hpp"
#include "platform/files.hpp"

namespace tovik::generate {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderBusy =
    "{}: another generator run is writing into this folder; try again when it has finished";
constexpr std::chrono::milliseconds kLockPoll{25};

// What a file's new text is made of besides its rows.
struct Frame {
    bool copy_target = false;  // the target's own bytes first (an append that keeps them)
    std::string before;
    std::string after;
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
            Result<bool> kept = check_kept_file(file);
            if (!kept) return kept.take_error();
            return *kept ? Frame{true, {}, {}} : Frame{false, spec.opening, {}};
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

// Writes one file's whole new text into its temporary file.
Result<StreamedFile> stage_file(const OutputFileSpec& spec, const fs::path& folder, const OutputRun& run) {
    const fs::path file = folder / fs::path(spec.name);
    Result<Frame> frame = frame_of(spec, file, run.append);
    if (!frame) return frame.take_error();
    Result<StreamedFile> out = StreamedFile::open(file);
    if (!out) return out.take_error();
    Result<void> written = frame->copy_target ? out->copy_from(file) : Result<void>{};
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

}  // namespace

Result<FolderLock> FolderLock::acquire(const fs::path& folder, std::chrono::milliseconds wait) {
    const fs::path file = folder / fs::path(std::string(kLockFileName));
    auto opened = files::open(file, {.access = files::Access::ReadWrite, .create = true, .mode = 0644});
    if (!opened) return make_error(path_text(file) + ": " + io_error_text(opened.error().code));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto locked = files::try_lock_exclusive(*opened);
        // A file system without locks: say so rather than blame another run.
        if (!locked) return make_error(path_text(file) + ": " + io_error_text(locked.error().code));
        if (*locked) return FolderLock(std::move(*opened));
        if (std::chrono::steady_clock::now() >= deadline)
            return make_error(fill_text(kFolderBusy, {path_text(folder)}));
        std::this_thread::sleep_for(kLockPoll);
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept = default;

// Closing the last handle of the lock file releases the lock.
FolderLock::~FolderLock() = default;

Result<void> write_output_run(App& app, const OutputRun& run) {
    Result<fs::path> folder = generated_output_dir(app, run.kind);
    if (!folder) return folder.take_error();
    Result<FolderLock> lock = FolderLock::acquire(*folder, run.lock_wait);
    if (!lock) return lock.take_error();

    // Every file is staged before any is replaced; a failure drops the staged ones unreplaced.
    std::vector<StreamedFile> staged;
    staged.reserve(run.files.size());
    for (const OutputFileSpec& spec : run.files) {
        Result<StreamedFile> file = stage_file(spec, *folder, run);
        if (!file) return file.take_error();
        staged.push_back(std::move(*file));
    }
    if (run.before_commit)
        if (Result<void> done = run.before_commit(*folder); !done) return done;
    for (StreamedFile& file : staged)
        if (Result<void> committed = file.commit(); !committed) return committed;
    open_output_folder(app, *folder, run.folder_argument);
    return {};
}

}  // namespace tovik::generate
