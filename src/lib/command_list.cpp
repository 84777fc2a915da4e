/*
 * Writes the command table and the refusal codes as tab-separated text, each with a heading line
 * and one newline-ended row per entry.
 */
#include "lib/command_list.hpp"

#include "lib/refusal_codes.hpp"

namespace tovik {

std::string command_list_text(const CommandTable& table) {
    std::string out = "family\tcommand\tkeys\n";
    for (const std::string& name : table.added_order()) {
        // The name comes from the table's own list, so the result is used without a null check.
        const Command* command = table.find(name);
        if (command->family.empty()) continue;
        out += command->family + '\t' + name + '\t';
        const std::vector<std::string> none;
        // A command without a key list keeps its row, with the last column empty.
        const std::vector<std::string>& keys = command->keys ? *command->keys : none;
        for (size_t i = 0; i < keys.size(); ++i) out += (i ? "," : "") + keys[i];
        out += '\n';
    }
    return out;
}

std::string refusal_codes_text() {
    std::string out = "code\n";
    for (std::string_view code : refusal_code::kAll) out += std::string(code) + '\n';
    return out;
}

}  // namespace tovik
