#include "commands/output/table_rows.hpp"

#include "lib/text.hpp"

namespace tovik::output {
namespace {

bool ends_a_value(char c) {
    return (c >= '0' && c <= '9') || c == '"' || c == '\'' || c == '}' || c == ']';
}

// The table's closing brace followed by exactly one line feed, when the text ends in that brace.
ExistingText brace_line_closed(const ExistingText& existing) {
    if (!existing) return existing;
    std::string_view trimmed = trim_white_space(*existing);
    if (trimmed.empty() || trimmed.back() != '}') return existing;
    size_t end = static_cast<size_t>(trimmed.data() - existing->data()) + trimmed.size();
    return existing->substr(0, end) + "\n";
}

}  // namespace

std::string merge_table_rows(const ExistingText& existing, std::string_view header_line,
                             std::string_view rows, CutRule rule) {
    ExistingText source = rule == CutRule::TrailingBraceLines ? brace_line_closed(existing) : existing;
    std::string text = insert_before_last_brace(source, header_line, rows, rule);
    if (!source) return text;
    // The merge gives the kept text, the rows and "}\n".
    size_t kept_size = text.size() - rows.size() - 2;
    std::string_view kept = trim_white_space(std::string_view(text).substr(0, kept_size));
    if (!kept.empty() && ends_a_value(kept.back())) {
        size_t after_value = static_cast<size_t>(kept.data() - text.data()) + kept.size();
        text.insert(after_value, 1, ',');
    }
    return text;
}

}  // namespace tovik::output
