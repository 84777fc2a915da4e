#include "commands/describe/translate.hpp"

#include <algorithm>
#include <array>

#include "commands/describe/conditions.hpp"
#include "commands/describe/frame.hpp"
#include "commands/describe/statements.hpp"

namespace tovik {
namespace {

// Statements that describe nothing for the wearer.
constexpr std::array<std::string_view, 7> kSilentPrefixes = {"set", "getitem", "callfunc", "if",
                                                             "end", "else",    "return"};
// Unrecognised statements this long or longer are dropped rather than shown raw.
constexpr size_t kMaxRawStatementBytes = 80;

void fallback(std::string_view statement, std::vector<std::string>& lines) {
    std::string lower = describe::lower_case(statement);
    for (std::string_view prefix : kSilentPrefixes) {
        if (std::string_view(lower).starts_with(prefix)) return;
    }
    if (statement.size() < kMaxRawStatementBytes) lines.emplace_back(statement);
}

// What always holds comes first, so that a statement written after an if block never reads as part
// of it; then the statements of each label together, the labels in the order they first appear.
std::vector<describe::ConditionedStatement> in_label_order(
    std::vector<describe::ConditionedStatement> entries) {
    std::vector<std::optional<std::string>> labels;
    labels.reserve(entries.size());
    for (const auto& entry : entries) labels.push_back(entry.label());
    std::vector<std::optional<std::string>> order;
    for (const auto& label : labels)
        if (std::find(order.begin(), order.end(), label) == order.end()) order.push_back(label);
    if (order.size() < 2) return entries;
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return !a && b; });
    std::vector<describe::ConditionedStatement> sorted;
    sorted.reserve(entries.size());
    for (const auto& label : order)
        for (size_t i = 0; i < entries.size(); ++i)
            if (labels[i] == label) sorted.push_back(std::move(entries[i]));
    return sorted;
}

}  // namespace

std::vector<std::string> translate_item_script(std::string_view script) {
    if (trim_white_space(script).empty()) return {};
    std::vector<std::string> lines;
    std::optional<std::string> last_label;
    for (const describe::ConditionedStatement& entry : in_label_order(describe::script_statements(script))) {
        std::optional<std::string> label = entry.label();
        if (label && label != last_label) lines.push_back("^009900" + *label + "^000000");
        last_label = std::move(label);

        std::string_view statement = trim_white_space(entry.statement);
        if (auto handled = translate_statement(statement)) {
            for (std::string& line : *handled) lines.push_back(std::move(line));
        } else {
            fallback(statement, lines);
        }
    }
    return describe::merge_tagged_lines(lines);
}

}  // namespace tovik
