/*
 * Turns the names and values of script statements into display text by looking them up in named
 * tables. Each lookup function builds its map on its first call and keeps it in a function-level
 * static, so later calls only read it. Bonus names go through canonical_bonus_name first, because
 * the label and percent lookups match case exactly. A name without a row comes back as given, as
 * nullopt or as a fixed fallback, depending on the function.
 */
#include "commands/describe/names.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "commands/describe/frame.hpp"
#include "commands/describe/tables.hpp"

namespace tovik::describe {
namespace {

using NameMap = std::unordered_map<std::string_view, std::string_view>;
using NameSet = std::unordered_set<std::string_view>;

// Column 0 onto column 1 of a table; the first row of a key wins.
NameMap name_map(std::string_view table) {
    // The map holds views, so the text of the table must live as long as the map, which for the
    // static maps below means until the program ends. Rows with fewer than two columns are
    // skipped.
    NameMap map;
    for (const TableRow& row : table_rows(table)) {
        if (row.size() >= 2) map.emplace(row[0], row[1]);
    }
    return map;
}

NameSet name_set(std::string_view table) {
    NameSet set;
    // Reads the first column unchecked, so every row must have at least one.
    for (const TableRow& row : table_rows(table)) set.insert(row[0]);
    return set;
}

// Returns a copy, so the result does not depend on the lifetime of key.
std::string lookup_or_input(const NameMap& map, std::string_view key) {
    auto it = map.find(key);
    return std::string(it == map.end() ? key : it->second);
}

// Game constants by name: rAthena reads script constants without regard to case ("Size_ALL"), so a
// name that matches no row exactly is looked up in lower case.
class ConstantNames {
   public:
    explicit ConstantNames(std::string_view table) : exact_(name_map(table)) {
        // The lower-case keys are new strings that no table holds, which is why this map owns its
        // text while exact_ keeps views.
        for (const auto& [key, name] : exact_) lower_.emplace(lower_case(key), name);
    }
    std::string lookup(std::string_view key) const {
        // The exact spelling goes first, so keys that differ only in case keep their own names.
        if (auto it = exact_.find(key); it != exact_.end()) return std::string(it->second);
        if (auto it = lower_.find(lower_case(key)); it != lower_.end()) return it->second;
        return std::string(key);
    }

   private:
    NameMap exact_;
    std::unordered_map<std::string, std::string> lower_;
};

// A value as trimmed text, with its number if it is a whole one; no number means an expression to
// be shown as written. The text is a view into the caller's value and must not outlive it.
struct ValueNumber {
    std::string_view trimmed;
    std::optional<std::int64_t> number;
};

ValueNumber read_value(std::string_view value) {
    std::string_view trimmed = trim_white_space(value);
    return {trimmed, parse_whole_number(trimmed)};
}

}  // namespace

// Gives the spelling of the bonus_names table for a name in any mix of cases; a name not listed
// there is returned unchanged.
std::string canonical_bonus_name(std::string_view name) {
    static const std::unordered_map<std::string, std::string_view> by_lower = [] {
        std::unordered_map<std::string, std::string_view> map;
        for (const TableRow& row : table_rows("bonus_names")) map.emplace(lower_case(row[0]), row[0]);
        return map;
    }();
    auto it = by_lower.find(lower_case(name));
    return std::string(it == by_lower.end() ? name : it->second);
}

// The label is a view into the table, not into the argument, so it stays valid after
// canonical_name is gone.
std::optional<std::string_view> bonus_stat_label(std::string_view canonical_name) {
    static const NameMap labels = name_map("bonus_stat_labels");
    auto it = labels.find(canonical_name);
    if (it == labels.end()) return std::nullopt;
    return it->second;
}

bool is_percent_bonus(std::string_view canonical_name) {
    static const NameSet percent = name_set("percent_bonuses");
    return percent.contains(canonical_name);
}

// With percent set, "5" gives "+ 5%", "-5" gives "- 5%" and "getrefine()" gives "(getrefine()%)".
// Zero counts as positive.
std::string signed_value_text(std::string_view value, bool percent) {
    ValueNumber read = read_value(value);
    std::string text;
    if (read.number) {
        text = *read.number < 0 ? "- " : "+ ";
        text += std::to_string(magnitude(*read.number));
    } else {
        text = "(";
        text += read.trimmed;
    }
    if (percent) text += '%';
    // Closed after the percent sign, so that the sign stands inside the parentheses with the
    // expression.
    if (!read.number) text += ')';
    return text;
}

// Rewrites a number in plain form, so "+5" gives "5%" and "-20" gives "-20%"; an expression gets
// no percent sign.
std::string percent_text(std::string_view value) {
    ValueNumber read = read_value(value);
    if (!read.number) return std::string(read.trimmed);
    return std::to_string(*read.number) + "%";
}

// Matches case exactly and has no fallback, so nullopt tells the caller that the race is not in
// the player table.
std::optional<std::string> player_race_name(std::string_view race) {
    static const NameMap players = name_map("player_races");
    auto it = players.find(race);
    if (it == players.end()) return std::nullopt;
    return std::string(it->second);
}

std::string race_display_name(std::string_view race) {
    static const ConstantNames races("races");
    return races.lookup(race);
}

std::string element_display_name(std::string_view element) {
    static const ConstantNames elements("elements");
    return elements.lookup(element);
}

std::string size_display_name(std::string_view size) {
    static const ConstantNames sizes("sizes");
    return sizes.lookup(size);
}

std::string monster_class_name(std::string_view monster_class) {
    static const ConstantNames classes("monster_classes");
    return classes.lookup(monster_class);
}

// Underscores become blanks before the respelling lookup, so the keys of that table must be
// written with blanks. "Eff_A_B" is looked up as "A B", and the result is wrapped in colour codes.
std::string status_effect_label(std::string_view effect) {
    static const NameMap respellings = name_map("status_effect_respellings");
    constexpr std::string_view prefix = "Eff_";
    while (effect.starts_with(prefix)) effect.remove_prefix(prefix.size());
    std::string name(effect);
    std::replace(name.begin(), name.end(), '_', ' ');
    if (auto it = respellings.find(name); it != respellings.end()) name = it->second;
    return "^CC5500" + name + "^000000";
}

// The result views either the table or a literal, never the argument.
std::string_view stat_display_name(std::string_view parameter) {
    static const NameMap stats = name_map("stats");
    auto it = stats.find(parameter);
    return it == stats.end() ? std::string_view("Stat") : it->second;
}

// Expects the display name that element_display_name gives, not the script constant; a name
// without a colour row stays plain.
std::string colored_element_name(std::string_view element_name) {
    static const NameMap colors = name_map("element_colors");
    auto it = colors.find(element_name);
    if (it == colors.end()) return std::string(element_name);
    return "^" + std::string(it->second) + std::string(element_name) + "^000000";
}

// White space is trimmed before the quotes, so blanks inside the quotes remain part of the key. An
// unknown skill comes back without its quotes.
std::string skill_display_name(std::string_view skill) {
    static const NameMap skills = name_map("skill_names");
    std::string_view prepared = trim_white_space(skill);
    while (prepared.starts_with('"')) prepared.remove_prefix(1);
    while (prepared.ends_with('"')) prepared.remove_suffix(1);
    return lookup_or_input(skills, prepared);
}

// Three answers: nullopt for a skill missing from skill_names, otherwise whether self_cast_skills
// lists it. A caller must not read nullopt as false.
std::optional<bool> casts_on_wearer(std::string_view skill) {
    static const NameMap skills = name_map("skill_names");
    static const NameSet on_wearer = name_set("self_cast_skills");
    std::string_view prepared = strip_both(trim_white_space(skill), "\"");
    if (!skills.contains(prepared)) return std::nullopt;
    return on_wearer.contains(prepared);
}

std::string item_display_name(std::string_view item_id) {
    static const std::unordered_map<std::uint32_t, std::string_view> items = [] {
        std::unordered_map<std::uint32_t, std::string_view> map;
        for (const TableRow& row : table_rows("item_names")) {
            if (row.size() >= 2)
                map.emplace(static_cast<std::uint32_t>(std::stoul(std::string(row[0]))), row[1]);
        }
        return map;
    }();
    std::string_view text = trim_white_space(item_id);
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t id = 0;
    bool valid = !text.empty();
    for (char c : text) {
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so id stays below 2^32 before the next step and the 64-bit
        // product cannot overflow.
        if (id > 0xFFFFFFFFu) {
            valid = false;
            break;
        }
    }
    // Empty, non-numeric and too large ids all fall back to 0, so "abc" and "4294967296" give
    // "Item #0" unless the table has a row for 0.
    if (!valid) id = 0;
    auto it = items.find(static_cast<std::uint32_t>(id));
    if (it != items.end()) return std::string(it->second);
    return "Item #" + std::to_string(id);
}

}  // namespace tovik::describe
