// Two-argument bonus sentences: "bonus2 NAME,ARGUMENT,VALUE", one line, a tag line or nothing.
#include <array>
#include <cstdint>

#include "commands/describe/frame.hpp"
#include "commands/describe/handlers.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/readable.hpp"
#include "commands/describe/tables.hpp"

namespace tovik::describe::sentences {
namespace {

// What fills one placeholder of a sentence.
enum class Arg {
    Race,              // race_display_name; the player races are named as players
    Race2,             // the argument without its leading "RC2_"
    ClassName,         // monster_class_name
    Size,              // size_display_name
    Element,           // element_display_name
    Status,            // status_effect_label
    Skill,             // skill_display_name
    SkillPlain,        // skill_display_name, in a sentence that does not colour it
    Item,              // item_display_name
    Argument,          // the argument as written
    ArgumentSigned,    // signed_value_text of the argument, no percent
    Value,             // the value as written
    ValueGrouped,      // the value as written, anything but a number in parentheses (before a unit)
    ValueText,         // signed_value_text of the value with the bonus's percent flag
    Reduction,         // value_text with the sign turned: a positive value lowers what is named
    ReductionPercent,  // reduction, always a percentage
    ValueNumber,       // the value as a number, its sign kept; an expression readable
    PercentText,       // percent_text of the value
    RateText,          // the value in hundredths of a percent
    TenthsChance,      // the argument in tenths of a percent
    RegenPool,         // "HP" when the argument is exactly "1", else "SP"
    DrainChance,       // the argument in tenths of a percent
    DrainAmount,       // the value as a percentage
    DropChance,        // the value in hundredths of a percent; a negative one grows with the monster's level
    ItemGroup,         // an item group constant without its "IG_", "_" read as spaces
};

struct Sentence {
    std::string_view name;
    std::string_view line;
    std::array<Arg, 2> args;
    int arg_count;
};

constexpr Sentence S(std::string_view name, std::string_view line, Arg a) {
    return {name, line, {a, a}, 1};
}
constexpr Sentence S(std::string_view name, std::string_view line, Arg a, Arg b) {
    return {name, line, {a, b}, 2};
}

using enum Arg;
constexpr std::string_view kDrainHp =
    "When dealing physical damage there's a {} chance that you'll recover {} of your damage as HP.";
constexpr std::string_view kDrainSp =
    "When dealing physical damage there's a {} chance that you'll recover {} of your damage as SP.";

constexpr std::array kSentences{
    // Race, class and size damage.
    S("bAddRace", "Increase physical damage against {} monsters by {}.", Race, PercentText),
    S("bMagicAddRace", "Increase magical damage against {} monsters by {}.", Race, PercentText),
    S("bSubRace", "Adds {} tolerance against {} monster.", PercentText, Race),
    S("bAddRace2", "Increase physical damage against {} monsters by {}.", Race2, PercentText),
    S("bMagicAddRace2", "Increase magical damage against {} monsters by {}.", Race2, PercentText),
    S("bSubRace2", "Adds {} tolerance against {} monster.", PercentText, Race2),
    S("bAddClass", "Increases physical damage against {} monsters by {}.", ClassName, PercentText),
    S("bMagicAddClass", "Increases magical damage against {} monsters by {}.", ClassName, PercentText),
    S("bSubClass", "Adds {} damage reduction against {} monsters.", PercentText, ClassName),
    S("bAddSize", "Increases physical damage against {} monsters by {}.", Size, PercentText),
    S("bMagicAddSize", "Increases magical damage against {} monsters by {}.", Size, PercentText),
    S("bSubSize", "Adds {} damage reduction against {} monsters.", PercentText, Size),
    S("bWeaponSubSize", "Adds {} damage reduction against {} monsters.", PercentText, Size),
    S("bMagicSubSize", "Adds {} magical damage reduction against {} monsters.", PercentText, Size),
    // Status effects.
    S("bAddEff", "Inflict {} on target {} chance", Status, RateText),
    S("bAddEff2", "Inflict {} on self {} chance", Status, RateText),
    S("bAddEffWhenHit", "Inflict {} on attacker {} chance", Status, RateText),
    // Skills.
    S("bSkillAtk", "^009900{}^000000 damage increased by {}.", Skill, PercentText),
    S("bSkillHeal", "^009900{}^000000 heal amount increased by {}.", Skill, PercentText),
    S("bSkillHeal2", "^009900{}^000000 heal amount increased by {}.", Skill, PercentText),
    // rAthena lowers the SP cost by a positive value.
    S("bSkillUseSP", "^009900{}^000000 SP cost {}.", Skill, Reduction),
    S("bSkillUseSPrate", "^009900{}^000000 SP cost {}.", Skill, Reduction),
    S("bCastrate", "^009900{}^000000 cast time {}.", Skill, ValueText),
    S("bFixedCastrate", "^009900{}^000000 fixed cast time {}.", Skill, ValueText),
    S("bVariableCastrate", "^009900{}^000000 variable cast time {}.", Skill, ValueText),
    S("bSkillDelay", "^009900{}^000000 delay + {}ms.", Skill, ValueGrouped),
    S("bSkillCooldown", "^009900{}^000000 cooldown + {}ms.", Skill, ValueGrouped),
    S("bSkillFixedCast", "^009900{}^000000 fixed cast + {}ms.", Skill, ValueGrouped),
    S("bSkillVariableCast", "^009900{}^000000 variable cast + {}ms.", Skill, ValueGrouped),
    S("bAutoSpell", "AutoSpell ^009900{}^000000 Lv {} on attack", Skill, Value),
    S("bAutoSpellWhenHit", "AutoSpell ^009900{}^000000 Lv {} when hit", Skill, Value),
    // Short lines against a race, class or element.
    S("bComaRace", "Coma vs {} {}", Race, RateText),
    S("bComaClass", "Coma vs {} {}", ClassName, RateText),
    S("bWeaponComaRace", "Coma vs {} (weapon) {}", Race, RateText),
    S("bWeaponComaClass", "Coma vs {} (weapon) {}", ClassName, RateText),
    S("bExpAddRace", "EXP from {} {}", Race, ValueText),
    S("bExpAddClass", "EXP from {} {}", ClassName, ValueText),
    S("bDropAddRace", "Drop Rate vs {} {}", Race, ValueText),
    S("bDropAddClass", "Drop Rate vs {} {}", ClassName, ValueText),
    S("bHPDrainValueRace", "HP Drain vs {} {}", Race, ValueText),
    S("bHpDrainValueClass", "HP Drain vs {} {}", ClassName, ValueText),
    S("bSPDrainValueRace", "SP Drain vs {} {}", Race, ValueText),
    S("bSpDrainValueClass", "SP Drain vs {} {}", ClassName, ValueText),
    S("bSPGainRace", "SP Gain on Kill ({}) {}", Race, ValueText),
    S("bMagicAtkEle", "{} Magic Damage {}", Element, ValueText),
    // Other sentences.
    S("bWeaponAtk", "ATK with weapon type {} {}", Argument, ValueText),
    S("bWeaponDamageRate", "Damage with weapon type {} {}", Argument, ValueText),
    // A positive value lowers the damage taken, by a percentage.
    S("bSubSkill", "Damage from skill {} {}", SkillPlain, ReductionPercent),
    S("bAddItemHealRate", "Item HP Recovery (item {}) {}", Argument, ValueText),
    S("bAddItemSPHealRate", "Item SP Recovery (item {}) {}", Argument, ValueText),
    S("bAddItemGroupHealRate", "Item Group HP Recovery (group {}) {}", ItemGroup, ValueText),
    S("bAddItemGroupSPHealRate", "Item Group SP Recovery (group {}) {}", ItemGroup, ValueText),
    S("bGetZenyNum", "Gain 1~{} Zeny on kill {}", Argument, ValueText),
    S("bAddGetZenyNum", "Gain 1~{} Zeny on kill {}", Argument, ValueText),
    S("bAddSkillBlow", "Knockback {} cells when using {}", Value, SkillPlain),
    S("bSpeedRate", "Movement Speed {}", ValueText),
    S("bSpeedAddRate", "Movement Speed {}", ValueText),
    S("bNoRegen", "Stop {} Regen", RegenPool),
    // rAthena writes the chance first, in tenths of a percent, and the percentage second.
    S("bHPVanishRate", "HP Vanish {} chance, {}%", TenthsChance, Value),
    S("bSPVanishRate", "SP Vanish {} chance, {}%", TenthsChance, Value),
    S("bIgnoreDefEle", "Ignore DEF ({})", Argument),
    S("bIgnoreDefRace", "Ignore DEF ({})", Argument),
    S("bIgnoreDefClass", "Ignore DEF ({})", Argument),
    S("bIgnoreMDefEle", "Ignore MDEF ({})", Argument),
    S("bIgnoreMDefRace", "Ignore MDEF ({})", Argument),
    // rAthena writes the amount first and the interval in milliseconds second.
    S("bHPRegenRate", "Gain {} HP every {}ms", Argument, Value),
    S("bSPRegenRate", "Gain {} SP every {}ms", Argument, Value),
    S("bHPLossRate", "Lose {} HP every {}ms", Argument, Value),
    S("bSPLossRate", "Lose {} SP every {}ms", Argument, Value),
    S("bAddMonsterDropItem", "Add a {} chance of gaining '^009900{}^000000' each time a monster is killed.",
      DropChance, Item),
    S("bAddMonsterIdDropItem", "Add a {} chance of gaining '^009900{}^000000' each time a monster is killed.",
      DropChance, Item),
    S("bAddMonsterDropItemGroup",
      "Adds a {} chance of obtaining an item from group {} when killing a monster.", DropChance, ItemGroup),
    S("bRegenPercentHP", "Recover {}% of MaxHP every {}ms.", Argument, Value),
    S("bRegenPercentSP", "Recover {}% of MaxSP every {}ms.", Argument, Value),
    S("bHPDrainRate", kDrainHp, DrainChance, DrainAmount),
    S("bSPDrainRate", kDrainSp, DrainChance, DrainAmount),
    // Defence bypass.
    S("bIgnoreDefRaceRate", "Adds {}% defense bypassing on {} monster.", ValueNumber, Race),
    S("bIgnoreDefClassRate", "Adds {}% defense bypassing on {} monster.", ValueNumber, ClassName),
    S("bIgnoreMdefRaceRate", "Adds {}% magical defense bypassing on {} monster.", ValueNumber, Race),
    S("bIgnoreMdefClassRate", "Adds {}% magical defense bypassing on {} monster.", ValueNumber, ClassName),
    S("bIgnoreMdefRace2Rate", "Disregards {}% of the target's MDEF against {} monsters.", ValueNumber, Race2),
    // One monster by its id (a player's job id against players).
    S("bAddDamageClass", "Physical damage against monster #{} + {}%.", Argument, Value),
    S("bAddMagicDamageClass", "Magical damage against monster #{} + {}%.", Argument, Value),
    S("bAddDefMonster", "Physical damage reduction against monster #{} + {}%.", Argument, Value),
    S("bAddMDefMonster", "Magical damage reduction against monster #{} + {}%.", Argument, Value),
};

struct ElementTag {
    std::string_view name;
    ElementTagKind kind;
};
constexpr std::array<ElementTag, 5> kElementTags{{
    {"bAddEle", ElementTagKind::Add},
    {"bMagicAddEle", ElementTagKind::MagAdd},
    {"bSubEle", ElementTagKind::Sub},
    {"bSubDefEle", ElementTagKind::SubDef},
    {"bMagicSubDefEle", ElementTagKind::MagSubDef},
}};

struct Statement {
    std::string_view canonical, argument, value;
};

// Chances given in hundredths of a percent; a negative one lowers the chance others give, as rAthena
// adds them up.
std::string hundredths_rate_text(std::string_view value) {
    if (auto n = constant_value(value))
        return fill_text("{} {}%",
                         {*n < 0 ? "-" : "+", scaled_number_text(*n < 0 ? saturating_sub(0, *n) : *n, 100)});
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
        case Race: {
            if (auto players = player_race_name(s.argument)) return players;
            std::string name{race_display_name(s.argument)};
            if (name.empty()) return std::nullopt;
            return name;
        }
        case Race2:
            return std::string(strip_prefix_repeated(s.argument, "RC2_"));
        case ClassName:
            return std::string(monster_class_name(s.argument));
        case Size:
            return std::string(size_display_name(s.argument));
        case Element:
            return std::string(element_display_name(s.argument));
        case Status:
            return std::string(status_effect_label(s.argument));
        case Skill:
        case SkillPlain:
            return std::string(skill_display_name(s.argument));
        case Item:
            return std::string(item_display_name(s.argument));
        case Argument:
            return as_written(s.argument);
        case ArgumentSigned:
            return signed_value_text(s.argument, false);
        case Value:
            return as_written(s.value);
        case ValueGrouped:
            return constant_text(s.value).value_or(
                "(" + std::string(strip_enclosing_parentheses(readable_expression(s.value))) + ")");
        case ValueText:
            return amount_text(s.value, is_percent_bonus(s.canonical));
        case Reduction:
            return amount_text(s.value, is_percent_bonus(s.canonical), true);
        case ReductionPercent:
            return amount_text(s.value, true, true);
        case ValueNumber: {
            // An expression is no 0: it is shown readable. A negative bypass adds to the defence.
            auto n = constant_value(s.value);
            return n ? std::to_string(*n) : grouped(readable_expression(s.value));
        }
        case PercentText:
            return percent_amount_text(s.value);
        case RateText:
            return hundredths_rate_text(s.value);
        case TenthsChance:
            return scaled_amount_text(s.argument, 10) + "%";
        case RegenPool:
            return std::string(s.argument == "1" ? "HP" : "SP");
        case DrainChance:
            return scaled_amount_text(s.argument, 10) + "%";
        case DrainAmount:
            return percent_amount_text(s.value);
        case DropChance:
            return drop_chance_text(s.value);
        case ItemGroup:
            return replace_all(strip_prefix_repeated(s.argument, "IG_"), "_", " ");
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
        players = players || (arg == Race && player_race_name(s.argument));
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
    if (canonical == "bCriticalAddRace")
        return std::vector<std::string>{critical_tag_line(s.value, critical_race_name(s.argument))};
    for (const auto& tag : kElementTags)
        if (tag.name == canonical)
            return std::vector<std::string>{
                element_tag_line(tag.kind, percent_amount_text(s.value), element_display_name(s.argument))};
    for (const auto& row : kSentences)
        if (row.name == canonical) return sentence_lines(row, s);
    return std::vector<std::string>{
        fill_text("{} {} {}", {canonical, s.argument, amount_text(s.value, is_percent_bonus(canonical))})};
}

}  // namespace tovik::describe::sentences
