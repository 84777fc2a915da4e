// Each command family adds its commands to the table here; one line per family.
#pragma once

#include "lib/dispatcher.hpp"

namespace tovik {

void register_shell_commands(CommandTable& table);

}  // namespace tovik
