// The program's command set, assembled from the command families.
#include "lib/command_modules.hpp"

namespace tovik {

const CommandTable& command_table() {
    static const CommandTable table = [] {
        CommandTable t;
        register_shell_commands(t);
        register_update_commands(t);
        register_import_commands(t);
        register_lookup_commands(t);
        register_generate_commands(t);
        register_grf_commands(t);
        register_sprite_commands(t);
        return t;
    }();
    return table;
}

}  // namespace tovik
