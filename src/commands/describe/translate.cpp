#include "commands/describe/translate.hpp"

#include <array>

#include "commands/describe/conditions.hpp"
#include "commands/describe/frame.hpp"
#include "commands/describe/statements.hpp"

namespace tovik {
namespace {

// Statements that describe nothing for the wearer.
constexpr std::array<std::string_view, 7> k_silent_prefixes = {"set", "getitem", "callfunc", "if",
                                                               "end", "else",    "return"};
// Unrecognised statements this long or longer are dropped rather than shown raw.
constexpr size_t k_max_raw_statement_bytes = 80;

void fallback(std::string_view statement, std::vector<std::string>& lines) {
    std::string lower = describe::lower_case(statement);
    for (std::string_view prefix : k_silent_prefixes) {
        if (std::string_view(lower).starts_with(prefix)) return;
    }
    if (statement.size() < k_max_raw_statement_bytes) lines.emplace_back(statement);
}

}  // namespace

std::vector<std::string> translate_item_script(std::string_view script) {
    if (describe::trim_white_space(script).empty()) return {};
    std::vector<std::string> lines;
    std::optional<std::string> last_label;
    for (const describe::ConditionedStatement& entry : describe::script_statements(script)) {
        std::optional<std::string> label = entry.label();
        if (label && label != last_label) lines.push_back("^009900" + *label + "^000000");
        last_label = std::move(label);

        std::string_view statement = describe::trim_white_space(entry.statement);
        if (auto handled = translate_statement(statement)) {
            for (std::string& line : *handled) lines.push_back(std::move(line));
        } else {
            fallback(statement, lines);
        }
    }
    return describe::merge_tagged_lines(lines);
}

}  // namespace tovik
