#include "commands/describe/conditions.hpp"

#include "commands/describe/frame.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/script_text.hpp"
#include "commands/describe/tables.hpp"

namespace tovik::describe {
namespace {

constexpr std::string_view k_otherwise = "[ Otherwise ]";
// Deeper nesting than any real script; beyond it the scan ends, as for an unclosed block.
constexpr size_t k_max_depth = 100;

bool is_ascii_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trim_to_digits(std::string_view text) {
    while (!text.empty() && !is_digit(text.front())) text.remove_prefix(1);
    while (!text.empty() && !is_digit(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view leading_ascii_digits(std::string_view text) {
    size_t n = 0;
    while (n < text.size() && is_digit(text[n])) ++n;
    return text.substr(0, n);
}

std::string refine_label(std::int64_t level) {
    return "[ Refine Rate +" + std::to_string(level) + " or higher ]";
}

std::optional<std::string> refine_test(std::string_view condition) {
    bool applies = condition.find("getrefine") != std::string_view::npos ||
                   condition.find("getequiprefinerycnt") != std::string_view::npos ||
                   condition.find(".@") != std::string_view::npos;
    if (!applies) return std::nullopt;
    if (size_t at = condition.find(">="); at != std::string_view::npos) {
        auto digits = leading_ascii_digits(trim_to_digits(trim_white_space(condition.substr(at + 2))));
        if (auto level = parse_whole_number(digits)) return refine_label(*level);
    }
    size_t at = condition.find('>');
    if (at == std::string_view::npos || condition.substr(at).starts_with(">=")) return std::nullopt;
    auto level = parse_whole_number(leading_ascii_digits(trim_white_space(condition.substr(at + 1))));
    if (!level) return std::nullopt;
    return refine_label(saturating_add(*level, 1));
}

std::optional<std::string> stat_test(std::string_view condition) {
    if (condition.find("readparam") == std::string_view::npos) return std::nullopt;
    size_t at = condition.find(">=");
    size_t open = condition.find("readparam(");
    if (at == std::string_view::npos || open == std::string_view::npos) return std::nullopt;
    size_t close = condition.find(')', open + 10);
    if (close == std::string_view::npos) return std::nullopt;
    auto value = parse_whole_number(leading_ascii_digits(trim_white_space(condition.substr(at + 2))));
    if (!value) return std::nullopt;
    std::string_view stat = trim_white_space(condition.substr(open + 10, close - open - 10));
    return "[ Base " + std::string(stat_display_name(stat)) + " >= " + std::to_string(*value) + " ]";
}

std::string class_label(std::string_view condition) {
    std::string classes;
    for (const TableRow& row : table_rows("job_classes")) {
        if (condition.find(row[0]) == std::string_view::npos) continue;
        if (!classes.empty()) classes += ", ";
        classes += row[1];
    }
    return "[ " + (classes.empty() ? std::string(condition) : classes) + " Class ]";
}

bool starts_with_word(std::string_view text, size_t at, std::string_view word) {
    return text.substr(at).starts_with(word);
}

// The position of the "(" of an if at `at` ("if" then blanks), or npos.
size_t if_parenthesis(std::string_view text, size_t at) {
    if (!starts_with_word(text, at, "if")) return std::string_view::npos;
    size_t i = at + 2;
    while (i < text.size() && is_ascii_blank(text[i])) ++i;
    return i < text.size() && text[i] == '(' ? i : std::string_view::npos;
}

// The position after "else" when the text at `at` is the keyword, or npos.
size_t after_else(std::string_view text, size_t at) {
    if (!starts_with_word(text, at, "else")) return std::string_view::npos;
    size_t i = at + 4;
    if (i < text.size() && (is_ascii_blank(text[i]) || text[i] == '{')) return i;
    return std::string_view::npos;
}

class Parser {
   public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::vector<ConditionedStatement> run() {
        std::vector<std::string> labels;
        block(0, text_.size(), labels, 0);
        return std::move(out_);
    }

   private:
    // Reads the statements of [pos, end); false when the whole scan must stop.
    bool block(size_t pos, size_t end, std::vector<std::string>& labels, size_t depth) {
        for (;;) {
            while (pos < end && is_ascii_blank(text_[pos])) ++pos;
            if (pos >= end) return true;
            auto next = statement(pos, end, labels, depth);
            if (!next) return false;
            pos = *next;
        }
    }

    // Reads one statement at `pos` (after blanks); gives the position after it, or nullopt to stop.
    std::optional<size_t> statement(size_t pos, size_t end, std::vector<std::string>& labels, size_t depth) {
        if (depth > k_max_depth) return std::nullopt;
        std::string_view view = text_.substr(0, end);
        if (size_t paren = if_parenthesis(view, pos); paren < end)
            return conditional(paren, end, labels, depth);
        if (size_t after = after_else(view, pos); after <= end) {
            size_t i = after;
            while (i < end && is_ascii_blank(text_[i])) ++i;
            // "else if" is a branch of its own, with its own condition's label.
            if (size_t paren = if_parenthesis(view, i); paren < end)
                return conditional(paren, end, labels, depth);
            return body(i, end, labels, std::string(k_otherwise), depth);
        }
        if (text_[pos] == '{') {
            auto close = matching_close(text_.substr(0, end), pos, '{', '}');
            if (close) {
                if (!block(pos + 1, *close, labels, depth + 1)) return std::nullopt;
                return *close + 1;
            }
        }
        if (text_[pos] == '}') return pos + 1;  // a stray closing brace stands for nothing
        size_t semicolon = find_outside_strings(text_.substr(0, end), pos, ';');
        size_t stop = semicolon == std::string_view::npos ? end : semicolon;
        std::string_view piece = trim_white_space(text_.substr(pos, stop - pos));
        if (!piece.empty()) out_.push_back({labels, std::string(piece)});
        return semicolon == std::string_view::npos ? end : semicolon + 1;
    }

    std::optional<size_t> conditional(size_t paren, size_t end, std::vector<std::string>& labels,
                                      size_t depth) {
        auto close = matching_close(text_.substr(0, end), paren, '(', ')');
        if (!close) return std::nullopt;
        std::string label = condition_label(text_.substr(paren + 1, *close - paren - 1));
        return body(*close + 1, end, labels, std::move(label), depth);
    }

    // The body of a branch: a braced block or one statement, under one more label.
    std::optional<size_t> body(size_t pos, size_t end, std::vector<std::string>& labels, std::string label,
                               size_t depth) {
        while (pos < end && is_ascii_blank(text_[pos])) ++pos;
        if (pos >= end) return end;
        labels.push_back(std::move(label));
        std::optional<size_t> next;
        if (text_[pos] == '{') {
            auto close = matching_close(text_.substr(0, end), pos, '{', '}');
            if (close && block(pos + 1, *close, labels, depth + 1)) next = *close + 1;
        } else {
            next = statement(pos, end, labels, depth + 1);
        }
        labels.pop_back();
        return next;
    }

    std::string_view text_;
    std::vector<ConditionedStatement> out_;
};

}  // namespace

std::optional<std::string> ConditionedStatement::label() const {
    if (labels.empty()) return std::nullopt;
    std::string joined;
    for (const std::string& label : labels) {
        if (!joined.empty()) joined += ' ';
        joined += label;
    }
    return joined;
}

std::vector<ConditionedStatement> translate_condition(std::string_view prepared) {
    return Parser(prepared).run();
}

std::string condition_label(std::string_view condition) {
    if (auto label = refine_test(condition)) return *label;
    if (auto label = stat_test(condition)) return *label;
    return class_label(condition);
}

std::vector<ConditionedStatement> script_statements(std::string_view script) {
    if (trim_white_space(script).empty()) return {};
    const std::string text = strip_comments(script);
    return translate_condition(substitute_variables(outer_block_body(text)));
}

}  // namespace tovik::describe
