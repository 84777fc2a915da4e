// Commands of this family are added to the table here.
#include "lib/command_modules.hpp"

namespace tovik {

void register_import_commands(CommandTable&) {}

}  // namespace tovik
