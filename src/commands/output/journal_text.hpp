// The journal's text: what a commit records before its first rename, written and read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace tovik::output::journal {

// The staging folders' names start so.
inline constexpr std::string_view kStagePrefix = ".tovik-stage-";

// Which file a name held when the commit was recorded: a later run undoes only a target that is
// still the file the commit put there, never one the user has changed since.
struct Identity {
    std::uint64_t device = 0, inode = 0, size_in_bytes = 0;
    std::int64_t modified_seconds = 0, modified_nanoseconds = 0;
    bool operator==(const Identity&) const = default;
};

// One target of a commit, relative to the run's folder. Its new text is staged as new-N in the
// staging folder; an old file is kept there as old-N until the commit is done.
struct Replacement {
    std::filesystem::path target;
    bool existed = false;
    Identity staged = {};  // the new file's
    Identity old = {};     // the replaced file's, when it existed
};

// What a commit changes; written to the journal before the first rename, so the next run on the
// folder can undo what a killed run left half done.
struct Journal {
    std::string stage;                           // the staging folder's name
    std::vector<std::filesystem::path> folders;  // made by the commit, parents first
    std::vector<Replacement> files;              // in rename order
};

Identity identity_of(const files::FileInfo& info);

// Whether `now` is still the file `recorded` names. A copy of the folder (a backup, a move to
// another disk) gives every file another device or inode but keeps its size and modification
// time, so where only device and inode differ, those decide; a copy onto whole-second times
// (tar's own format, some file systems) keeps the seconds only. The same device and inode with
// another size or time is a file changed in place.
bool is_same_file(const Identity& now, const Identity& recorded);

// The names of a target's new and old file in the staging folder.
std::string staged_name(std::size_t index);

std::string kept_name(std::size_t index);

std::string journal_text(const Journal& journal);

// The generators' own names (the output file table's, and the run's own), or a file of the robe
// sprite tree. Never the lock file or the journal.
bool is_output_name(const std::filesystem::path& relative, const std::vector<std::string>& own_names);

// The journal `text` holds; nullopt when it is damaged or names what no run writes.
std::optional<Journal> parse_journal(std::string_view text, const std::vector<std::string>& own_names);

}  // namespace tovik::output::journal
