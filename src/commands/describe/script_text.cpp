#include "commands/describe/script_text.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <span>
#include <vector>

#include "commands/describe/conditions.hpp"
#include "commands/describe/frame.hpp"
#include "commands/describe/readable.hpp"

namespace tovik::describe {
namespace {

bool is_ascii_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Byte length of the `.@` variable name starting at `at` (".@" included); a trailing "$" (a text
// variable) belongs to the name.
size_t variable_name_length(std::string_view text, size_t at) {
    int32_t i = static_cast<int32_t>(at + 2);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    while (i < size) {
        int32_t next = i;
        UChar32 c = 0;
        U8_NEXT(bytes, next, size, c);
        bool name_char =
            c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!name_char && c >= 0x80) {
            int8_t type = u_charType(c);
            name_char = u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || type == U_DECIMAL_DIGIT_NUMBER ||
                        type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
        }
        if (!name_char) break;
        i = next;
    }
    if (i < size && text[static_cast<size_t>(i)] == '$') ++i;
    return static_cast<size_t>(i) - at;
}

// Whether a name at `at` begins a statement: only there can it be assigned to.
bool at_statement_start(std::string_view text, size_t at) {
    while (at > 0 && is_ascii_blank(text[at - 1])) --at;
    if (at == 0) return true;
    char before = text[at - 1];
    if (before == ';' || before == '{' || before == '}' || before == ')') return true;
    std::string_view head = text.substr(0, at);
    if (!head.ends_with("else")) return false;
    if (head.size() == 4) return true;
    char c = head[head.size() - 5];
    return !(c == '_' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
             (c >= 'A' && c <= 'Z'));
}

// Whether the text just before or after [at, at + length) is an operator that could bind to a part
// of what is put there.
bool next_to_operator(std::string_view text, size_t at, size_t length) {
    size_t before = at;
    while (before > 0 && is_ascii_blank(text[before - 1])) --before;
    size_t after = at + length;
    while (after < text.size() && is_ascii_blank(text[after])) ++after;
    bool op_before =
        before > 0 && std::string_view("+-*/%!&|<>=").find(text[before - 1]) != std::string_view::npos;
    bool op_after =
        after < text.size() && std::string_view("+-*/%&|<>=?").find(text[after]) != std::string_view::npos;
    return op_before || op_after;
}

struct Occurrence {
    size_t at;
    size_t length;
};

struct Assignment {
    std::string name;
    size_t at;           // start of the name
    size_t value_begin;  // just after "="
    size_t semicolon;    // the ";" that ends it
    // "+=", "-=" and the like: applied to the value the name had before.
    bool compound;
    char op;  // the operator of a compound assignment
};

// The index just after the assignment sign ("=", or an operator and "=") that follows a name, or npos.
size_t after_assignment_sign(std::string_view text, size_t at, bool& compound) {
    compound = at < text.size() && std::string_view("+-*/%").find(text[at]) != std::string_view::npos;
    size_t sign = compound ? at + 1 : at;
    if (sign >= text.size() || text[sign] != '=') return std::string_view::npos;
    if (sign + 1 < text.size() && text[sign + 1] == '=') return std::string_view::npos;
    return sign + 1;
}

struct VariableScan {
    std::vector<Occurrence> names;  // every `.@` name outside strings, in text order
    std::vector<Assignment> assignments;
};

VariableScan scan_variables(std::string_view text) {
    VariableScan scan;
    // Uses inside strings count too (the inner script of an auto-bonus names the outer variables);
    // assignments do not.
    size_t string_end = 0;
    for (size_t i = 0; i < text.size();) {
        if (i >= string_end && text[i] == '"') string_end = skip_string(text, i);
        if (text[i] != '.' || i + 1 >= text.size() || text[i + 1] != '@') {
            ++i;
            continue;
        }
        size_t length = variable_name_length(text, i);
        size_t after = i + length;
        while (after < text.size() && is_ascii_blank(text[after])) ++after;
        bool compound = false;
        if (i < string_end) {
            // An assignment inside a string belongs to that inner script.
            if (after_assignment_sign(text, after, compound) == std::string_view::npos)
                scan.names.push_back({i, length});
            i += length;
            continue;
        }
        scan.names.push_back({i, length});
        size_t value = at_statement_start(text, i) ? after_assignment_sign(text, after, compound)
                                                   : std::string_view::npos;
        if (value != std::string_view::npos) {
            size_t semicolon = find_outside_strings(text, value, ';');
            if (semicolon != std::string_view::npos) {
                scan.assignments.push_back({std::string(text.substr(i, length)), i, value, semicolon,
                                            compound, compound ? text[after] : '='});
            }
        }
        i += length;
    }
    return scan;
}

// Substituted values never grow past this: a chain of self-referencing assignments doubles each time.
constexpr size_t kMaxValueSize = size_t{16} * 1024;
constexpr size_t kMaxTextSize = size_t{1024} * 1024;
// Beyond this many values of one name under different conditions, a use takes the last assignment.
constexpr size_t kMaxAlternatives = 6;

// One value a name may hold at a use, and the conditions (beyond the use's own) it holds under.
struct Alternative {
    std::vector<std::string> guard;  // condition texts, an else branch's as "!(condition)"
    std::string value;
    bool unset = false;  // never assigned: rAthena reads 0
};

// a OP b, computed when both are numbers.
std::string combine(const std::string& a, char op, const std::string& b) {
    std::string text = grouped(a) + op + grouped(b);
    if (auto n = constant_value(text)) return std::to_string(*n);
    return text;
}

// "x >= 7" and "x >= 9" over one value: the higher bound alone tells it.
void drop_weaker_bounds(std::vector<std::string>& guard) {
    auto bound = [](const std::string& test) -> std::optional<std::pair<std::string, std::int64_t>> {
        auto c = read_comparison(test);
        if (!c || (c->op != ">=" && c->op != ">")) return std::nullopt;
        auto n = parse_whole_number(c->right);
        if (!n) return std::nullopt;
        return std::pair{std::string(c->left), c->op == ">" ? saturating_add(*n, 1) : *n};
    };
    for (size_t i = 0; i < guard.size(); ++i) {
        auto a = bound(guard[i]);
        if (!a) continue;
        for (size_t j = 0; j < guard.size(); ++j) {
            auto b = j == i ? std::nullopt : bound(guard[j]);
            if (!b || b->first != a->first || b->second < a->second || (b->second == a->second && j > i))
                continue;
            guard.erase(guard.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            break;
        }
    }
}

// A test and whether it stands negated: "!(x)" is x, negated.
std::pair<std::string_view, bool> test_and_sign(std::string_view test) {
    if (test.starts_with("!(") && matching_close(test, 1, '(', ')') == test.size() - 1)
        return {test.substr(2, test.size() - 3), true};
    return {test, false};
}

// Beyond this many tests the cases are not counted: the value otherwise stays.
constexpr size_t kMaxCoverTests = 10;

// Whether the conditions of the values leave no case out, as the branches of a chain that ends in an
// else do: every way its tests may come out meets the conditions of one value.
bool cover_every_case(std::span<const Alternative> alts) {
    std::vector<std::string_view> tests;
    for (const Alternative& alt : alts)
        for (const std::string& g : alt.guard)
            if (auto t = test_and_sign(g).first; std::find(tests.begin(), tests.end(), t) == tests.end())
                tests.push_back(t);
    if (tests.empty() || tests.size() > kMaxCoverTests) return false;
    for (size_t truth = 0; truth < (size_t{1} << tests.size()); ++truth) {
        const bool met = std::any_of(alts.begin(), alts.end(), [&](const Alternative& alt) {
            return !alt.guard.empty() &&
                   std::all_of(alt.guard.begin(), alt.guard.end(), [&](const std::string& g) {
                       auto [t, negated] = test_and_sign(g);
                       const size_t i =
                           static_cast<size_t>(std::find(tests.begin(), tests.end(), t) - tests.begin());
                       return (((truth >> i) & 1) != 0) != negated;
                   });
        });
        if (!met) return false;
    }
    return true;
}

class Substitution {
   public:
    explicit Substitution(std::string_view text) : text_(text), scan_(scan_variables(text)) {
        for (size_t k = 0; k < scan_.assignments.size(); ++k) {
            if (!scan_.assignments[k].compound) by_name_[scan_.assignments[k].name].push_back(k);
            all_by_name_[scan_.assignments[k].name].push_back(k);
            assignment_at_[scan_.assignments[k].at] = k;
        }
        if (!scan_.assignments.empty()) spans_ = statement_spans(text);
        guard_texts_.reserve(spans_.size());
        for (const StatementSpan& span : spans_) {
            std::vector<std::string> texts;
            for (const Guard& g : span.guards) texts.push_back(guard_text(g));
            guard_texts_.push_back(std::move(texts));
        }
        values_.clear();  // values read before the conditions were known
        ready_ = true;
    }

    // Statement by statement; a statement whose variable holds different values under conditions
    // becomes an if / else if / else over those values, so that each line carries its condition.
    std::string run() {
        std::string out;
        size_t copied = 0;
        for (const StatementSpan& span : spans_) {
            if (span.begin < copied) continue;
            out += substitute(copied, span.begin, true);
            out += statement_text(span);
            copied = span.end;
            if (out.size() > kMaxTextSize) break;
        }
        out += substitute(copied, text_.size(), true);
        return out;
    }

   private:
    // A condition's variables take the values they hold where the condition stands, not where the
    // statement under it does: an else branch may set them anew.
    std::string guard_text(const Guard& guard) {
        std::string text(trim_white_space(substitute(guard.begin, guard.end, false)));
        return guard.negated ? "!(" + text + ")" : text;
    }

    // The index of the statement that holds `at`, or npos.
    size_t span_at(size_t at) const {
        auto it = std::upper_bound(spans_.begin(), spans_.end(), at,
                                   [](size_t pos, const StatementSpan& span) { return pos < span.begin; });
        if (it == spans_.begin()) return std::string_view::npos;
        --it;
        return at < it->end ? static_cast<size_t>(it - spans_.begin()) : std::string_view::npos;
    }

    // The conditions over `at` that are not over `use` as well.
    std::vector<std::string> extra_guard(size_t at, const std::vector<std::string>& use) {
        std::vector<std::string> guard;
        if (size_t span = span_at(at); span != std::string_view::npos) guard = guard_texts_[span];
        size_t common = 0;
        while (common < guard.size() && common < use.size() && guard[common] == use[common]) ++common;
        guard.erase(guard.begin(), guard.begin() + static_cast<std::ptrdiff_t>(common));
        return guard;
    }

    // The values `name` may hold at a use at `at` in a statement under `use`, most particular first and
    // the one without further conditions last; nullopt when no assignment comes before the use or the
    // values grow past counting.
    std::optional<std::vector<Alternative>> alternatives(const std::string& name, size_t at,
                                                         const std::vector<std::string>& use) {
        past_counting_ = false;
        auto it = all_by_name_.find(name);
        if (it == all_by_name_.end()) return std::nullopt;
        std::vector<Alternative> alts;
        for (size_t k : it->second) {
            const Assignment& a = scan_.assignments[k];
            if (a.semicolon >= at) break;
            std::vector<std::string> guard = extra_guard(a.at, use);
            const std::string value = value_of(k);
            if (alts.empty()) alts.push_back({{}, "0", true});
            std::vector<Alternative> changed;
            if (a.compound) {
                for (const Alternative& old : alts) {
                    Alternative next{old.guard, combine(old.value, a.op, value)};
                    for (const std::string& g : guard)
                        if (std::find(next.guard.begin(), next.guard.end(), g) == next.guard.end())
                            next.guard.push_back(g);
                    drop_weaker_bounds(next.guard);
                    changed.push_back(std::move(next));
                }
            } else {
                changed.push_back({guard, value});
            }
            if (!guard.empty()) changed.insert(changed.end(), alts.begin(), alts.end());
            // The first value under a set of conditions hides later ones under the same.
            alts.clear();
            for (Alternative& alt : changed) {
                bool seen = false;
                for (const Alternative& kept : alts) seen = seen || kept.guard == alt.guard;
                if (!seen) alts.push_back(std::move(alt));
            }
            if (alts.size() > kMaxAlternatives) {
                past_counting_ = true;
                return std::nullopt;
            }
        }
        if (alts.empty()) return std::nullopt;
        // The value from before (or unset) is never left when the conditional ones take every case.
        if (alts.size() > 1 && alts.back().guard.empty() &&
            cover_every_case(std::span(alts).first(alts.size() - 1)))
            alts.pop_back();
        return alts;
    }

    std::string statement_text(const StatementSpan& span) {
        const std::vector<std::string>& use = guard_texts_[static_cast<size_t>(&span - spans_.data())];
        for (const Occurrence& name : scan_.names) {
            if (name.at < span.begin || name.at >= span.end || assignment_at_.count(name.at)) continue;
            std::string variable(text_.substr(name.at, name.length));
            auto alts = alternatives(variable, name.at, use);
            if (!alts || alts->size() < 2 || forced_.count(variable) || forced_.size() >= 2) continue;
            std::string out = "{ ";
            for (size_t i = 0; i < alts->size(); ++i) {
                const Alternative& alt = (*alts)[i];
                forced_[variable] = alt.value;
                std::string branch = statement_text(span);
                forced_.erase(variable);
                if (alt.guard.empty()) {
                    // A name never set adds nothing; its bonus of 0 is no line of its own.
                    if (alt.unset &&
                        zero_bonus(text_.substr(span.begin, span.end - span.begin), variable, branch))
                        break;
                    out += i == 0 ? branch + "; " : "else { " + branch + "; } ";
                    break;
                }
                std::string condition;
                for (const std::string& g : alt.guard)
                    condition +=
                        (condition.empty() ? "" : " && ") + (alt.guard.size() > 1 ? "(" + g + ")" : g);
                out += (i == 0 ? "if (" : "else if (") + substitute_text(condition, span.begin) + ") { " +
                       branch + "; } ";
            }
            return out + "}";
        }
        use_ = use;
        std::string out = substitute(span.begin, span.end, true);
        use_.clear();
        return out;
    }

    // A condition text read where the statement stands.
    std::string substitute_text(const std::string& condition, size_t at) {
        Substitution inner(condition);
        std::string out;
        size_t copied = 0;
        for (const Occurrence& name : inner.scan_.names) {
            auto k = assignment_for(std::string(condition.substr(name.at, name.length)), at, false);
            if (!k) continue;
            const std::string& value = value_of(*k);
            out.append(condition, copied, name.at - copied);
            out += next_to_operator(condition, name.at, name.length) && !is_single_term(value)
                       ? "(" + value + ")"
                       : value;
            copied = name.at + name.length;
        }
        out.append(condition, copied);
        return out;
    }

    // Whether the bonus, with `variable` unset (0), adds nothing: an argument that held the variable
    // reads 0. The other arguments (a skill level, a cast flag 0) say nothing about it.
    static bool zero_bonus(std::string_view original, std::string_view variable, std::string_view statement) {
        original = trim_white_space(original);
        statement = trim_white_space(statement);
        if (!statement.starts_with("bonus")) return false;
        const auto written = split_top_level(original, ",");
        const auto branch = split_top_level(statement, ",");
        if (written.size() != branch.size()) return false;
        for (size_t i = 1; i < written.size(); ++i) {
            if (!holds_name(written[i], variable)) continue;
            auto n = constant_value(branch[i]);
            if (n && *n == 0) return true;
        }
        return false;
    }

    static bool holds_name(std::string_view text, std::string_view name) {
        for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
            const size_t after = at + name.size();
            if (after == text.size() ||
                !(std::isalnum(static_cast<unsigned char>(text[after])) || text[after] == '_'))
                return true;
        }
        return false;
    }

    // The assignment a use at `at` takes: the last one that ends before it; for uses in statements
    // (not in assigned values) else the first one after it.
    std::optional<size_t> assignment_for(const std::string& name, size_t at, bool may_look_ahead) const {
        auto it = by_name_.find(name);
        if (it == by_name_.end()) return std::nullopt;
        std::optional<size_t> found;
        for (size_t k : it->second) {
            const Assignment& a = scan_.assignments[k];
            if (a.semicolon < at) found = k;
            if (a.at > at) return found || !may_look_ahead ? found : std::optional<size_t>(k);
        }
        return found;
    }

    // Whether `name` holds values under conditions at `at` that the statement there does not test.
    bool conditional_at(const std::string& name, size_t at) {
        const size_t span = span_at(at);
        const std::vector<std::string> none;
        auto alts = alternatives(name, at, span == std::string_view::npos ? none : guard_texts_[span]);
        return past_counting_ || (alts && alts->size() > 1);
    }

    const std::string& value_of(size_t k) {
        auto it = values_.find(k);
        if (it != values_.end()) return it->second;
        const Assignment& a = scan_.assignments[k];
        std::string value(trim_white_space(substitute(a.value_begin, a.semicolon, false)));
        return values_.emplace(k, std::move(value)).first->second;
    }

    std::string substitute(size_t begin, size_t end, bool in_statements) {
        std::string out;
        size_t copied = begin;
        for (const Occurrence& name : scan_.names) {
            if (name.at < begin || name.at >= end || name.at < copied) continue;
            auto assignment = assignment_at_.find(name.at);
            if (assignment != assignment_at_.end() && in_statements) {
                // The assignment leaves only its ";" (an empty statement).
                out.append(text_.substr(copied, name.at - copied));
                copied = scan_.assignments[assignment->second].semicolon;
                continue;
            }
            const std::string variable(text_.substr(name.at, name.length));
            std::string value;
            if (auto forced = forced_.find(variable); forced != forced_.end()) {
                value = forced->second;
            } else if (auto alts = in_statements ? alternatives(variable, name.at, use_) : std::nullopt;
                       alts && alts->size() == 1 && !alts->front().unset) {
                // Compound assignments over one value, all unconditional.
                value = alts->front().value;
            } else if ((in_statements && (past_counting_ || (alts && alts->size() > 1))) ||
                       (!in_statements && ready_ && conditional_at(variable, name.at))) {
                // Values under conditions this statement (or assigned value) does not branch on: any
                // one of them would be wrong in the other cases, so the name stays as written.
                continue;
            } else {
                auto k = assignment_for(variable, name.at, in_statements);
                if (!k) continue;
                value = value_of(*k);
            }
            if (out.size() + value.size() > (in_statements ? kMaxTextSize : kMaxValueSize)) continue;
            out.append(text_.substr(copied, name.at - copied));
            // "a+b" used in ".@x/2" stays one operand: "(a+b)/2".
            if (next_to_operator(text_, name.at, name.length) && !is_single_term(value)) {
                out += '(' + value + ')';
            } else {
                out += value;
            }
            copied = name.at + name.length;
        }
        out.append(text_.substr(copied, end - copied));
        return out;
    }

    std::string_view text_;
    VariableScan scan_;
    std::map<std::string, std::vector<size_t>> by_name_;
    std::map<std::string, std::vector<size_t>> all_by_name_;
    std::vector<StatementSpan> spans_;
    std::vector<std::vector<std::string>> guard_texts_;  // of each span, as guard_text gives them
    std::map<std::string, std::string> forced_;
    bool past_counting_ = false;    // the last alternatives() gave up: too many values
    bool ready_ = false;            // the conditions over every statement are known
    std::vector<std::string> use_;  // the conditions over the statement being substituted
    std::map<size_t, size_t> assignment_at_;
    std::map<size_t, std::string> values_;
};

}  // namespace

size_t skip_string(std::string_view text, size_t quote) {
    for (size_t i = quote + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

size_t find_outside_strings(std::string_view text, size_t from, char wanted) {
    for (size_t i = from; i < text.size();) {
        if (text[i] == wanted) return i;
        i = text[i] == '"' ? skip_string(text, i) : i + 1;
    }
    return std::string_view::npos;
}

std::optional<size_t> matching_close(std::string_view text, size_t open, char open_char, char close_char) {
    size_t depth = 0;
    for (size_t i = open; i < text.size();) {
        char c = text[i];
        if (c == '"') {
            i = skip_string(text, i);
            continue;
        }
        if (c == open_char) ++depth;
        if (c == close_char && --depth == 0) return i;
        ++i;
    }
    return std::nullopt;
}

std::string strip_comments(std::string_view script) {
    // Every script of a run passes here: the bytes that are none of a string's, a comment's or a
    // line end's are told by one look-up each and copied a run at a time.
    static constexpr std::array<bool, 256> kSpecial = [] {
        std::array<bool, 256> special{};
        for (unsigned char c : {'"', '/', '\r', '\n'}) special[c] = true;
        return special;
    }();
    std::string out;
    out.reserve(script.size());
    for (size_t i = 0; i < script.size();) {
        size_t plain = i;
        while (plain < script.size() && !kSpecial[static_cast<unsigned char>(script[plain])]) ++plain;
        out.append(script, i, plain - i);
        i = plain;
        if (i == script.size()) break;
        char c = script[i];
        if (c == '"') {
            size_t end = skip_string(script, i);
            for (size_t k = i; k < end; ++k) {
                char s = script[k];
                if (s == '\r' && k + 1 < end && script[k + 1] == '\n') continue;
                out += (s == '\n' || s == '\r') ? ' ' : s;
            }
            i = end;
        } else if (script.compare(i, 2, "//") == 0) {
            size_t line_end = script.find('\n', i);
            i = line_end == std::string_view::npos ? script.size() : line_end;
        } else if (script.compare(i, 2, "/*") == 0) {
            size_t close = script.find("*/", i + 2);
            i = close == std::string_view::npos ? script.size() : close + 2;
            out += ' ';
        } else if (c == '\r' && i + 1 < script.size() && script[i + 1] == '\n') {
            out += ' ';
            i += 2;
        } else {
            out += (c == '\n' || c == '\r') ? ' ' : c;
            ++i;
        }
    }
    return out;
}

std::string_view outer_block_body(std::string_view script) {
    std::string_view trimmed = trim_white_space(script);
    if (!trimmed.starts_with('{')) return script;
    auto close = matching_close(trimmed, 0, '{', '}');
    if (!close) return script;
    return trimmed.substr(1, *close - 1);
}

std::string substitute_variables(std::string_view text) {
    return Substitution(text).run();
}

}  // namespace tovik::describe
