#include "commands/describe/conditions.hpp"

#include <algorithm>
#include <limits>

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

// The labels of a refine count's range when a branch of a chain holds only between two levels.
constexpr std::string_view kRefineBetween = "[ {}Refine Rate +{} to +{} ]";
constexpr std::string_view kRefineExactly = "[ {}Refine Rate +{} ]";
constexpr std::string_view kRefineBelow = "[ {}Refine Rate < {} ]";
constexpr std::int64_t kNoBound = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kNoTop = std::numeric_limits<std::int64_t>::max();

// The whole numbers a test lets one quantity take: lo..hi, both included.
struct Range {
    std::string quantity;  // as written, for the label
    std::int64_t lo = kNoBound, hi = kNoTop;
    bool empty() const { return lo > hi; }
};

std::string without_blanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (!is_ascii_blank(c)) out += c;
    return out;
}

// "x >= 7", "x < 9", "x == 3", and "!(x >= 7)": one quantity against a whole number. A branch that
// fails an earlier branch's "not" holds its test again: "!(!(x >= 5))" is "x >= 5".
std::optional<Range> range_of_test(std::string_view test) {
    test = strip_enclosing_parentheses(test);
    bool negated = false;
    while (test.starts_with('!') && !test.starts_with("!=")) {
        negated = !negated;
        test = strip_enclosing_parentheses(test.substr(1));
    }
    const auto c = read_comparison(test);
    if (!c) return std::nullopt;
    const auto n = parse_whole_number(strip_enclosing_parentheses(c->right));
    if (!n || constant_value(c->left)) return std::nullopt;
    std::string_view op = c->op;
    if (negated) {
        static constexpr std::pair<std::string_view, std::string_view> kOpposite[] = {
            {">=", "<"}, {">", "<="}, {"<=", ">"}, {"<", ">="}};
        std::string_view flipped;
        for (const auto& [from, to] : kOpposite)
            if (op == from) flipped = to;
        if (flipped.empty()) return std::nullopt;  // "not x == 3" is no one range
        op = flipped;
    }
    Range r{std::string(strip_enclosing_parentheses(c->left))};
    if (op == ">=") r.lo = *n;
    if (op == ">") r.lo = saturating_add(*n, 1);
    if (op == "<=") r.hi = *n;
    if (op == "<") r.hi = saturating_sub(*n, 1);
    if (op == "==") r.lo = r.hi = *n;
    if (op == "!=") return std::nullopt;
    return r;
}

// The tests of a condition joined by "&&", at any depth of parentheses.
void conjuncts(std::string_view condition, std::vector<std::string_view>& out) {
    condition = strip_enclosing_parentheses(condition);
    auto parts = split_top_level(condition, "&&");
    if (parts.size() == 1) {
        if (!condition.empty()) out.push_back(condition);
        return;
    }
    for (std::string_view part : parts) conjuncts(part, out);
}

// A range as a condition text, for the readable label of several tests.
std::string range_condition(const Range& r) {
    if (r.lo == r.hi) return r.quantity + " == " + std::to_string(r.lo);
    std::string out;
    if (r.lo != kNoBound) out = r.quantity + " >= " + std::to_string(r.lo);
    if (r.hi != kNoTop) out += (out.empty() ? "" : " && ") + r.quantity + " < " + std::to_string(r.hi + 1);
    return out;
}

// The refine count a quantity is ("" for this item's, else the slot), or nullopt.
std::optional<std::string_view> refined_slot(std::string_view quantity) {
    if (quantity == "getrefine()") return std::string_view();
    if (!quantity.starts_with("getequiprefinerycnt(") || !quantity.ends_with(")")) return std::nullopt;
    std::string_view slot = trim_white_space(quantity.substr(20, quantity.size() - 21));
    if (!slot.starts_with("EQI_") || slot.find_first_of("()+-*/ ") != std::string_view::npos)
        return std::nullopt;
    return slot;
}

// A base stat's range as the label names it ("Base Strength >= 90 and Base Strength < 100"); "" for
// another quantity, a stat outside the table, or one value.
std::string stat_range_label(const Range& r) {
    if (!r.quantity.starts_with("readparam(") || !r.quantity.ends_with(")")) return "";
    const std::string_view stat =
        stat_display_name(trim_white_space(std::string_view(r.quantity).substr(10, r.quantity.size() - 11)));
    if (stat == "Stat" || r.lo == r.hi) return "";
    std::string out = "[ ";
    if (r.lo != kNoBound) out += "Base " + std::string(stat) + " >= " + std::to_string(r.lo);
    if (r.lo != kNoBound && r.hi != kNoTop) out += " and ";
    if (r.hi != kNoTop) out += "Base " + std::string(stat) + " < " + std::to_string(r.hi + 1);
    return out + " ]";
}

// A refine count's range as the label names it ("+8 to +9", "< 8"); "" for another quantity.
std::string refine_range_label(const Range& r) {
    const auto slot = refined_slot(r.quantity);
    if (!slot) return "";
    const std::string whose = slot->empty() ? "" : slot_name(*slot) + " ";
    const std::int64_t lo = std::max<std::int64_t>(r.lo, 0);  // no refine count is below 0
    if (r.hi == kNoTop) return refine_label(lo, *slot);
    if (lo == r.hi) return fill_text(kRefineExactly, {whose, std::to_string(lo)});
    if (lo == 0) return fill_text(kRefineBelow, {whose, std::to_string(r.hi + 1)});
    return fill_text(kRefineBetween, {whose, std::to_string(lo), std::to_string(r.hi)});
}

// The label of one range: a stat's or a refine count's as named, any other as its condition reads.
std::string range_label(const Range& r) {
    if (std::string label = stat_range_label(r); !label.empty()) return label;
    if (std::string label = refine_range_label(r); !label.empty()) return label;
    return condition_label(range_condition(r));
}

struct ChainLabel {
    std::string text;    // "" for none
    bool never = false;  // the earlier branches take every case this one tests
};
const ChainLabel kNever{"", true};

bool same_quantity(const Range& a, const Range& b) {
    return without_blanks(a.quantity) == without_blanks(b.quantity);
}
// Two ranges of one quantity that no value is in both of.
bool disjoint(const Range& a, const Range& b) {
    return same_quantity(a, b) && (a.hi < b.lo || a.lo > b.hi);
}

// Whether the tests that hold around a chain leave the range no value.
bool ruled_out(const Range& r, const std::vector<std::string_view>& around) {
    return std::any_of(around.begin(), around.end(), [&r](std::string_view test) {
        auto a = range_of_test(test);
        return a && disjoint(*a, r);
    });
}

std::vector<std::string_view> conjuncts_of(const std::vector<std::string>& conditions) {
    std::vector<std::string_view> out;
    for (const std::string& condition : conditions) conjuncts(condition, out);
    return out;
}

// What one branch of a chain tests where its earlier branches do not hold: the ranges of its
// quantities, its tests that are no range (as written), and the conditions still to fail here
// (the earlier branches', and its own "not (a and b)" tests), each as its tests.
class ArmTests {
   public:
    explicit ArmTests(const std::vector<std::string_view>& own) : own_(own) {
        for (std::string_view part : own) {
            if (auto r = range_of_test(part)) {
                narrow(*r);
            } else if (part.starts_with("!(") && !part.starts_with("!=") &&
                       split_top_level(strip_enclosing_parentheses(part.substr(1)), "&&").size() > 1) {
                pending_.emplace_back();
                conjuncts(part.substr(1), pending_.back());
            } else {
                others_.emplace_back(part);
            }
        }
        own_negations_ = !pending_.empty();
    }

    bool own_negations() const { return own_negations_; }

    // Each earlier condition, less the tests this branch already makes, must fail here: one test left
    // is one more range (or test) of its own; several stay "not (...)". False when an earlier
    // condition holds wherever this branch does.
    bool take_earlier(const std::vector<std::string_view>& earlier) {
        for (std::string_view condition : earlier) {
            pending_.emplace_back();
            conjuncts(condition, pending_.back());
        }
        for (bool progress = true; progress && !pending_.empty();) {
            progress = false;
            for (size_t i = 0; i < pending_.size(); ++i) {
                auto left = open_tests(pending_[i]);
                if (left && left->empty()) return false;
                if (left && left->size() > 1) continue;  // perhaps after the others narrowed the ranges
                if (left) negate(left->front());
                pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
                progress = true;
                break;
            }
        }
        return true;
    }

    // Whether a range is left no value, by this branch's tests or by those around the chain; no
    // refine count is below 0.
    bool leaves_nothing(const std::vector<std::string_view>& around) const {
        return std::any_of(ranges_.begin(), ranges_.end(), [&around](const Range& r) {
            return r.empty() || ruled_out(r, around) || (r.hi < 0 && refined_slot(r.quantity));
        });
    }

    // The one range this branch is, when it is nothing else.
    const Range* only_range() const {
        return ranges_.size() == 1 && others_.empty() && pending_.empty() ? &ranges_.front() : nullptr;
    }

    // All of it as one condition text.
    std::string condition() const {
        std::string condition;
        auto add = [&condition](const std::string& test) {
            condition += (condition.empty() ? "" : " && ") + test;
        };
        for (const Range& r : ranges_) add(range_condition(r));
        for (const std::string& test : others_) add(test);
        for (const auto& tests : pending_) {
            std::string joined;
            for (std::string_view test : open_tests(tests).value_or(std::vector<std::string_view>{}))
                joined += (joined.empty() ? "" : " && ") + std::string(test);
            add("!(" + joined + ")");
        }
        return condition;
    }

   private:
    void narrow(const Range& r) {
        for (Range& known : ranges_) {
            if (!same_quantity(known, r)) continue;
            known.lo = std::max(known.lo, r.lo);
            known.hi = std::min(known.hi, r.hi);
            return;
        }
        ranges_.push_back(r);
    }

    void negate(std::string_view test) {
        const std::string negated = "!(" + std::string(test) + ")";
        if (auto r = range_of_test(negated)) {
            narrow(*r);
        } else {
            others_.push_back(negated);
        }
    }

    // The tests of an earlier condition still open here; nullopt when one of them fails here.
    std::optional<std::vector<std::string_view>> open_tests(
        const std::vector<std::string_view>& tests) const {
        std::vector<std::string_view> left;
        for (std::string_view test : tests) {
            auto r = range_of_test(test);
            bool implied = std::find(own_.begin(), own_.end(), test) != own_.end();
            for (const Range& known : ranges_) {
                if (!r || !same_quantity(known, *r)) continue;
                if (disjoint(known, *r)) return std::nullopt;
                if (known.lo >= r->lo && known.hi <= r->hi) implied = true;
            }
            if (!implied) left.push_back(test);
        }
        return left;
    }

    const std::vector<std::string_view>& own_;
    std::vector<Range> ranges_;
    std::vector<std::string> others_;
    std::vector<std::vector<std::string_view>> pending_;
    bool own_negations_ = false;
};

// The label of a branch that holds under `own` (none for an else) where none of `earlier` holds,
// so that no two branches of the chain read as both holding.
ChainLabel arm_guard(std::optional<std::string_view> own, const std::vector<std::string_view>& parts,
                     const std::vector<std::string_view>& earlier,
                     const std::vector<std::string_view>& around) {
    ArmTests tests(parts);
    if (!tests.take_earlier(earlier) || tests.leaves_nothing(around)) return kNever;
    if (const Range* r = tests.only_range()) return {range_label(*r)};
    // An else whose earlier branches leave no one range to name holds otherwise.
    if (!own) return {std::string(kOtherwise)};
    if (earlier.empty() && !tests.own_negations()) return {condition_label(*own)};
    return {"[ " + readable_condition(tests.condition()) + " ]"};
}

bool is_class_test(std::string_view condition) {
    return class_test(condition).has_value();
}

// The label of an if or else if branch: what it tests where no earlier branch of its chain holds.
ChainLabel branch_label(std::string_view own, const std::vector<std::string_view>& earlier,
                        const std::vector<std::string>& outer) {
    std::vector<std::string_view> parts;
    conjuncts(own, parts);
    // A test that the conditions around the chain rule out: the branch never holds.
    const std::vector<std::string_view> around = conjuncts_of(outer);
    for (std::string_view part : parts)
        if (auto r = range_of_test(part); r && ruled_out(*r, around)) return kNever;
    // Class tests of one chain name different classes: each branch's own label says all.
    if ((earlier.empty() && parts.size() <= 1) ||
        (is_class_test(own) && std::all_of(earlier.begin(), earlier.end(), is_class_test)))
        return {condition_label(own)};
    return arm_guard(own, parts, earlier, around);
}

// An else says the one range its chain leaves, else that it holds otherwise.
ChainLabel else_label(const std::vector<std::string_view>& earlier, const std::vector<std::string>& outer) {
    if (earlier.empty()) return {std::string(kOtherwise)};
    return arm_guard(std::nullopt, {}, earlier, conjuncts_of(outer));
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
        if (size_t paren = if_parenthesis(view, pos); paren < end) {
            chain_.clear();
            return conditional(paren, end, labels, depth);
        }
        if (size_t after = after_else(view, pos); after <= end) {
            size_t i = after;
            while (i < end && is_ascii_blank(text_[i])) ++i;
            // "else if": a branch of the same chain, holding where the earlier ones do not.
            if (size_t paren = if_parenthesis(view, i); paren < end)
                return conditional(paren, end, labels, depth);
            const std::vector<Guard> earlier = std::move(chain_);
            chain_.clear();
            ChainLabel label = spans_only_ ? ChainLabel{} : else_label(texts_of(earlier), outer_conditions());
            auto next = body(i, end, labels, std::move(label), depth, negations(earlier));
            chain_.clear();
            return next;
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
        if (!piece.empty() && never_ == 0) {
            if (spans_only_) {
                spans_.push_back({pos, stop, guards_});
            } else {
                out_.push_back({labels, std::string(piece)});
            }
        }
        chain_.clear();
        return semicolon == std::string_view::npos ? end : semicolon + 1;
    }

    std::optional<size_t> conditional(size_t paren, size_t end, std::vector<std::string>& labels,
                                      size_t depth) {
        auto close = matching_close(text_.substr(0, end), paren, '(', ')');
        if (!close) return std::nullopt;
        std::vector<Guard> earlier = std::move(chain_);
        const Guard guard{paren + 1, *close, false};
        ChainLabel label = spans_only_ ? ChainLabel{}
                                       : branch_label(text_.substr(guard.begin, guard.end - guard.begin),
                                                      texts_of(earlier), outer_conditions());
        std::vector<Guard> guards = negations(earlier);
        guards.push_back(guard);
        auto next = body(*close + 1, end, labels, std::move(label), depth, guards);
        chain_ = std::move(earlier);  // for an else if or else that follows
        chain_.push_back(guard);
        return next;
    }

    std::vector<std::string_view> texts_of(const std::vector<Guard>& guards) const {
        std::vector<std::string_view> texts;
        for (const Guard& g : guards) texts.push_back(text_.substr(g.begin, g.end - g.begin));
        return texts;
    }

    // The conditions that hold over the statement being read, an else branch's negated.
    std::vector<std::string> outer_conditions() const {
        std::vector<std::string> texts;
        for (const Guard& g : guards_) {
            std::string text(text_.substr(g.begin, g.end - g.begin));
            texts.push_back(g.negated ? "!(" + text + ")" : text);
        }
        return texts;
    }

    static std::vector<Guard> negations(std::vector<Guard> guards) {
        for (Guard& g : guards) g.negated = true;
        return guards;
    }

    // The body of a branch: a braced block or one statement, under one more label.
    std::optional<size_t> body(size_t pos, size_t end, std::vector<std::string>& labels, ChainLabel label,
                               size_t depth, const std::vector<Guard>& guards) {
        while (pos < end && is_ascii_blank(text_[pos])) ++pos;
        if (pos >= end) return end;
        labels.push_back(std::move(label.text));
        if (label.never) ++never_;
        guards_.insert(guards_.end(), guards.begin(), guards.end());
        std::optional<size_t> next;
        if (text_[pos] == '{') {
            auto close = matching_close(text_.substr(0, end), pos, '{', '}');
            if (close && block(pos + 1, *close, labels, depth + 1)) next = *close + 1;
        } else {
            next = statement(pos, end, labels, depth + 1);
        }
        labels.pop_back();
        if (label.never) --never_;
        guards_.resize(guards_.size() - guards.size());
        return next;
    }

    std::string_view text_;
    bool spans_only_;
    std::vector<ConditionedStatement> out_;
    std::vector<StatementSpan> spans_;
    std::vector<Guard> guards_;
    std::vector<Guard> chain_;  // the conditions of the if / else if chain read so far at this point
    size_t never_ = 0;          // inside a branch that never holds, no statement is kept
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
        // The same test again deeper in says nothing new.
        for (size_t j = i + 1; j < labels.size() && !weaker; ++j) weaker = labels[j] == labels[i];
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
