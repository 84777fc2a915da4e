// Two-argument bonus sentences: "bonus2 NAME,ARGUMENT,VALUE", one line, a tag line or nothing.
#include <array>
#include <cstdint>

#include "commands/describe/handlers.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/frame.hpp"
#include "commands/describe/readable.hpp"
#include "commands/describe/tables.hpp"

namespace tovik::describe::sentences {
namespace {

// What fills one placeholder of a sentence.
enum class Arg {
    race,               // race_display_name; the player races are named as players
    race2,              // the argument without its leading "RC2_"
    class_name,         // monster_class_name
    size,               // size_display_name
    element,            // element_display_name
    status,             // status_effect_label
    skill,              // skill_display_name
    skill_plain,        // skill_display_name, in a sentence that does not colour it
    item,               // item_display_name
    argument,           // the argument as written
    argument_signed,    // signed_value_text of the argument, no percent
    value,              // the value as written
    value_text,         // signed_value_text of the value with the bonus's percent flag
    reduction,          // value_text with the sign turned: a positive value lowers what is named
    reduction_percent,  // reduction, always a percentage
    value_magnitude,    // |value| as a number; an expression readable
    percent_text,       // percent_text of the value
    rate_text,          // the value in hundredths of a percent
    tenths_chance,      // the argument in tenths of a percent
    regen_pool,         // "HP" when the argument is exactly "1", else "SP"
    drain_chance,       // the argument in tenths of a percent
    drain_amount,       // the value as a percentage
};

struct Sentence {
    std::string_view name;
    std::string_view line;
    std::array<Arg, 2> args;
    int arg_count;
};

constexpr Sentence S(std::string_view name, std::string_view line, Arg a) { return {name, line, {a, a}, 1}; }
constexpr Sentence S(std::string_view name, std::string_view line, Arg a, Arg b) { return {name, line, {a, b}, 2}; }

using enum Arg;
constexpr std::string_view drain_hp =
    "When dealing physical damage there's a {} chance that you'll recover {} of your damage as HP.";
constexpr std::string_view drain_sp =
    "When dealing physical damage there's a {} chance that you'll recover {} of your damage as SP.";

constexpr std::array sentences{
    // Race, class and size damage.
    S("bAddRace", "Increase physical damage against {} monsters by {}.", race, percent_text),
    S("bMagicAddRace", "Increase magical damage against {} monsters by {}.", race, percent_text),
    S("bSubRace", "Adds {} tolerance against {} monster.", percent_text, race),
    S("bAddRace2", "Increase physical damage against {} monsters by {}.", race2, percent_text),
    S("bMagicAddRace2", "Increase magical damage against {} monsters by {}.", race2, percent_text),
    S("bSubRace2", "Adds {} tolerance against {} monster.", percent_text, race2),
    S("bAddClass", "Increases physical damage against {} monsters by {}.", class_name, percent_text),
    S("bMagicAddClass", "Increases magical damage against {} monsters by {}.", class_name, percent_text),
    S("bSubClass", "Adds {} damage reduction against {} monsters.", percent_text, class_name),
    S("bAddSize", "Increases physical damage against {} monsters by {}.", size, percent_text),
    S("bMagicAddSize", "Increases magical damage against {} monsters by {}.", size, percent_text),
    S("bSubSize", "Adds {} damage reduction against {} monsters.", percent_text, size),
    S("bWeaponSubSize", "Adds {} damage reduction against {} monsters.", percent_text, size),
    S("bMagicSubSize", "Adds {} magical damage reduction against {} monsters.", percent_text, size),
    // Status effects.
    S("bAddEff", "Inflict {} on target {} chance", status, rate_text),
    S("bAddEff2", "Inflict {} on self {} chance", status, rate_text),
    S("bAddEffWhenHit", "Inflict {} on attacker {} chance", status, rate_text),
    // Skills.
    S("bSkillAtk", "^009900{}^000000 damage increased by {}.", skill, percent_text),
    S("bSkillHeal", "^009900{}^000000 heal amount increased by {}.", skill, percent_text),
    S("bSkillHeal2", "^009900{}^000000 heal amount increased by {}.", skill, percent_text),
    // rAthena lowers the SP cost by a positive value.
    S("bSkillUseSP", "^009900{}^000000 SP cost {}.", skill, reduction),
    S("bSkillUseSPrate", "^009900{}^000000 SP cost {}.", skill, reduction),
    S("bCastrate", "^009900{}^000000 cast time {}.", skill, value_text),
    S("bFixedCastrate", "^009900{}^000000 fixed cast time {}.", skill, value_text),
    S("bVariableCastrate", "^009900{}^000000 variable cast time {}.", skill, value_text),
    S("bSkillDelay", "^009900{}^000000 delay + {}ms.", skill, value),
    S("bSkillCooldown", "^009900{}^000000 cooldown + {}ms.", skill, value),
    S("bSkillFixedCast", "^009900{}^000000 fixed cast + {}ms.", skill, value),
    S("bSkillVariableCast", "^009900{}^000000 variable cast + {}ms.", skill, value),
    S("bAutoSpell", "AutoSpell ^009900{}^000000 Lv {} on attack", skill, value),
    S("bAutoSpellWhenHit", "AutoSpell ^009900{}^000000 Lv {} when hit", skill, value),
    // Short lines against a race, class or element.
    S("bComaRace", "Coma vs {} {}", race, rate_text),
    S("bComaClass", "Coma vs {} {}", class_name, rate_text),
    S("bWeaponComaRace", "Coma vs {} (weapon) {}", race, rate_text),
    S("bWeaponComaClass", "Coma vs {} (weapon) {}", class_name, rate_text),
    S("bExpAddRace", "EXP from {} {}", race, value_text),
    S("bExpAddClass", "EXP from {} {}", class_name, value_text),
    S("bDropAddRace", "Drop Rate vs {} {}", race, value_text),
    S("bDropAddClass", "Drop Rate vs {} {}", class_name, value_text),
    S("bHPDrainValueRace", "HP Drain vs {} {}", race, value_text),
    S("bHpDrainValueClass", "HP Drain vs {} {}", class_name, value_text),
    S("bSPDrainValueRace", "SP Drain vs {} {}", race, value_text),
    S("bSpDrainValueClass", "SP Drain vs {} {}", class_name, value_text),
    S("bSPGainRace", "SP Gain on Kill ({}) {}", race, value_text),
    S("bMagicAtkEle", "{} Magic Damage {}", element, value_text),
    // Other sentences.
    S("bWeaponAtk", "ATK with weapon type {} {}", argument, value_text),
    S("bWeaponDamageRate", "Damage with weapon type {} {}", argument, value_text),
    // A positive value lowers the damage taken, by a percentage.
    S("bSubSkill", "Damage from skill {} {}", skill_plain, reduction_percent),
    S("bAddItemHealRate", "Item HP Recovery (item {}) {}", argument, value_text),
    S("bAddItemSPHealRate", "Item SP Recovery (item {}) {}", argument, value_text),
    S("bAddItemGroupHealRate", "Item Group HP Recovery {}", value_text),
    S("bAddItemGroupSPHealRate", "Item Group SP Recovery {}", value_text),
    S("bGetZenyNum", "Gain 1~{} Zeny on kill {}", argument, value_text),
    S("bAddGetZenyNum", "Gain 1~{} Zeny on kill {}", argument, value_text),
    S("bAddSkillBlow", "Knockback {} cells when using {}", value, skill_plain),
    S("bSpeedRate", "Movement Speed {}", value_text),
    S("bSpeedAddRate", "Movement Speed {}", value_text),
    S("bNoRegen", "Stop {} Regen", regen_pool),
    // rAthena writes the chance first, in tenths of a percent, and the percentage second.
    S("bHPVanishRate", "HP Vanish {} chance, {}%", tenths_chance, value),
    S("bSPVanishRate", "SP Vanish {} chance, {}%", tenths_chance, value),
    S("bIgnoreDefEle", "Ignore DEF ({})", argument),
    S("bIgnoreDefRace", "Ignore DEF ({})", argument),
    S("bIgnoreDefClass", "Ignore DEF ({})", argument),
    S("bIgnoreMDefEle", "Ignore MDEF ({})", argument),
    S("bIgnoreMDefRace", "Ignore MDEF ({})", argument),
    // rAthena writes the amount first and the interval in milliseconds second.
    S("bHPRegenRate", "Gain {} HP every {}ms", argument, value),
    S("bSPRegenRate", "Gain {} SP every {}ms", argument, value),
    S("bHPLossRate", "Lose {} HP every {}ms", argument, value),
    S("bSPLossRate", "Lose {} SP every {}ms", argument, value),
    S("bAddMonsterDropItem", "Add a chance of gaining '^009900{}^000000' each time a monster is killed.", item),
    S("bAddMonsterIdDropItem", "Add a chance of gaining '^009900{}^000000' each time a monster is killed.", item),
    S("bHPDrainRate", drain_hp, drain_chance, drain_amount),
    S("bSPDrainRate", drain_sp, drain_chance, drain_amount),
    // Defence bypass.
    S("bIgnoreDefRaceRate", "Adds {}% defense bypassing on {} monster.", value_magnitude, race),
    S("bIgnoreDefClassRate", "Adds {}% defense bypassing on {} monster.", value_magnitude, class_name),
    S("bIgnoreMdefRaceRate", "Adds {}% magical defense bypassing on {} monster.", value_magnitude, race),
    S("bIgnoreMdefClassRate", "Adds {}% magical defense bypassing on {} monster.", value_magnitude, class_name),
};

struct ElementTag {
    std::string_view name;
    ElementTagKind kind;
};
constexpr std::array<ElementTag, 5> element_tags{{
    {"bAddEle", ElementTagKind::add},
    {"bMagicAddEle", ElementTagKind::magadd},
    {"bSubEle", ElementTagKind::sub},
    {"bSubDefEle", ElementTagKind::subdef},
    {"bMagicSubDefEle", ElementTagKind::magsubdef},
}};

struct Statement {
    std::string_view canonical, argument, value;
};

// Chances given in hundredths of a percent; a negative one reads as 0.
std::string hundredths_rate_text(std::string_view value) {
    if (auto n = constant_value(value)) return fill_text("+ {}%", {scaled_number_text(*n < 0 ? 0 : *n, 100)});
    return fill_text("+ {}%", {scaled_amount_text(value, 100)});
}

// A value as a number text when it is constant arithmetic, else nullopt.
std::optional<std::string> constant_text(std::string_view value) {
    if (auto n = constant_value(value)) return std::to_string(*n);
    return std::nullopt;
}

// "+ 5", "- 3%"; an expression comes back readable in parentheses, "(Refine Rate * 2)%".
std::string amount_text(std::string_view value, bool percent, bool turned = false) {
    if (auto n = constant_value(value)) {
        std::int64_t shown = turned ? saturating_sub(0, *n) : *n;
        return signed_value_text(std::to_string(shown), percent);
    }
    std::string text = "(" + readable_expression(value) + ")" + (percent ? "%" : "");
    return turned ? "- " + text : text;
}

// "10%"; an expression comes back readable, "(Refine Rate * 2)%".
std::string percent_amount_text(std::string_view value) {
    if (auto number = constant_text(value)) return describe::percent_text(*number);
    return grouped(readable_expression(value)) + "%";
}

// A piece "as written": a number or constant arithmetic as its number, a formula readable.
std::string as_written(std::string_view piece) {
    if (auto number = constant_text(piece)) return *number;
    return readable_expression(piece);
}


std::string critical_race_name(std::string_view race) {
    struct Override {
        std::string_view race, name;
    };
    static constexpr std::array<Override, 6> overrides{{
        {"RC_Player", "Player"},
        {"RC_PlayerHuman", "Human"},
        {"RC_Player_Human", "Human"},
        {"RC_PlayerDoram", "Doram"},
        {"RC_Player_Doram", "Doram"},
        {"RC_NonPlayer", "Non-Player"},
    }};
    for (const auto& row : overrides)
        if (row.race == race) return std::string(row.name);
    return std::string(race_display_name(race));
}

// The text of one placeholder; nullopt when the line is to be dropped.
std::optional<std::string> argument_text(Arg arg, const Statement& s) {
    switch (arg) {
    case race: {
        if (auto players = player_race_name(s.argument)) return players;
        std::string name{race_display_name(s.argument)};
        if (name.empty()) return std::nullopt;
        return name;
    }
    case race2: return std::string(strip_prefix_repeated(s.argument, "RC2_"));
    case class_name: return std::string(monster_class_name(s.argument));
    case size: return std::string(size_display_name(s.argument));
    case element: return std::string(element_display_name(s.argument));
    case status: return std::string(status_effect_label(s.argument));
    case skill:
    case skill_plain: return std::string(skill_display_name(s.argument));
    case item: return std::string(item_display_name(s.argument));
    case argument: return as_written(s.argument);
    case argument_signed: return signed_value_text(s.argument, false);
    case value: return as_written(s.value);
    case value_text: return amount_text(s.value, is_percent_bonus(s.canonical));
    case reduction: return amount_text(s.value, is_percent_bonus(s.canonical), true);
    case reduction_percent: return amount_text(s.value, true, true);
    case value_magnitude: {
        // An expression is no 0: it is shown readable.
        auto n = constant_value(s.value);
        return n ? std::to_string(magnitude(*n)) : grouped(readable_expression(s.value));
    }
    case percent_text: return percent_amount_text(s.value);
    case rate_text: return hundredths_rate_text(s.value);
    case tenths_chance: return scaled_amount_text(s.argument, 10) + "%";
    case regen_pool: return std::string(s.argument == "1" ? "HP" : "SP");
    case drain_chance: return scaled_amount_text(s.argument, 10) + "%";
    case drain_amount: return percent_amount_text(s.value);
    }
    return std::nullopt;
}

std::vector<std::string> sentence_lines(const Sentence& row, const Statement& s) {
    std::optional<std::string> texts[2];
    bool players = false;
    for (int i = 0; i < row.arg_count; ++i) {
        const Arg arg = row.args[static_cast<std::size_t>(i)];
        texts[i] = argument_text(arg, s);
        if (!texts[i]) return {};
        players = players || (arg == race && player_race_name(s.argument));
    }
    // "Human players" stands where the sentence says "{} monsters".
    std::string line(row.line);
    if (players) line = replace_all(replace_all(line, "{} monsters", "{}"), "{} monster", "{}");
    if (row.arg_count == 1) return {fill_text(line, {*texts[0]})};
    return {fill_text(line, {*texts[0], *texts[1]})};
}

std::string resistance_line(const Statement& s) {
    const std::string effect{status_effect_label(s.argument)};
    auto n = constant_value(s.value);
    if (!n) return fill_text("Add a {}% resistance against {}.", {scaled_amount_text(s.value, 100), effect});
    if (*n >= 10000) return fill_text("Gain immunity to {}.", {effect});
    return fill_text("Add a {}% resistance against {}.", {scaled_number_text(*n, 100), effect});
}

}  // namespace

Taken two_argument_bonus(std::string_view statement) {
    if (!statement.starts_with("bonus2 ")) return std::nullopt;
    const auto pieces = split_trimmed(trim_white_space(statement.substr(7)), ',', 3);
    if (pieces.size() < 3 || pieces[0].empty() || pieces[1].empty() || pieces[2].empty()) return std::nullopt;
    const std::string canonical{canonical_bonus_name(pieces[0])};
    const Statement s{canonical, pieces[1], pieces[2]};

    if (canonical == "bResEff") return std::vector<std::string>{resistance_line(s)};
    if (canonical == "bCriticalAddRace") return std::vector<std::string>{critical_tag_line(s.value, critical_race_name(s.argument))};
    for (const auto& tag : element_tags)
        if (tag.name == canonical)
            return std::vector<std::string>{
                element_tag_line(tag.kind, percent_amount_text(s.value), element_display_name(s.argument))};
    for (const auto& row : sentences)
        if (row.name == canonical) return sentence_lines(row, s);
    return std::vector<std::string>{
        fill_text("{} {} {}", {canonical, s.argument, amount_text(s.value, is_percent_bonus(canonical))})};
}

}  // namespace tovik::describe::sentences
