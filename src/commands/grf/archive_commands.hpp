// The archive commands' bodies and the helpers the archive and sprite commands share.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/grf/byte_source.hpp"
#include "commands/grf/grf_listing.hpp"
#include "commands/grf/grf_reader.hpp"
#include "commands/records/results.hpp"
#include "lib/dispatcher.hpp"

namespace tovik {

// The argument keys of the archive commands (the sprite commands read the archive's too); each
// command's row in register.cpp lists the ones its body reads.
namespace grf_arg {
inline constexpr char kGrfPath[] = "grfPath";
inline constexpr char kPath[] = "path";
inline constexpr char kOutputDir[] = "outputDir";
inline constexpr char kPaths[] = "paths";
inline constexpr char kIndices[] = "indices";
inline constexpr char kColumns[] = "columns";
inline constexpr char kRenameMap[] = "renameMap";
inline constexpr char kExpectedMtime[] = "expectedMtime";
inline constexpr char kListingToken[] = "listingToken";
inline constexpr char kFirstRows[] = "firstRows";
inline constexpr char kLocale[] = "locale";
inline constexpr char kForce[] = "force";
}  // namespace grf_arg

// The dialog service's answer to a picked entry that is no local file path.
inline constexpr char kNotAValidPath[] = "URL is not a valid path";

// Opens the archive for positioned reads; failure is "Failed to read GRF: {}".
Result<FileSource> open_grf_file(const std::string& grf_path);
// parse_grf's entries, or its error unchanged.
Result<std::vector<GrfEntry>> read_grf_entries(const FileSource& file);

// Lookup key of each entry's name to the entry; of equal keys the later entry wins.
std::unordered_map<std::string, const GrfEntry*> grf_lookup_map(const std::vector<GrfEntry>& entries);
// Last-write time in whole milliseconds since 1970 ("Failed to read file: {}", "Invalid file time").
Result<std::uint64_t> file_mtime_ms(const std::string& path);

// How long a save waits for another save of the same archive to finish.
inline constexpr std::chrono::milliseconds kGrfSaveLockWait = std::chrono::seconds(10);

struct GrfSaveRequest {
    std::string grf_path;
    std::map<std::string, std::string> renames;
    std::optional<std::uint64_t> expected_mtime;  // absent: no check
    bool force = false;                           // true: no modification-time check
};
// grf_save_changes's body: the renames written under an exclusive lock on the archive, held from
// the modification-time check to the last write; the number of entries renamed.
Result<std::uint32_t> save_grf_renames(const GrfSaveRequest& request, std::chrono::milliseconds lock_wait);

// The command bodies (register.cpp has the table).
Result<OrderedJson> pick_grf_file(const Args& args, App& app);
Result<void> grf_list_all_files(const Args& args, App& app, AnswerWriter& out);
Result<OrderedJson> grf_get_mtime(const Args& args, App& app);
Result<void> grf_read_file(const Args& args, App& app, AnswerWriter& out);
Result<OrderedJson> grf_extract_files(const Args& args, App& app);
Result<OrderedJson> grf_save_changes(const Args& args, App& app);

}  // namespace tovik
