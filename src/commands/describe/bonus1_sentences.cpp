// One-argument bonus sentences: "bonus NAME,VALUE" and the flag form "bonus NAME".
#include <array>
#include <cstdint>

#include "commands/describe/frame.hpp"
#include "commands/describe/handlers.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/readable.hpp"
#include "commands/describe/tables.hpp"

namespace tovik::describe::sentences {
namespace {

// The rows of data/bonus_units.tsv, built once.
const std::vector<TableRow>& bonus_units() {
    static const std::vector<TableRow>& rows = table_rows("bonus_units");
    return rows;
}

// element: the value names an element; target: a race, element or class the bonus is against;
// chance: the value is a chance in percent, an expression as it reads.
enum class Own { Element, SignedNumber, Fixed, Target, Chance };

struct OwnSentence {
    std::string_view name;
    Own kind;
    std::string_view line;           // element and fixed sentences; the n >= 0 sentence otherwise
    std::string_view negative_line;  // n < 0, with the magnitude
    std::string_view stat;           // written before the number when not empty; a target's table
};

constexpr std::array<OwnSentence, 19> kOwnSentences{{
    {"bAtkEle", Own::Element, "Weapon is endowed with ^009900{}^000000 element.", {}, {}},
    {"bDefEle", Own::Element, "An armor that is enchanted with the ^009900{}^000000 Property.", {}, {}},
    {"bMatkRate", Own::SignedNumber, "Increases {} + {}%.", "Decreases {} - {}%.", "MATK"},
    {"bWeaponMatkRate", Own::SignedNumber, "Increases {} + {}%.", "Decreases {} - {}%.", "Weapon MATK"},
    {"bCastrate", Own::SignedNumber, "Increases casting time by {}%.", "Reduces casting time by {}%.", {}},
    {"bVariableCastrate",
     Own::SignedNumber,
     "Increases casting time by {}%.",
     "Reduces casting time by {}%.",
     {}},
    {"bFixedCastrate",
     Own::SignedNumber,
     "Increases fixed casting time by {}%.",
     "Reduces fixed casting time by {}%.",
     {}},
    {"bDelayrate", Own::SignedNumber, "Aftercast Delay + {}%.", "Aftercast Delay - {}%.", {}},
    {"bSPDrainValue",
     Own::SignedNumber,
     "Recover {} SP on each attack.",
     "Drain {} SP from its owner on each attack.",
     {}},
    {"bHPDrainValue",
     Own::SignedNumber,
     "Recover {} HP on each attack.",
     "Drain {} HP from its owner on each attack.",
     {}},
    {"bDefRatioAtkEle", Own::Fixed, "Deals more damage depending on the target's defense.", {}, {}},
    {"bDefRatioAtkRace", Own::Fixed, "Deals more damage depending on the target's defense.", {}, {}},
    {"bDefRatioAtkClass", Own::Fixed, "Deals more damage depending on the target's defense.", {}, {}},
    // The value is what the bonus is against; the sentences of their two-argument rows name it.
    {"bIgnoreDefEle", Own::Target, "Ignore DEF ({})", {}, "element"},
    {"bIgnoreDefRace", Own::Target, "Ignore DEF ({})", {}, "race"},
    {"bIgnoreDefClass", Own::Target, "Ignore DEF ({})", {}, "class"},
    {"bIgnoreMDefEle", Own::Target, "Ignore MDEF ({})", {}, "element"},
    {"bIgnoreMDefRace", Own::Target, "Ignore MDEF ({})", {}, "race"},
    // rAthena: a chance to send targeted magic back to its caster, not a share of the damage.
    {"bMagicDamageReturn",
     Own::Chance,
     "Adds a {}% chance to reflect targeted magic spells back to the attacker.",
     "Reduces the chance to reflect targeted magic spells back to the attacker by {}%.",
     {}},
}};

std::string target_name(std::string_view kind, std::string_view value) {
    if (kind == "element") return element_display_name(value);
    if (kind == "class") return monster_class_name(value);
    if (auto players = player_race_name(value)) return *players;
    return race_display_name(value);
}

const OwnSentence* find_own_sentence(std::string_view canonical) {
    for (const auto& row : kOwnSentences)
        if (row.name == canonical) return &row;
    return nullptr;
}

std::string label_or_name(std::string_view canonical) {
    if (auto label = bonus_stat_label(canonical)) return std::string(*label);
    return std::string(canonical);
}

std::string signed_number_sentence(const OwnSentence& row, std::int64_t n) {
    const bool negative = n < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string number = std::to_string(magnitude);
    const std::string_view line = negative ? row.negative_line : row.line;
    return row.stat.empty() ? fill_text(line, {number}) : fill_text(line, {row.stat, number});
}

// Bonuses whose value is given in 1/divisor of a percent (data/bonus_units.tsv).
std::int64_t value_divisor(std::string_view canonical) {
    for (const TableRow& row : bonus_units())
        if (row.size() >= 2 && row[0] == canonical) return parse_whole_number(row[1]).value_or(1);
    return 1;
}

// A value that is not a whole number: the scaled sentence with the formula as it reads, whatever it
// is scaled by (refine, level, a stat or a skill level), a percentage keeping its "%".
std::string expression_sentence(std::string_view canonical, std::string_view value) {
    std::string stat = label_or_name(canonical);
    if (std::size_t plus = stat.find(" + "); plus != std::string::npos) stat.resize(plus);
    const std::string_view trimmed_stat = trim_white_space(stat);
    const std::int64_t divisor = value_divisor(canonical);
    std::string amount = divisor > 1 ? scaled_amount_text(value, divisor) : readable_expression(value);
    if (is_percent_bonus(canonical)) amount = grouped(amount) + "%";
    return fill_text("Increases {} by ^6699FF{}^000000.", {trimmed_stat, amount});
}

std::string value_sentence(std::string_view name, std::string_view value) {
    const std::string canonical{canonical_bonus_name(name)};
    const auto number = constant_value(value);
    if (const OwnSentence* row = find_own_sentence(canonical)) {
        switch (row->kind) {
            case Own::Element:
                return fill_text(row->line, {std::string_view(element_display_name(value))});
            case Own::Fixed:
                return std::string(row->line);
            case Own::Target:
                return fill_text(row->line, {std::string_view(target_name(row->stat, value))});
            case Own::Chance:
                if (number) return signed_number_sentence(*row, *number);
                return fill_text(row->line, {std::string_view(grouped(readable_expression(value)))});
            case Own::SignedNumber:
                // A non-numeric value (an expression left after variable substitution) is shown as an
                // expression rather than read as 0.
                if (number) return signed_number_sentence(*row, *number);
                break;
        }
    }
    if (number) {
        const std::int64_t divisor = value_divisor(canonical);
        const std::string shown =
            divisor > 1 ? scaled_number_text(*number, divisor) : std::to_string(*number);
        const bool percent = is_percent_bonus(canonical);
        // signed_value_text reads whole numbers only; a scaled value keeps its decimals.
        if (divisor > 1)
            return fill_text("{} {} {}%",
                             {label_or_name(canonical), *number < 0 ? "-" : "+", shown.substr(*number < 0)});
        return fill_text("{} {}", {label_or_name(canonical), signed_value_text(shown, percent)});
    }
    return expression_sentence(canonical, value);
}

}  // namespace

Taken one_argument_bonus(std::string_view statement) {
    if (!statement.starts_with("bonus ")) return std::nullopt;
    const std::string_view rest = trim_white_space(statement.substr(6));
    if (rest.starts_with("bonus")) return std::nullopt;
    if (auto halves = split_first(rest, ',')) {
        const std::string_view name = trim_white_space(halves->before),
                               value = trim_white_space(halves->after);
        if (name.empty() || value.empty()) return std::nullopt;
        return std::vector<std::string>{value_sentence(name, value)};
    }
    if (rest.empty()) return std::nullopt;
    return std::vector<std::string>{label_or_name(std::string(canonical_bonus_name(rest)))};
}

}  // namespace tovik::describe::sentences
