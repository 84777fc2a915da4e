// Commands of this family are added to the table here.
#include "commands/grf/archive_commands.hpp"
#include "lib/command_modules.hpp"

namespace tovik {

void register_grf_commands(CommandTable& table) { register_grf_archive_commands(table); }

}  // namespace tovik
