// The commit of a run's staged files, and the folder lock. A record of the commit (the journal)
// is written before the first rename, so a run that fails or is killed part way is undone (by
// itself, or by the next run on the folder) and the folder holds the old files or the new, never
// a mix.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"
#include "platform/files.hpp"

namespace tovik::output {

// Holds the output folder's lock file (an OS lock, so runs of other processes wait too).
class FolderLock {
   public:
    static Result<FolderLock> acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait);
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;
    ~FolderLock();

   private:
    explicit FolderLock(files::Handle file) : file_(std::move(file)) {}
    files::Handle file_;
};

// Undoes a commit that an earlier run on `folder` left unfinished and removes the staged files
// runs leave when killed. Call with the folder's lock held. `own_names`: the calling run's files,
// besides the generators' table of output names.
Result<void> finish_earlier_run(const std::filesystem::path& folder,
                                const std::vector<std::string>& own_names = {});

// Whether a killed run left a journal, a staging folder or a temporary file in `folder`.
bool has_earlier_run_left(const std::filesystem::path& folder);

// The lock file's name inside an output folder.
inline constexpr std::string_view kLockFileName = ".tovik-generate.lock";
// The record of a commit under way.
inline constexpr std::string_view kJournalName = ".tovik-generate.journal";

// One run's commit: files staged one after another in its staging folder, then every target
// replaced by its staged file, or none.
class StagedCommit {
   public:
    // Makes the staging folder in `folder`; it goes, with what is left in it, with the commit.
    static Result<StagedCommit> begin(const std::filesystem::path& folder);
    StagedCommit(StagedCommit&& other) noexcept;
    StagedCommit& operator=(StagedCommit&&) = delete;
    ~StagedCommit();

    // Where the next target's new bytes are staged.
    std::filesystem::path next_staged() const;
    // The target (relative to the folder) whose bytes are now at next_staged(). `folder_error`:
    // "{}" a folder the target needs, "{}" why it cannot be made.
    void add(std::filesystem::path relative, std::string folder_error);
    Result<void> commit();

   private:
    struct State;
    explicit StagedCommit(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace tovik::output
