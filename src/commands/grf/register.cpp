// The grf family's commands. Each command's body is the function of its name, in the file
// named beside it.
#include "commands/grf/archive_commands.hpp"
#include "lib/command_modules.hpp"

namespace tovik {
namespace {

constexpr CommandEntry kCommands[] = {
    {"pick_grf_file", Runs::Sync, pick_grf_file},            // archive_commands.cpp
    {"grf_list_all_files", Runs::Sync, grf_list_all_files},  // archive_commands.cpp
    {"grf_get_mtime", Runs::Sync, grf_get_mtime},            // archive_commands.cpp
    {"grf_read_file", Runs::Sync, grf_read_file},            // archive_commands.cpp
    {"grf_extract_files", Runs::Sync, grf_extract_files},    // archive_commands.cpp
    {"grf_save_changes", Runs::Sync, grf_save_changes},      // archive_commands.cpp
};

}  // namespace

void register_grf_commands(CommandTable& table) {
    table.add(kCommands);
}

}  // namespace tovik
