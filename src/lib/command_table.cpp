// The program's command set, assembled from the command families.
#include "lib/command_modules.hpp"

namespace tovik {

const CommandTable& command_table() {
    static const CommandTable table = [] {
        CommandTable t;
        register_shell_commands(t);
        return t;
    }();
    return table;
}

}  // namespace tovik
