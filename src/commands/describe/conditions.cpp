#include "commands/describe/conditions.hpp"

#include "commands/describe/frame.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/readable.hpp"
#include "commands/describe/script_text.hpp"
#include "commands/describe/tables.hpp"

namespace tovik::describe {
namespace {

// The rows of data/job_classes.tsv, built once.
const std::vector<TableRow>& job_classes() {
    static const std::vector<TableRow>& rows = table_rows("job_classes");
    return rows;
}

constexpr std::string_view kOtherwise = "[ Otherwise ]";
// Deeper nesting than any real script; beyond it the scan ends, as for an unclosed block.
constexpr size_t kMaxDepth = 100;

bool is_ascii_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
// "" is this item's refine; a slot is named, as in a combo the label shows on every item of the set.
std::string refine_label(std::int64_t level, std::string_view slot = "") {
    const std::string whose = slot.empty() ? "" : slot_name(slot) + " ";
    return "[ " + whose + "Refine Rate +" + std::to_string(level) + " or higher ]";
}

// The level a single ">=" or ">" test asks for at least, when the tested side is `is_quantity`.
template <typename Quantity>
std::optional<std::int64_t> lower_bound_test(const std::optional<Comparison>& test, Quantity is_quantity) {
    if (!test || (test->op != ">=" && test->op != ">")) return std::nullopt;
    if (!is_quantity(strip_enclosing_parentheses(test->left))) return std::nullopt;
    auto level = parse_whole_number(strip_enclosing_parentheses(test->right));
    if (!level) return std::nullopt;
    return test->op == ">" ? saturating_add(*level, 1) : *level;
}

// One refine count (this item's, or one slot's) compared against a number: the refine label.
std::optional<std::string> refine_test(const std::optional<Comparison>& test) {
    std::string_view slot;
    auto level = lower_bound_test(test, [&slot](std::string_view side) {
        if (side == "getrefine()") return true;
        if (!side.starts_with("getequiprefinerycnt(") || !side.ends_with(")")) return false;
        slot = trim_white_space(side.substr(20, side.size() - 21));
        return slot.starts_with("EQI_") && slot.find_first_of("()+-*/ ") == std::string_view::npos;
    });
    if (!level) return std::nullopt;
    return refine_label(*level, slot);
}

// One base stat compared against a number: the stat label.
std::optional<std::string> stat_test(const std::optional<Comparison>& test) {
    std::string_view stat;
    auto level = lower_bound_test(test, [&stat](std::string_view side) {
        if (!side.starts_with("readparam(") || !side.ends_with(")")) return false;
        stat = stat_display_name(trim_white_space(side.substr(10, side.size() - 11)));
        return stat != "Stat";
    });
    if (!level) return std::nullopt;
    return "[ Base " + std::string(stat) + " >= " + std::to_string(*level) + " ]";
}

// Only job tests joined by "||": the class label, the classes in table order.
std::optional<std::string> class_test(std::string_view condition) {
    if (condition.find("Job_") == std::string_view::npos) return std::nullopt;
    std::vector<std::string> named;
    for (std::string_view test : split_top_level(strip_enclosing_parentheses(condition), "||")) {
        std::string words = readable_condition(test);
        if (!words.ends_with(" Class") || words.find(" and ") != std::string::npos) return std::nullopt;
        named.push_back(words.substr(0, words.size() - 6));
    }
    std::string classes;
    auto add = [&classes](std::string_view name) {
        if (!classes.empty()) classes += ", ";
        classes += name;
    };
    std::vector<bool> used(named.size(), false);
    for (const TableRow& row : job_classes()) {
        bool found = false;
        for (size_t i = 0; i < named.size(); ++i) {
            if (named[i] != row[1]) continue;
            used[i] = true;
            found = true;
        }
        if (found) add(row[1]);
    }
    for (size_t i = 0; i < named.size(); ++i)
        if (!used[i]) add(named[i]);
    return "[ " + classes + " Class ]";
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
    // With `spans_only`, no labels are made: only where statements stand and under which conditions.
    explicit Parser(std::string_view text, bool spans_only = false) : text_(text), spans_only_(spans_only) {}

    std::vector<ConditionedStatement> run() {
        std::vector<std::string> labels;
        block(0, text_.size(), labels, 0);
        return std::move(out_);
    }

    std::vector<StatementSpan> spans() {
        std::vector<std::string> labels;
        block(0, text_.size(), labels, 0);
        return std::move(spans_);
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
        if (depth > kMaxDepth) return std::nullopt;
        std::string_view view = text_.substr(0, end);
        if (size_t paren = if_parenthesis(view, pos); paren < end)
            return conditional(paren, end, labels, depth);
        if (size_t after = after_else(view, pos); after <= end) {
            size_t i = after;
            while (i < end && is_ascii_blank(text_[i])) ++i;
            // "else if" is a branch of its own, with its own condition's label.
            if (size_t paren = if_parenthesis(view, i); paren < end)
                return conditional(paren, end, labels, depth);
            std::optional<Guard> otherwise;
            if (last_condition_) otherwise = Guard{last_condition_->begin, last_condition_->end, true};
            return body(i, end, labels, std::string(kOtherwise), depth, otherwise);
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
        if (!piece.empty()) {
            if (spans_only_) {
                spans_.push_back({pos, stop, guards_});
            } else {
                out_.push_back({labels, std::string(piece)});
            }
        }
        last_condition_.reset();
        return semicolon == std::string_view::npos ? end : semicolon + 1;
    }

    std::optional<size_t> conditional(size_t paren, size_t end, std::vector<std::string>& labels,
                                      size_t depth) {
        auto close = matching_close(text_.substr(0, end), paren, '(', ')');
        if (!close) return std::nullopt;
        std::string label =
            spans_only_ ? std::string() : condition_label(text_.substr(paren + 1, *close - paren - 1));
        const Guard guard{paren + 1, *close, false};
        auto next = body(*close + 1, end, labels, std::move(label), depth, guard);
        last_condition_ = guard;  // for an else that follows
        return next;
    }

    // The body of a branch: a braced block or one statement, under one more label.
    std::optional<size_t> body(size_t pos, size_t end, std::vector<std::string>& labels, std::string label,
                               size_t depth, std::optional<Guard> guard) {
        while (pos < end && is_ascii_blank(text_[pos])) ++pos;
        if (pos >= end) return end;
        labels.push_back(std::move(label));
        if (guard) guards_.push_back(*guard);
        std::optional<size_t> next;
        if (text_[pos] == '{') {
            auto close = matching_close(text_.substr(0, end), pos, '{', '}');
            if (close && block(pos + 1, *close, labels, depth + 1)) next = *close + 1;
        } else {
            next = statement(pos, end, labels, depth + 1);
        }
        labels.pop_back();
        if (guard) guards_.pop_back();
        return next;
    }

    std::string_view text_;
    bool spans_only_;
    std::vector<ConditionedStatement> out_;
    std::vector<StatementSpan> spans_;
    std::vector<Guard> guards_;
    std::optional<Guard> last_condition_;
};

}  // namespace

namespace {

// "[ Refine Rate +9 or higher ]", "[ Base Level >= 110 ]", "[ Enchant Grade >= B ]": what is tested
// and the least it must reach, as a rank.
std::optional<std::pair<std::string_view, std::int64_t>> lower_bound_label(std::string_view label) {
    constexpr std::string_view refine_head = "[ Refine Rate +", refine_tail = " or higher ]";
    if (label.starts_with(refine_head) && label.ends_with(refine_tail)) {
        auto level = parse_whole_number(
            label.substr(refine_head.size(), label.size() - refine_head.size() - refine_tail.size()));
        if (level) return std::pair{std::string_view("Refine Rate"), *level};
        return std::nullopt;
    }
    if (!label.starts_with("[ ") || !label.ends_with(" ]")) return std::nullopt;
    std::string_view inner = label.substr(2, label.size() - 4);
    size_t op = inner.find(" >= ");
    if (op == std::string_view::npos || inner.find(" and ") != std::string_view::npos ||
        inner.find(" or ") != std::string_view::npos)
        return std::nullopt;
    std::string_view bound = inner.substr(op + 4);
    static constexpr std::string_view kGrades = "DCBA";  // enchant grades, lowest first
    std::optional<std::int64_t> rank = parse_whole_number(bound);
    if (!rank && bound.size() == 1 && kGrades.find(bound[0]) != std::string_view::npos)
        rank = static_cast<std::int64_t>(kGrades.find(bound[0]));
    if (!rank) return std::nullopt;
    return std::pair{inner.substr(0, op), *rank};
}

}  // namespace

std::optional<std::string> ConditionedStatement::label() const {
    if (labels.empty()) return std::nullopt;
    std::string joined;
    for (size_t i = 0; i < labels.size(); ++i) {
        // Inside "+7 or higher", "+9 or higher" says all: the weaker test of the same value goes.
        auto bound = lower_bound_label(labels[i]);
        bool weaker = false;
        for (size_t j = i + 1; bound && j < labels.size() && !weaker; ++j) {
            auto other = lower_bound_label(labels[j]);
            weaker = other && other->first == bound->first && other->second >= bound->second;
        }
        if (weaker || labels[i].empty()) continue;
        if (!joined.empty()) joined += ' ';
        joined += labels[i];
    }
    if (joined.empty()) return std::nullopt;
    return joined;
}

std::vector<ConditionedStatement> translate_condition(std::string_view prepared) {
    return Parser(prepared).run();
}

std::vector<StatementSpan> statement_spans(std::string_view text) {
    return Parser(text, true).spans();
}

std::string condition_label(std::string_view condition) {
    // A test that the variables made a constant other than 0 always holds: "[ 5 ]" says nothing.
    if (auto n = constant_value(condition); n && *n != 0) return "";
    const auto test = read_comparison(condition);
    if (auto label = refine_test(test)) return *label;
    if (auto label = stat_test(test)) return *label;
    if (auto label = class_test(condition)) return *label;
    // What no label states truly is shown as it reads.
    return "[ " + readable_condition(condition) + " ]";
}

std::vector<ConditionedStatement> script_statements(std::string_view script) {
    if (trim_white_space(script).empty()) return {};
    const std::string text = strip_comments(script);
    return translate_condition(substitute_variables(outer_block_body(text)));
}

}  // namespace tovik::describe
