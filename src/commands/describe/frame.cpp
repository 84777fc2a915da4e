/*
 * Reads and clamps script numbers, tidies expressions for display and merges bonus lines into
 * sentences. element_tag_line and critical_tag_line pack one bonus into a NUL-delimited line; such
 * lines travel among ordinary ones until merge_tagged_lines unpacks them, groups those with equal
 * keys and writes one sentence per group. Writers and readers must agree on the order and count of
 * fields, since a line with a wrong count passes through as plain text. The functions share
 * constants but no changing state.
 */
#include "commands/describe/frame.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "commands/describe/names.hpp"
#include "commands/describe/sentence_text.hpp"

namespace tovik::describe {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Words split at runs of white space, joined with one blank.
std::string fold_white_space(std::string_view text) {
    std::string out;
    size_t i = 0;
    size_t word_start = 0;
    bool in_word = false;
    // The blank goes in only once out holds a word, so white space at either end leaves nothing: "
    // a \t b " gives "a b".
    auto end_word = [&](size_t end) {
        if (!out.empty()) out += ' ';
        out.append(text.substr(word_start, end - word_start));
    };
    while (static_cast<size_t>(i) < text.size()) {
        size_t at = i;
        UChar32 c = next_code_point(text, i);
        // A negative c marks invalid bytes; they count as part of a word and are copied through.
        bool blank = c >= 0 && is_white_space(static_cast<char32_t>(c));
        if (blank && in_word) end_word(static_cast<size_t>(at));
        if (!blank && !in_word) word_start = static_cast<size_t>(at);
        in_word = !blank;
    }
    // A word that reaches the end of the text has no blank after it to close it.
    if (in_word) end_word(text.size());
    return out;
}

// Tag lines: NUL, the tag word, then each field followed by NUL. NUL never occurs inside a field,
// so the fields come back exactly as they went in, ":" and all.
constexpr char kNul = '\0';
// The lengths are spelled out because a view built from the bare literal would stop at its leading
// NUL and be empty; they must change along with the tag words.
constexpr std::string_view kElementTag{"\0ELE\0", 5};
constexpr std::string_view kCriticalTag{"\0CRIT\0", 6};

void append_field(std::string& line, std::string_view field) {
    for (char c : field) {
        if (c != kNul) line += c;
    }
    // Written for an empty field too, so that it still counts as a field when the line is read
    // back.
    line += kNul;
}

// Splits a tag line into its fields, or gives nullopt if the tag or the number of fields differs.
// The fields are views into the line, so a caller that keeps them must copy them.
std::optional<std::vector<std::string_view>> tag_fields(std::string_view line, std::string_view tag,
                                                        size_t count) {
    // The closing NUL is required here so that every find in the loop succeeds; without one, end
    // would be npos, end + 1 would wrap to 0 and the loop would never advance.
    if (!line.starts_with(tag) || !line.ends_with(kNul)) return std::nullopt;
    line.remove_prefix(tag.size());
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        size_t end = line.find(kNul);
        fields.push_back(line.substr(0, end));
        line.remove_prefix(end + 1);
    }
    if (fields.size() != count) return std::nullopt;
    return fields;
}

// Joins names as prose: "A", "A and B", "A, B and C". An empty list gives an empty string, and
// duplicates stay.
std::string name_list(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

// The names gathered under one key in line order, and whether their sentence has been written yet.
struct Group {
    std::vector<std::string> names;
    bool emitted = false;
};

// One pass: lines whose fields a tag gives join the group of their key; the first line of a group
// becomes its sentence, later ones are dropped.
template <typename Fields, typename Sentence>
std::vector<std::string> merge_pass(const std::vector<std::string>& lines, Fields fields, Sentence sentence) {
    // All names are collected before anything is written, because the sentence stands at the
    // group's first line but also needs the names from later lines.
    std::map<std::vector<std::string>, Group> groups;
    for (const std::string& line : lines) {
        if (auto f = fields(line)) groups[f->first].names.push_back(f->second);
    }
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        auto f = fields(line);
        if (!f) {
            out.push_back(line);
            continue;
        }
        Group& group = groups[f->first];
        if (group.emitted) continue;
        group.emitted = true;
        out.push_back(sentence(f->first, group.names));
    }
    return out;
}

using KeyAndName = std::optional<std::pair<std::vector<std::string>, std::string>>;

// Key: the value; name: the race. Values are compared as text, so "5" and "+5" form two groups.
KeyAndName critical_fields(std::string_view line) {
    auto f = tag_fields(line, kCriticalTag, 2);
    if (!f) return std::nullopt;
    return std::pair{std::vector<std::string>{std::string((*f)[0])}, std::string((*f)[1])};
}

// Key: kind and value; name: the element. Only lines equal in both share a sentence.
KeyAndName element_fields(std::string_view line) {
    auto f = tag_fields(line, kElementTag, 3);
    if (!f) return std::nullopt;
    return std::pair{std::vector<std::string>{std::string((*f)[0]), std::string((*f)[1])},
                     std::string((*f)[2])};
}

// A whole number from 1 up gets a plus sign, so "5" for two races A and B reads "CRIT vs A and B
// +5"; zero, negative numbers and expressions are shown as written.
std::string critical_sentence(const std::vector<std::string>& key, const std::vector<std::string>& races) {
    const std::string& value = key[0];
    auto number = parse_whole_number(value);
    std::string shown = number && *number >= 1 ? "+" + std::to_string(*number) : value;
    return "CRIT vs " + name_list(races) + " " + shown;
}

// The sign of the value picks the sentence. For kind "sub", "20%" promises a 20% resistance, while
// "-20%" tells of receiving 20% more damage, with the minus dropped because the wording carries
// it. An expression that is no whole number takes the positive wording and is shown unchanged.
std::string element_sentence(const std::vector<std::string>& key, const std::vector<std::string>& elements) {
    const std::string& kind = key[0];
    const std::string& value = key[1];
    std::vector<std::string> colored;
    for (const std::string& element : elements) colored.push_back(colored_element_name(element));
    std::string names = name_list(colored);
    std::string_view digits = value;
    while (digits.ends_with('%')) digits.remove_suffix(1);
    auto number = parse_whole_number(digits);
    bool negative = number && *number < 0;
    std::string shown = negative ? std::to_string(magnitude(*number)) + "%" : value;
    // Kind, then the sentence for a value of 0 or more and the one for a negative value, and whether
    // the names come before the value (the added damage) or after it.
    struct KindSentences {
        std::string_view kind, positive, negative;
        bool names_first = false;
    };
    static constexpr KindSentences kSentences[] = {
        {"sub", "Add a {} resistance against {} Property attacks.",
         "Receive {} more damage from {} Property attacks."},
        {"magsub", "Add a {} magical resistance against {} Property attacks.",
         "Receive {} more magical damage from {} Property attacks."},
        // rAthena: the enemy's own element, and physical damage only.
        {"subdef", "Add a {} physical resistance against {} Property enemies.",
         "Receive {} more physical damage from {} Property enemies."},
        {"magsubdef", "Add a {} magical resistance against {} Property enemies.",
         "Receive {} more magical damage from {} Property enemies."},
        // rAthena: added damage against an element is physical damage only.
        {"add", "Increase physical damage on {} Property enemies by {}.",
         "Decrease physical damage on {} Property enemies by {}.", true},
        {"magadd", "Increase magical damage on {} Property enemies by {}.",
         "Decrease magical damage on {} Property enemies by {}.", true},
    };
    // The arguments must follow the order of the blanks in the sentence, which names_first records
    // for each row.
    auto say = [&](const KindSentences& row, std::string_view line) {
        return row.names_first ? fill_text(line, {names, shown}) : fill_text(line, {shown, names});
    };
    for (const KindSentences& row : kSentences)
        if (kind == row.kind) return say(row, negative ? row.negative : row.positive);
    // Every tag is written with one of the kinds above; any other reads as added magical damage.
    const KindSentences& magadd = kSentences[std::size(kSentences) - 1];
    return say(magadd, magadd.positive);
}

}  // namespace

std::string lower_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t run_start = 0;
    // Valid runs go through the Unicode mapping; invalid bytes are copied as they are.
    auto flush = [&](size_t end) {
        std::string_view run = text.substr(run_start, end - run_start);
        bool ascii = true;
        for (char c : run) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // A pure ASCII run, the empty one included, is mapped byte by byte and needs no conversion
        // to UTF-16 and back.
        if (ascii) {
            for (char c : run) out += ascii_lower(c);
        } else {
            // The root locale keeps the result independent of the host's settings; under a Turkish
            // locale, for instance, "I" would become a dotless i and table lookups would miss.
            icu::UnicodeString::fromUTF8(icu::StringPiece(run.data(), static_cast<int32_t>(run.size())))
                .toLower(icu::Locale::getRoot())
                .toUTF8String(out);
        }
    };
    size_t i = 0;
    while (static_cast<size_t>(i) < text.size()) {
        size_t at = i;
        if (next_code_point(text, i) < 0) {
            // The valid text before the bad bytes must be written first to keep the order; the
            // next run then starts right behind them.
            flush(static_cast<size_t>(at));
            out.append(text.substr(static_cast<size_t>(at), static_cast<size_t>(i - at)));
            run_start = static_cast<size_t>(i);
        }
    }
    flush(text.size());
    return out;
}

// Gives nullopt for empty text, a lone sign, a second sign, any other character (blanks included)
// or a number out of range. Leading zeros are accepted.
std::optional<std::int64_t> parse_whole_number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulated as a negative number, whose range holds the most negative value.
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        int digit = c - '0';
        // Tests before multiplying, as signed overflow is undefined. The division rounds toward
        // zero: with value at -922337203685477580, a digit of 8 still fits and gives kMin, while a
        // 9 moves the limit to -922337203685477579 and is refused.
        if (value < (kMin + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // 9223372036854775808 fits only with a minus sign, and negating kMin would overflow.
        if (value == kMin) return std::nullopt;
        value = -value;
    }
    return value;
}

// A sum overflows only when both operands have the same sign, so the sign of b alone tells which
// end was passed.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? kMax : kMin;
    return out;
}

// Subtracting a negative b can only overflow upward, a positive b only downward; 0 - kMin gives
// kMax.
std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out)) return b < 0 ? kMax : kMin;
    return out;
}

// Neither operand is 0 when a product overflows, so comparing the signs gives the true direction:
// kMin * -1 clamps to kMax.
std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? kMin : kMax;
    return out;
}

// Negates in unsigned arithmetic, where wrapping is defined: -5 gives 5, and kMin gives
// 9223372036854775808, which only the unsigned result type can hold.
std::uint64_t magnitude(std::int64_t value) {
    return value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
}

std::string expression_display_text(std::string_view expression) {
    static constexpr std::pair<std::string_view, std::string_view> kSteps[] = {
        {"BaseLevel", "Base Level"},
        {"JobLevel", "Job Level"},
        {"getrefine()", "Refine Rate"},
        {"getequiprefinerycnt(EQI_HEAD_TOP)", "Refine Rate"},
        {"getequiprefinerycnt(EQI_HAND_R)", "Refine Rate"},
        {"getequiprefinerycnt(EQI_HAND_L)", "Refine Rate"},
        {"getequiprefinerycnt(EQI_ARMOR)", "Refine Rate"},
        {"getequiprefinerycnt(EQI_SHOES)", "Refine Rate"},
        {"getequiprefinerycnt(EQI_GARMENT)", "Refine Rate"},
        {"*", " * "},
        {"/", " / "},
    };
    std::string text(expression);
    for (const auto& [from, to] : kSteps) text = replace_all(std::move(text), from, to);
    // The operators were given blanks on both sides even where the script already had some, so
    // "getrefine() * 2" holds double blanks until this folds them.
    return fold_white_space(text);
}

std::string element_tag_line(ElementTagKind kind, std::string_view value_text,
                             std::string_view element_name) {
    // Indexed by the enum's value, so the order must match ElementTagKind, and each word must
    // match a kind in element_sentence.
    static constexpr std::string_view kKinds[] = {"sub", "magsub", "add", "magadd", "subdef", "magsubdef"};
    std::string line(kElementTag);
    append_field(line, kKinds[static_cast<int>(kind)]);
    append_field(line, value_text);
    append_field(line, element_name);
    return line;
}

// The value comes before the race, as critical_fields reads them back.
std::string critical_tag_line(std::string_view value, std::string_view race_name) {
    std::string line(kCriticalTag);
    append_field(line, value);
    append_field(line, race_name);
    return line;
}

// The critical pass runs first and leaves element lines alone, since their tag differs. Its
// sentences start with "CRIT" rather than NUL, so the element pass lets them through in turn.
std::vector<std::string> merge_tagged_lines(const std::vector<std::string>& lines) {
    return merge_pass(merge_pass(lines, critical_fields, critical_sentence), element_fields,
                      element_sentence);
}

}  // namespace tovik::describe
