// The grf family's commands. Each command's body is the function of its name, in the file
// named beside it.
#include "commands/grf/archive_commands.hpp"
#include "lib/command_modules.hpp"

namespace tovik {
namespace {

using namespace grf_arg;
constexpr const char* kArchive[] = {kGrfPath};
constexpr const char* kListing[] = {kGrfPath, kColumns, kFirstRows, kLocale};
constexpr const char* kReadFile[] = {kGrfPath, kPath};
constexpr const char* kExtractFiles[] = {kGrfPath, kOutputDir, kPaths, kIndices, kListingToken, kRenameMap};
constexpr const char* kSaveChanges[] = {kGrfPath, kRenameMap, kExpectedMtime, kForce};

constexpr CommandEntry kCommands[] = {
    {"pick_grf_file", Runs::Sync, pick_grf_file},                         // archive_commands.cpp
    {"grf_list_all_files", Runs::Sync, grf_list_all_files, kListing},     // archive_commands.cpp
    {"grf_get_mtime", Runs::Sync, grf_get_mtime, kArchive},               // archive_commands.cpp
    {"grf_read_file", Runs::Sync, grf_read_file, kReadFile},              // archive_commands.cpp
    {"grf_extract_files", Runs::Sync, grf_extract_files, kExtractFiles},  // archive_commands.cpp
    {"grf_save_changes", Runs::Sync, grf_save_changes, kSaveChanges},     // archive_commands.cpp
};

}  // namespace

void register_grf_commands(CommandTable& table) {
    table.add("grf", kCommands);
}

}  // namespace tovik
