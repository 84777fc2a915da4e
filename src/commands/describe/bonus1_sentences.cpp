// One-argument bonus sentences: "bonus NAME,VALUE" and the flag form "bonus NAME".
#include <array>
#include <cstdint>

#include "commands/describe/handlers.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/frame.hpp"

namespace tovik::describe::sentences {
namespace {

enum class Own { element, signed_number, fixed };

struct OwnSentence {
    std::string_view name;
    Own kind;
    std::string_view line;           // element and fixed sentences; the n >= 0 sentence otherwise
    std::string_view negative_line;  // n < 0, with the magnitude
    std::string_view stat;           // written before the number when not empty
};

constexpr std::array<OwnSentence, 13> own_sentences{{
    {"bAtkEle", Own::element, "Weapon is endowed with ^009900{}^000000 element.", {}, {}},
    {"bDefEle", Own::element, "An armor that is enchanted with the ^009900{}^000000 Property.", {}, {}},
    {"bMatkRate", Own::signed_number, "Increases {} + {}%.", "Decreases {} - {}%.", "MATK"},
    {"bWeaponMatkRate", Own::signed_number, "Increases {} + {}%.", "Decreases {} - {}%.", "Weapon MATK"},
    {"bCastrate", Own::signed_number, "Increases casting time by {}%.", "Reduces casting time by {}%.", {}},
    {"bVariableCastrate", Own::signed_number, "Increases casting time by {}%.", "Reduces casting time by {}%.", {}},
    {"bFixedCastrate", Own::signed_number, "Increases fixed casting time by {}%.",
     "Reduces fixed casting time by {}%.", {}},
    {"bDelayrate", Own::signed_number, "Aftercast Delay + {}%.", "Aftercast Delay - {}%.", {}},
    {"bSPDrainValue", Own::signed_number, "Recover {} SP on each attack.", "Drain {} SP from its owner on each attack.",
     {}},
    {"bHPDrainValue", Own::signed_number, "Recover {} HP on each attack.", "Drain {} HP from its owner on each attack.",
     {}},
    {"bDefRatioAtkEle", Own::fixed, "Deals more damage depending on the target's defense.", {}, {}},
    {"bDefRatioAtkRace", Own::fixed, "Deals more damage depending on the target's defense.", {}, {}},
    {"bDefRatioAtkClass", Own::fixed, "Deals more damage depending on the target's defense.", {}, {}},
}};

const OwnSentence* find_own_sentence(std::string_view canonical) {
    for (const auto& row : own_sentences)
        if (row.name == canonical) return &row;
    return nullptr;
}

std::string label_or_name(std::string_view canonical) {
    if (auto label = bonus_stat_label(canonical)) return std::string(*label);
    return std::string(canonical);
}

std::string signed_number_sentence(const OwnSentence& row, std::int64_t n) {
    const bool negative = n < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string number = std::to_string(magnitude);
    const std::string_view line = negative ? row.negative_line : row.line;
    return row.stat.empty() ? fill(line, {number}) : fill(line, {row.stat, number});
}

// A value that is not a whole number: a refine- or level-scaled sentence.
std::string expression_sentence(std::string_view canonical, std::string_view value) {
    std::string stat = label_or_name(canonical);
    if (std::size_t plus = stat.find(" + "); plus != std::string::npos) stat.resize(plus);
    const std::string_view trimmed_stat = trim_white_space(stat);
    const bool scaled = value.find("getequiprefinerycnt") != std::string_view::npos ||
                        value.find("getrefine()") != std::string_view::npos ||
                        value.find("JobLevel") != std::string_view::npos ||
                        value.find("BaseLevel") != std::string_view::npos;
    if (!scaled) return fill("Increase certain amount of {} based on wearer's ^6699FFlevel^000000.", {trimmed_stat});
    return fill("Increases {} by ^6699FF{}^000000.", {trimmed_stat, expression_display_text(value)});
}

std::string value_sentence(std::string_view name, std::string_view value) {
    const std::string canonical{canonical_bonus_name(name)};
    const auto number = parse_whole_number(value);
    if (const OwnSentence* row = find_own_sentence(canonical)) {
        switch (row->kind) {
        case Own::element: return fill(row->line, {std::string_view(element_display_name(value))});
        case Own::fixed: return std::string(row->line);
        case Own::signed_number:
            // A non-numeric value (an expression left after variable substitution) is shown as an
            // expression rather than read as 0.
            if (number) return signed_number_sentence(*row, *number);
            break;
        }
    }
    if (number) return fill("{} {}", {label_or_name(canonical), signed_value_text(value, is_percent_bonus(canonical))});
    return expression_sentence(canonical, value);
}

}  // namespace

Taken one_argument_bonus(std::string_view statement) {
    if (!statement.starts_with("bonus ")) return std::nullopt;
    const std::string_view rest = trim_white_space(statement.substr(6));
    if (rest.starts_with("bonus")) return std::nullopt;
    if (auto halves = split_first(rest, ',')) {
        const std::string_view name = trim_white_space(halves->before), value = trim_white_space(halves->after);
        if (name.empty() || value.empty()) return std::nullopt;
        return std::vector<std::string>{value_sentence(name, value)};
    }
    if (rest.empty()) return std::nullopt;
    return std::vector<std::string>{label_or_name(std::string(canonical_bonus_name(rest)))};
}

}  // namespace tovik::describe::sentences
