/*
 * Turns script expressions and conditions into the words of description lines, and cuts script
 * text at operators outside strings and parentheses. A condition is split at "||", then at "&&",
 * and each test goes through readable_test, which calls back into the condition code for nested
 * groups. Expressions have known calls renamed first, then the terms table applied, and
 * expression_display_text finishes them. Amounts and drop chances try constant folding first and
 * fall back to readable text. The splitting functions return views into the caller's text, which
 * must outlive them.
 */
#include "commands/describe/readable.hpp"

#include <cstdint>
#include <functional>

#include "commands/describe/frame.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/script_text.hpp"
#include "commands/describe/sentence_text.hpp"
#include "commands/describe/tables.hpp"

namespace tovik::describe {
namespace {

// The rows of data/readable_terms.tsv, built once.
const std::vector<TableRow>& readable_terms() {
    // The local static is initialised on the first call and once only, even when threads arrive
    // together, so later calls skip the lookup by name.
    static const std::vector<TableRow>& rows = table_rows("readable_terms");
    return rows;
}

// The rows of data/job_classes.tsv, built once.
const std::vector<TableRow>& job_classes() {
    static const std::vector<TableRow>& rows = table_rows("job_classes");
    return rows;
}

// The rows of data/equip_slots.tsv, built once.
const std::vector<TableRow>& equip_slots() {
    static const std::vector<TableRow>& rows = table_rows("equip_slots");
    return rows;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
// "." and "@" count as name characters, so the tail of a variable such as ".@readparam" is not
// taken for the call.
bool is_name_char(char c) {
    return c == '_' || c == '.' || c == '@' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (c >= 'A' && c <= 'Z');
}

// Recursive descent over one cursor: sum calls product, product calls unary, and unary calls sum
// for a parenthesis, so "2+3*4" gives 14 and "(2+3)*4" gives 20. A nullopt at any level fails the
// whole parse. The cursor is not reset, so an object serves one run().
class ConstantParser {
   public:
    explicit ConstantParser(std::string_view text) : text_(text) {}

    std::optional<std::int64_t> run() {
        auto value = sum();
        skip();
        // Text left after a valid sum is a failure: "2+3 x" gives nullopt, not 5.
        if (!value || at_ != text_.size()) return std::nullopt;
        return value;
    }

   private:
    void skip() {
        while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
    }
    bool take(char c) {
        skip();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    std::optional<std::int64_t> sum() {
        auto value = product();
        // Looping instead of recursing on the right side keeps operators left-associative:
        // "10-4-3" is 6-3 = 3, not 10-1 = 9.
        while (value) {
            if (take('+')) {
                auto rhs = product();
                if (!rhs) return std::nullopt;
                value = saturating_add(*value, *rhs);
            } else if (take('-')) {
                auto rhs = product();
                if (!rhs) return std::nullopt;
                value = saturating_sub(*value, *rhs);
            } else {
                break;
            }
        }
        return value;
    }
    std::optional<std::int64_t> product() {
        auto value = unary();
        while (value) {
            skip();
            if (at_ >= text_.size()) break;
            char op = text_[at_];
            if (op != '*' && op != '/' && op != '%') break;
            ++at_;
            auto rhs = unary();
            if (!rhs) return std::nullopt;
            if (op == '*') {
                value = saturating_mul(*value, *rhs);
            } else {
                // Division by zero has no value, and INT64_MIN / -1 does not fit in 64 bits, which
                // is undefined in C++ for "%" too. Otherwise C++ truncates toward zero: "-7/2"
                // gives -3 and "-7%2" gives -1.
                if (*rhs == 0 || (*rhs == -1 && *value == INT64_MIN)) return std::nullopt;
                value = op == '/' ? *value / *rhs : *value % *rhs;
            }
        }
        return value;
    }
    std::optional<std::int64_t> unary() {
        // Each sign or parenthesis nests one level deeper, so the cap bounds stack use: 63
        // parentheses around a number pass, 64 fail. The early return leaves depth_ raised, which
        // no longer matters because the nullopt ends the parse.
        if (++depth_ > 64) return std::nullopt;
        std::optional<std::int64_t> value;
        if (take('-')) {
            value = unary();
            // A plain minus would overflow on INT64_MIN.
            if (value) value = saturating_sub(0, *value);
        } else if (take('+')) {
            value = unary();
        } else if (take('(')) {
            value = sum();
            if (value && !take(')')) value = std::nullopt;
        } else {
            skip();
            size_t begin = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            value = parse_whole_number(text_.substr(begin, at_ - begin));
        }
        --depth_;
        return value;
    }

    std::string_view text_;
    size_t at_ = 0;
    int depth_ = 0;
};

// Every call `name(...)` (a whole name, balanced parentheses) replaced by what `rewrite` gives for
// its trimmed argument text; a call it declines stays.
std::string replace_calls(std::string_view text, std::string_view name,
                          const std::function<std::optional<std::string>(std::string_view)>& rewrite) {
    std::string out;
    size_t copied = 0;
    for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        // Skips a match inside the argument of a call already replaced, since that text went to
        // `rewrite`, and a match that is the tail of a longer name. A declined call leaves
        // `copied` where it was, so calls nested in it still get their turn.
        if (at < copied || (at > 0 && is_name_char(text[at - 1]))) continue;
        size_t open = at + name.size();
        while (open < text.size() && is_blank(text[open])) ++open;
        if (open >= text.size() || text[open] != '(') continue;
        auto close = matching_close(text, open, '(', ')');
        if (!close) continue;
        auto replacement = rewrite(trim_white_space(text.substr(open + 1, *close - open - 1)));
        if (!replacement) continue;
        out.append(text.substr(copied, at - copied));
        out += *replacement;
        copied = *close + 1;
    }
    out.append(text.substr(copied));
    return out;
}

// Each call of `call` as its quantity, after the slot's name when the call names one.
std::string name_slot_calls(std::string_view text, std::string_view call, std::string_view quantity) {
    // "getequiprefinerycnt(EQI_HAND_R)" becomes "Right Hand Refine Rate"; with empty parentheses
    // it is just "Refine Rate".
    return replace_calls(text, call, [&](std::string_view slot) -> std::optional<std::string> {
        if (slot.empty()) return std::string(quantity);
        return slot_name(slot) + " " + std::string(quantity);
    });
}

// Calls `visit(i)` for each index of `text` outside strings and parentheses, in order; `visit` gives
// how many more characters to step over, or nullopt to stop.
template <typename Visit>
void walk_top_level(std::string_view text, Visit visit) {
    // The depth changes before it is tested, so in balanced text "(" is not visited but the ")"
    // that returns to depth 0 is. An unmatched ")" takes the depth below 0 and hides what follows
    // until a "(" makes up for it.
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            // skip_string gives the index after the closing quote; one is taken off because the
            // loop adds it back.
            i = skip_string(text, i) - 1;
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (depth != 0) continue;
        auto skip = visit(i);
        if (!skip) return;
        i += *skip;
    }
}

std::string_view skip_one_sign(std::string_view text) {
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    return text;
}

// Where a job test names one class: "Class == Job_Knight" (either side), by Class, BaseClass or BaseJob.
std::optional<std::string> class_of_test(const Comparison& test) {
    if (test.op != "==") return std::nullopt;
    auto is_class_word = [](std::string_view word) {
        return word == "Class" || word == "BaseClass" || word == "BaseJob";
    };
    std::string_view job;
    if (is_class_word(test.left) && test.right.starts_with("Job_")) job = test.right;
    if (is_class_word(test.right) && test.left.starts_with("Job_")) job = test.left;
    if (job.empty()) return std::nullopt;
    // The first row whose key occurs anywhere in the constant wins, so a key contained in a longer
    // one must stand after it in the table.
    for (const TableRow& row : job_classes())
        if (job.find(row[0]) != std::string_view::npos) return std::string(row[1]);
    // Without a row, "Job_Super_Novice" loses its four-character prefix and reads "Super Novice".
    std::string name(job.substr(4));
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}

// Most values are numbers and names: nothing of the reading would change them.
bool plain_value(std::string_view expression) {
    // These marks must cover what readable_expression_in rewrites, "(" standing for the calls. A
    // table row for text without any of them has no effect on an expression that has none either.
    return expression.find_first_of("(*/") == std::string_view::npos &&
           expression.find("Level") == std::string_view::npos &&
           expression.find("ENCHANTGRADE") == std::string_view::npos;
}

std::string readable_expression_in(std::string_view expression) {
    if (plain_value(expression)) return expression_display_text(expression);
    // A refine count or enchant grade of a slot always names it: in a combo the line shows on every
    // item of the set, so "Refine Rate" alone would name whichever the reader looks at.
    std::string text = name_slot_calls(expression, "getequiprefinerycnt", "Refine Rate");
    text = name_slot_calls(text, "getenchantgrade", "Enchant Grade");
    // "Stat" is the answer for an unknown parameter; declining then keeps the call as written, so
    // the reader still sees which parameter is meant.
    text = replace_calls(text, "readparam", [](std::string_view stat) -> std::optional<std::string> {
        std::string_view name = stat_display_name(stat);
        if (name == "Stat") return std::nullopt;
        return std::string(name);
    });
    text = replace_calls(text, "getskilllv", [](std::string_view skill) -> std::optional<std::string> {
        return skill_display_name(skill) + " Level";
    });
    // Rows run in table order, each over the result of the row before and of the call
    // replacements, so reordering them can change the text.
    for (const TableRow& row : readable_terms())
        if (row.size() >= 2) text = replace_all(text, row[0], row[1]);
    return expression_display_text(text);
}

// Declared ahead because it and readable_test call each other for nested groups.
std::string readable_condition_in(std::string_view condition);

std::string readable_test(std::string_view test) {
    test = strip_enclosing_parentheses(trim_white_space(test));
    if (test.starts_with('!') && !test.starts_with("!=")) return "not " + readable_test(test.substr(1));
    // A group inside a larger test keeps its parentheses: "(a || b) && c" reads "(a or b) and c".
    if (split_top_level(test, "||").size() > 1 || split_top_level(test, "&&").size() > 1)
        return "(" + readable_condition_in(test) + ")";
    if (auto comparison = read_comparison(test)) {
        // Must come before the general form, which would show the constant and the operator
        // instead of a class name.
        if (auto job = class_of_test(*comparison)) return *job + " Class";
        std::string_view op = comparison->op == "==" ? std::string_view("=") : comparison->op;
        return readable_expression_in(comparison->left) + " " + std::string(op) + " " +
               readable_expression_in(comparison->right);
    }
    // An enchant grade tested alone holds when the item has any grade (none is 0, D the lowest).
    if (test.starts_with("getenchantgrade(") && test.ends_with(')') &&
        matching_close(test, test.find('('), '(', ')') == test.size() - 1)
        return readable_expression_in(test) + " >= D";
    return readable_expression_in(test);
}

std::string readable_condition_in(std::string_view condition) {
    if (condition.find("&&") == std::string_view::npos && condition.find("||") == std::string_view::npos)
        return readable_test(condition);
    std::string out;
    // "||" is cut first because it binds more loosely: "a && b || c" reads "a and b or c". For the
    // same reason the parentheses around a whole alternative can be dropped.
    for (std::string_view alternative : split_top_level(condition, "||")) {
        if (!out.empty()) out += " or ";
        std::string tests;
        for (std::string_view test : split_top_level(strip_enclosing_parentheses(alternative), "&&")) {
            if (!tests.empty()) tests += " and ";
            tests += readable_test(test);
        }
        out += tests;
    }
    return out;
}

}  // namespace

// Callers take nullopt to mean the value is not a fixed number and show the expression instead.
// The variable substitution folds with this too, so what it accepts decides which compound
// assignments collapse to one number.
std::optional<std::int64_t> constant_value(std::string_view expression) {
    if (auto n = parse_whole_number(trim_white_space(expression))) return n;
    return ConstantParser(expression).run();
}

std::string readable_expression(std::string_view expression) {
    if (plain_value(expression)) return expression_display_text(expression);
    return readable_expression_in(expression);
}

std::string readable_condition(std::string_view condition) {
    return readable_condition_in(condition);
}

std::string slot_name(std::string_view slot) {
    // The match is exact, and the first row with the slot wins.
    for (const TableRow& row : equip_slots())
        if (row.size() >= 2 && row[0] == slot) return std::string(row[1]);
    return std::string(slot);
}

std::string scaled_number_text(std::int64_t n, std::int64_t divisor) {
    if (divisor <= 1) return std::to_string(n);
    // The unsigned size can hold that of INT64_MIN. The sign is taken from n itself, since the
    // whole part of -5 / 100 is 0 and would lose it; the result is "-0.05".
    std::uint64_t size = magnitude(n);
    std::uint64_t d = static_cast<std::uint64_t>(divisor);
    std::string out = (n < 0 ? "-" : "") + std::to_string(size / d);
    // Adding the divisor puts a 1 before the padded digits, and substr drops it: 5 % 100 + 100 is
    // 105, which leaves "05" and gives "0.05". This works only for powers of ten.
    std::string fraction = std::to_string(size % d + d).substr(1);  // zero-padded to the divisor's digits
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

namespace {

// Whether the text, a leading sign aside, has none of `operators` outside strings and parentheses.
bool free_of_top_level(std::string_view expression, std::string_view operators) {
    // A leading sign belongs to the value, so "-5" has no operator while "a-5" has one.
    std::string_view text = skip_one_sign(trim_white_space(expression));
    bool free = true;
    walk_top_level(text, [&](size_t i) -> std::optional<size_t> {
        if (operators.find(text[i]) == std::string_view::npos) return 0;
        free = false;
        return std::nullopt;
    });
    return free;
}

// A factor of a product as written: nothing outside its parentheses binds more loosely than "*".
bool is_product_factor(std::string_view factor) {
    return free_of_top_level(factor, "+-<>=!&|?:");
}

}  // namespace

std::string scaled_amount_text(std::string_view value, std::int64_t divisor) {
    std::string_view v = trim_white_space(value);
    // Constants are folded before any cancelling: "5*50" with divisor 100 is 250 and gives "2.5".
    if (auto n = constant_value(v)) return scaled_number_text(*n, divisor);
    const std::string d = std::to_string(divisor);
    auto factors = split_top_level(strip_enclosing_parentheses(v), "*");
    // Only a whole product cancels: in "3000+x*1000" the divisor multiplies x alone.
    if (factors.size() == 2 && is_product_factor(factors[0]) && is_product_factor(factors[1])) {
        // The divisor cancels by its exact text: "x*100" with 100 leaves x, while "x*200" or a
        // product of three factors takes the division below.
        if (factors[1] == d) return readable_expression(factors[0]);
        if (factors[0] == d) return readable_expression(factors[1]);
    }
    // Grouping makes the division apply to the whole amount, so a sum is parenthesised before the
    // divisor follows it.
    return "(" + grouped(readable_expression(v)) + " / " + d + ")";
}

std::string drop_chance_text(std::string_view value) {
    const auto n = constant_value(value);
    if (!n) return scaled_amount_text(value, 100) + "%";
    // rAthena reads a negative n as the chance -n * (monster level / 10) + 1.
    if (*n < 0) return scaled_number_text(saturating_sub(0, *n), 100) + "% per 10 monster levels + 0.01%";
    return scaled_number_text(*n, 100) + "%";
}

bool is_single_term(std::string_view expression) {
    // Blanks are no operators, so "Refine Rate" is one term. The variable substitution also relies
    // on this to decide when a value needs parentheses, so a change here alters scripts as well as
    // display text.
    return free_of_top_level(expression, "+-*/%<>=!&|?:");
}

std::string grouped(std::string_view readable) {
    if (is_single_term(readable)) return std::string(readable);
    return "(" + std::string(readable) + ")";
}

std::vector<std::string_view> split_top_level(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    walk_top_level(text, [&](size_t i) -> std::optional<size_t> {
        // The separator must not be empty, as its first character is read here.
        if (text[i] != separator[0] || text.compare(i, separator.size(), separator) != 0) return 0;
        pieces.push_back(trim_white_space(text.substr(start, i - start)));
        start = i + separator.size();
        // The walk adds one itself, so a two-character separator asks for one more step.
        return separator.size() - 1;
    });
    // The rest is added even when empty, so there is at least one piece, and more than one means
    // the separator was found. Empty pieces keep their place: "a,,b" cut at "," gives three.
    pieces.push_back(trim_white_space(text.substr(start)));
    return pieces;
}

std::string_view strip_enclosing_parentheses(std::string_view text) {
    text = trim_white_space(text);
    while (text.size() >= 2 && text.front() == '(') {
        auto close = matching_close(text, 0, '(', ')');
        // In "(a) && (b)" the first parenthesis closes before the end, so nothing is stripped;
        // "((a))" loses both pairs.
        if (!close || *close != text.size() - 1) break;
        text = trim_white_space(text.substr(1, text.size() - 2));
    }
    return text;
}

std::optional<Comparison> read_comparison(std::string_view condition) {
    std::string_view text = strip_enclosing_parentheses(condition);
    // Two-character operators come first, or "x>=7" would be read as ">" with "=7" on its right.
    static constexpr std::string_view kOperators[] = {">=", "<=", "==", "!=", ">", "<"};
    std::optional<Comparison> found;
    bool chain = false;
    walk_top_level(text, [&](size_t i) -> std::optional<size_t> {
        const char c = text[i];
        if (c != '<' && c != '>' && c != '=' && c != '!' && c != '&' && c != '|') return 0;
        if (text.compare(i, 2, "&&") == 0 || text.compare(i, 2, "||") == 0) {
            chain = true;  // tests joined: no single comparison
            return std::nullopt;
        }
        for (std::string_view op : kOperators) {
            if (text.compare(i, op.size(), op) != 0) continue;
            // A shift is refused here too: the second "<" of "a << 2" counts as another
            // comparison.
            if (found) {
                chain = true;  // a chain of comparisons is no single test
                return std::nullopt;
            }
            // Both sides are views into the condition, so a caller that keeps them longer than
            // that text must copy them.
            found = Comparison{trim_white_space(text.substr(0, i)), op,
                               trim_white_space(text.substr(i + op.size()))};
            return op.size() - 1;
        }
        // A lone "=", "!", "&" or "|" is no comparison and is walked past as ordinary text.
        return 0;
    });
    // An operator with nothing on one side, as in ">= 5", is no comparison.
    if (chain || (found && (found->left.empty() || found->right.empty()))) return std::nullopt;
    return found;
}

}  // namespace tovik::describe
