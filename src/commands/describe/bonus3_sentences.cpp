// Three-argument bonus sentences: auto-spells whose chance grows with a stat, and add-drop-item bonuses.
#include <array>
#include <cmath>
#include <cstdio>

#include "commands/describe/handlers.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/readable.hpp"

namespace tovik::describe::sentences {
namespace {

// Turns one item-script bonus statement into the English sentences shown to a player. Each public
// function strips trailing semicolons, matches the statement against the forms it knows, and
// returns either finished lines or nullopt when the statement is not one of its own or an argument
// can't be read. The helpers above them produce the parts: whom a spell lands on, which hits
// count, and chances scaled to percent. The two auto-spell functions overlap on bonus3, since
// auto_spell_bonus also takes a rate with readparam in it but gives one line, so a caller wanting
// the three-line stat text must try auto_spell_with_stat first.
struct AutoSpellTrigger {
    std::string_view name, phrase;
};
// The bAutoSpellOnSkill phrase serves the stat form alone; auto_spell_bonus names the triggering
// skill instead.
constexpr std::array<AutoSpellTrigger, 3> kAutoSpellTriggers{{
    {"bAutoSpell", "on attack"},
    {"bAutoSpellWhenHit", "when the user receives Physical Damage"},
    {"bAutoSpellOnSkill", "when using the skill"},
}};

// Without a target flag rAthena casts a self or support skill on the wearer, any other on the enemy;
// "" for a skill outside the table (or bAutoSpellOnSkill, whose target is the used skill's).
std::string_view untargeted_cast_target(std::string_view name, std::string_view skill) {
    auto on_wearer = name == "bAutoSpellOnSkill" ? std::nullopt : casts_on_wearer(skill);
    if (!on_wearer) return "";
    if (*on_wearer) return " on the user";
    // Each non-empty result starts with a space because the templates put the target straight
    // after the colour code; an empty one then leaves no double space.
    return name == "bAutoSpellWhenHit" ? " on the attacker" : " on the enemy";
}

// rAthena's ATF_ flags of the status effects a bonus inflicts: whom it lands on, and what sets it off.
constexpr std::int64_t kAtfSelf = 0x01, kAtfTarget = 0x02, kAtfShort = 0x04, kAtfLong = 0x08,
                       kAtfWeapon = 0x10, kAtfMagic = 0x20, kAtfMisc = 0x40;
// ATF_SKILL is two bits at once (0x20 | 0x40 = 0x60), so it reads as "magical or misc".
constexpr std::array<NamedFlag, 8> kEffectFlags{{
    {"ATF_SELF", kAtfSelf},
    {"ATF_TARGET", kAtfTarget},
    {"ATF_SHORT", kAtfShort},
    {"ATF_LONG", kAtfLong},
    {"ATF_WEAPON", kAtfWeapon},
    {"ATF_MAGIC", kAtfMagic},
    {"ATF_MISC", kAtfMisc},
    {"ATF_SKILL", kAtfMagic | kAtfMisc},
}};

// Who gets the effect and on which hits, with rAthena's defaults: the target (the attacker when
// hit), both ranges, physical attacks. Only ATF_ names are read.
std::optional<std::string> effect_from_flags(std::string_view text, bool when_hit, std::string& target) {
    // For example, ATF_SELF|ATF_TARGET|ATF_SHORT with when_hit false gives 0x07: target becomes
    // "yourself and the target" and the result is "dealing melee physical".
    std::int64_t flags = 0;
    for (std::string_view part : split_top_level(text, "|")) {
        const NamedFlag* found = nullptr;
        for (const auto& row : kEffectFlags)
            if (row.name == part) found = &row;
        // One unknown name rejects the whole text, since a sentence built from the remaining flags
        // would misstate when the effect applies. The target argument is still untouched at this
        // point, so callers must check the result before using it.
        if (!found) return std::nullopt;
        flags |= found->value;
    }
    const std::string other = when_hit ? "the attacker" : "the target";
    // ATF_TARGET matters only beside ATF_SELF: without ATF_SELF the other party is named whether
    // or not the flag is set.
    target = (flags & kAtfSelf) ? ((flags & kAtfTarget) ? "yourself and " + other : "yourself") : other;
    std::string kinds;
    for (auto [bit, word] : {std::pair{kAtfWeapon, "physical"}, {kAtfMagic, "magical"}, {kAtfMisc, "misc"}})
        if (flags & bit) kinds += (kinds.empty() ? "" : " or ") + std::string(word);
    if (kinds.empty()) kinds = "physical";
    std::string range;
    // A range word appears only when exactly one of the two range bits is set; both bits mean the
    // same as neither, so nothing is said.
    if ((flags & kAtfShort) && !(flags & kAtfLong)) range = "melee ";
    if ((flags & kAtfLong) && !(flags & kAtfShort)) range = "ranged ";
    return std::string(when_hit ? "receiving " : "dealing ") + range + kinds;
}

// n% where rAthena gives a plain percentage; an expression as it reads.
std::string plain_percent(std::string_view value) {
    if (auto n = constant_value(value)) return std::to_string(*n) + "%";
    // A value that isn't constant is shown as an expression, grouped so that the percent sign
    // applies to all of it and not just to its last term.
    return grouped(readable_expression(value)) + "%";
}

// A chance in 1/divisor of a percent.
std::string scaled_chance(std::string_view value, std::int64_t divisor) {
    return scaled_amount_text(value, divisor) + "%";
}

// Longer operators first, so ">=" is not read as ">".
constexpr std::array<std::string_view, 4> kComparisonOperators{">=", ">", "<=", "<"};

// Strips any run of either parenthesis from both ends without pairing them, so it suits text where
// outer parentheses are mere wrapping.
std::string_view trim_parentheses(std::string_view text) {
    return strip_both(text, "()");
}
// Takes parentheses and spaces in any mix, so an operand ending in ") )" is cleaned in one go.
std::string_view trim_end_paren_space(std::string_view text) {
    return strip_trailing(text, ") ");
}

std::string_view without_trailing_semicolons(std::string_view statement) {
    return strip_trailing(statement, ";");
}

// A chance in tenths of a percent: one decimal when it has a fraction, none otherwise.
std::string chance_text(double tenths) {
    // 55 gives "5.5" and 50 gives "5". No percent sign is added, because the sentence templates
    // carry their own.
    const double chance = tenths / 10.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, std::trunc(chance) == chance ? "%.0f" : "%.1f", chance);
    return buffer;
}

// The last three fields are views, not copies: the statement text must outlive the struct. The
// base and extra are in tenths of a percent.
struct StatRate {
    std::int64_t base = 0, extra = 0;
    std::string_view parameter, comparison, operand;
};

// "BASE[+EXTRA]*readparam(STAT) OP OPERAND", optionally wrapped in parentheses.
std::optional<StatRate> read_stat_rate(std::string_view rate) {
    // For example, 50+20*readparam(bInt)>=120 splits at readparam( into the head "50+20" and the
    // rest, giving base 50, extra 20, parameter bInt, comparison >= and operand 120.
    const std::size_t p = find_ignoring_ascii_case(rate, "readparam(");
    if (p == std::string::npos) return std::nullopt;
    StatRate out;
    // The multiplication sign joining the head to readparam has to go first, or the number before
    // it would not parse.
    const std::string_view head = trim_white_space(strip_trailing(trim_white_space(rate.substr(0, p)), "*"));
    if (std::size_t plus = head.rfind('+'); plus != std::string_view::npos) {
        auto base = parse_whole_number(trim_white_space(head.substr(0, plus)));
        auto extra = parse_whole_number(trim_white_space(head.substr(plus + 1)));
        if (!base || !extra) return std::nullopt;
        out.base = *base;
        out.extra = *extra;
    } else {
        // With no plus sign the single number is the base and extra stays 0, so the base and
        // raised chances come out equal.
        auto base = parse_whole_number(trim_parentheses(head));
        if (!base) return std::nullopt;
        out.base = *base;
    }
    const std::string_view after = rate.substr(p + std::string_view("readparam(").size());
    const std::size_t close = after.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    out.parameter = trim_white_space(after.substr(0, close));
    const std::string_view tail = trim_white_space(after.substr(close + 1));
    for (std::string_view op : kComparisonOperators) {
        // The operator must come right after the closing parenthesis of readparam, blanks aside.
        // Any other operator, such as ==, matches no row and makes the whole rate unreadable.
        if (!tail.starts_with(op)) continue;
        out.comparison = op;
        out.operand = trim_end_paren_space(
            trim_white_space(trim_parentheses(trim_white_space(tail.substr(op.size())))));
        return out;
    }
    return std::nullopt;
}

struct DropItemKind {
    std::string_view name;
    bool by_class;       // the target is a monster class; otherwise it goes through the race table
    bool by_monster_id;  // the target is one monster's id
};
constexpr std::array<DropItemKind, 3> kDropItemKinds{{
    {"bAddClassDropItem", true, false},
    {"bAddMonsterDropItem", false, false},
    {"bAddMonsterIdDropItem", false, true},
}};
// A cheap, case-blind first filter. The first two stop at "dropi" and so let longer or different
// endings through; the name lookup in kDropItemKinds makes the final decision.
constexpr std::array<std::string_view, 3> kDropItemPrefixes{
    "bonus3 baddmonsterdropi", "bonus3 baddclassdropi", "bonus3 baddmonsteriddropitem"};

}  // namespace

Taken auto_spell_with_stat(std::string_view statement) {
    statement = without_trailing_semicolons(statement);
    if (!statement.starts_with("bonus3 ")) return std::nullopt;
    // The arguments are peeled off one comma at a time, so everything after the third comma
    // belongs to the rate, further commas included.
    const auto first = split_first(trim_white_space(statement.substr(7)), ',');
    if (!first) return std::nullopt;
    const std::string_view name =
        trim_white_space(strip_prefix_repeated(trim_white_space(first->before), "bonus"));
    const AutoSpellTrigger* trigger = nullptr;
    // The name is compared exactly as spelled, unlike in the other functions here, which go
    // through canonical_bonus_name first.
    for (const auto& row : kAutoSpellTriggers)
        if (row.name == name) trigger = &row;
    if (!trigger) return std::nullopt;
    const auto second = split_first(trim_white_space(first->after), ',');
    if (!second) return std::nullopt;
    const std::string_view skill = strip_both(trim_white_space(second->before), "\"");
    const auto third = split_first(trim_white_space(second->after), ',');
    if (!third) return std::nullopt;
    const std::string_view level = trim_white_space(third->before);
    // A plain number has no readparam and fails here, which leaves such statements to
    // auto_spell_bonus.
    const auto rate = read_stat_rate(trim_parentheses(trim_white_space(third->after)));
    if (!rate) return std::nullopt;

    const std::string skill_name{skill_display_name(skill)};
    const std::string target{untargeted_cast_target(trigger->name, skill)};
    const std::string first_chance = chance_text(static_cast<double>(rate->base));
    // Both numbers become doubles before they are added, so large values can't overflow a signed
    // integer. Base 50 and extra 20 give "5" in the first line and "7" in the third.
    const std::string raised_chance =
        chance_text(static_cast<double>(rate->base) + static_cast<double>(rate->extra));
    return std::vector<std::string>{
        fill_text("Add a {}% chance of auto casting Level {} ^009900{}^000000{} {}.",
                  {first_chance, level, skill_name, target, trigger->phrase}),
        fill_text("^6699FF[ Base {} {} {} ]^000000",
                  {std::string_view(stat_display_name(rate->parameter)), rate->comparison, rate->operand}),
        fill_text("Add a chance of auto casting Level {} ^009900{}^000000 is increased to {}%.",
                  {level, skill_name, raised_chance}),
    };
}

Taken add_drop_item_bonus(std::string_view statement) {
    statement = without_trailing_semicolons(statement);
    if (!statement.starts_with("bonus3 ")) return std::nullopt;
    // Forty characters are enough for the longest prefix, which has 28, and spare lowercasing the
    // whole statement.
    const std::string lowered = ascii_lower(statement.substr(0, 40));
    bool known_prefix = false;
    for (std::string_view prefix : kDropItemPrefixes)
        known_prefix = known_prefix || lowered.starts_with(prefix);
    if (!known_prefix) return std::nullopt;
    const auto pieces = split_trimmed(statement.substr(7), ',', 4);
    if (pieces.size() != 4) return std::nullopt;
    const std::string name{canonical_bonus_name(pieces[0])};
    for (const auto& kind : kDropItemKinds) {
        if (kind.name != name) continue;
        const std::string chance = drop_chance_text(pieces[3]);
        const std::string item = item_display_name(pieces[1]);
        // A monster id is printed as written, while a class or race is turned into a name.
        if (kind.by_monster_id)
            return std::vector<std::string>{
                fill_text("Add a {} chance of gaining '^009900{}^000000' each time monster #{} is killed.",
                          {chance, item, pieces[2]})};
        const std::string target{kind.by_class ? std::string(monster_class_name(pieces[2]))
                                               : std::string(race_display_name(pieces[2]))};
        return std::vector<std::string>{
            fill_text("Add a {} chance of gaining '^009900{}^000000' each time a {} monster is killed.",
                      {chance, item, target})};
    }
    return std::nullopt;
}

// The other auto-spell forms (item_bonus.txt): bonus3 and bonus4 / bonus5 with cast options or attack
// flags after the rate, and bonus4 / bonus5 bAutoSpellOnSkill, whose first argument is the skill that
// sets them off. They say what the first line of the stat form says.
Taken auto_spell_bonus(std::string_view statement) {
    statement = without_trailing_semicolons(statement);
    // One row is one accepted shape: command, name and argument count must all agree, as the same
    // name appears with several counts.
    struct Form {
        std::string_view command, name;
        std::size_t arguments;  // after the name
        bool on_skill;
    };
    static constexpr std::array<Form, 8> forms{{
        {"bonus3", "bAutoSpell", 3, false},
        {"bonus3", "bAutoSpellWhenHit", 3, false},
        {"bonus4", "bAutoSpell", 4, false},
        {"bonus4", "bAutoSpellWhenHit", 4, false},
        {"bonus5", "bAutoSpell", 5, false},
        {"bonus5", "bAutoSpellWhenHit", 5, false},
        {"bonus4", "bAutoSpellOnSkill", 4, true},
        {"bonus5", "bAutoSpellOnSkill", 5, true},
    }};
    for (const Form& form : forms) {
        // The size test comes before statement[6], which keeps that index in bounds. Every command
        // has six letters, so index 6 must be the space and the arguments start at 7.
        if (!statement.starts_with(form.command) || statement.size() <= 7 || statement[6] != ' ') continue;
        auto pieces = split_top_level(statement.substr(7), ",");
        if (pieces.size() != form.arguments + 1 || canonical_bonus_name(pieces[0]) != form.name) continue;
        for (auto piece : pieces)
            if (piece.empty()) return std::nullopt;
        // The on-skill forms hold the triggering skill in pieces[1], which moves the cast skill,
        // level and rate one place along, to 2, 3 and 4.
        const std::size_t first = form.on_skill ? 2 : 1;
        const std::string_view skill = strip_both(pieces[first], "\"");
        const std::string_view level = pieces[first + 1];
        const std::string_view rate = pieces[first + 2];
        const auto level_number = constant_value(level);
        std::string level_text = level_number ? std::to_string(*level_number) : readable_expression(level);
        const auto rate_number = constant_value(rate);
        // Both branches turn tenths of a percent into percent: a constant 30 becomes "3", and an
        // expression is scaled by the same 10.
        const std::string chance =
            rate_number ? chance_text(static_cast<double>(*rate_number)) : scaled_amount_text(rate, 10);
        // The last argument of bonus4 and bonus5 (and of bAutoSpellOnSkill's bonus5) is the cast
        // option: &1 the enemy (for OnSkill: the user instead of the skill's target), &2 a random level.
        const bool has_option = form.command == "bonus5" || (form.command == "bonus4" && !form.on_skill);
        // An option that isn't a constant counts as absent, so the target falls back to the
        // skill's default and the level is shown as fixed.
        const auto option = has_option ? constant_value(pieces.back()) : std::nullopt;
        // Option 3 with level 5 has both bits set: the level reads "1~5 (random)" and, for
        // bAutoSpell, the target is " on the enemy".
        if (option && (*option & 2)) level_text = "1~" + level_text + " (random)";
        std::string target;
        if (option && form.on_skill)
            target = (*option & 1) ? " on the user" : "";
        else if (option && form.name == "bAutoSpellWhenHit")
            target = (*option & 1) ? " on the attacker" : " on the user";
        else if (option)
            target = (*option & 1) ? " on the enemy" : " on the user";
        else if (!form.on_skill)
            target = untargeted_cast_target(form.name, skill);
        std::string trigger;
        if (form.on_skill) {
            trigger =
                fill_text("when using ^009900{}^000000", {std::string_view(skill_display_name(pieces[1]))});
        } else if (form.command == "bonus5") {
            // In bonus5 the attack flags sit before the cast option, hence pieces[4] and not the
            // last piece. Flags that can't be read drop the whole sentence.
            auto from_flags =
                trigger_from_flags(pieces[4], form.name == "bAutoSpellWhenHit", TriggerDefaults::auto_spell);
            if (!from_flags) return std::nullopt;
            trigger = *from_flags;
        } else {
            for (const auto& row : kAutoSpellTriggers)
                if (row.name == form.name) trigger = row.phrase;
        }
        return std::vector<std::string>{
            fill_text("Add a {}% chance of auto casting Level {} ^009900{}^000000{} {}.",
                      {chance, level_text, std::string_view(skill_display_name(skill)), target, trigger})};
    }
    return std::nullopt;
}

// bonus3 forms whose last argument says who is hit or what sets the bonus off (item_bonus.txt):
// bAddEff / bAddEffWhenHit with ATF_ flags, bSubEle, bSubRace and bHPVanishRate / bSPVanishRate with
// BF_ ones.
Taken triggered_bonus3(std::string_view statement) {
    statement = without_trailing_semicolons(statement);
    if (!statement.starts_with("bonus3 ")) return std::nullopt;
    const auto pieces = split_top_level(statement.substr(7), ",");
    if (pieces.size() != 4) return std::nullopt;
    for (auto piece : pieces)
        if (piece.empty()) return std::nullopt;
    const std::string name = canonical_bonus_name(pieces[0]);
    if (name == "bAddEff" || name == "bAddEffWhenHit") {
        std::string target;
        // This call also fills target, which the sentence below needs, so it must run first.
        auto hits = effect_from_flags(pieces[3], name == "bAddEffWhenHit", target);
        if (!hits) return std::nullopt;
        return std::vector<std::string>{
            fill_text("Adds a {} chance to inflict {} on {} when {} damage.",
                      {scaled_chance(pieces[2], 100), status_effect_label(pieces[1]), target, *hits})};
    }
    // A reduction of the damage an element deals; a negative one is more damage taken.
    if (name == "bSubEle") {
        // The second argument is true for bonuses that act on damage received, and false further
        // down for the vanish rates, which act on the user's own attacks.
        auto trigger = trigger_from_flags(pieces[3], true);
        if (!trigger) return std::nullopt;
        const std::string element{element_display_name(pieces[1])};
        // The text must equal the printed number because the minus sign is cut off with substr(1):
        // "-5" becomes "5". A constant written as an expression, such as 0-5, would lose the wrong
        // character, so it takes the general sentence.
        if (auto n = constant_value(pieces[2]); n && *n < 0 && pieces[2] == std::to_string(*n))
            return std::vector<std::string>{fill_text("Receive {}% more damage from {} Property attacks {}.",
                                                      {pieces[2].substr(1), element, *trigger})};
        return std::vector<std::string>{fill_text("Reduces damage from {} Property attacks by {} {}.",
                                                  {element, plain_percent(pieces[2]), *trigger})};
    }
    if (name == "bSubRace") {
        auto trigger = trigger_from_flags(pieces[3], true);
        if (!trigger) return std::nullopt;
        const std::string amount = plain_percent(pieces[2]);
        // Player races are tried first because their wording has no "monsters" after the name.
        if (auto players = player_race_name(pieces[1]))
            return std::vector<std::string>{
                fill_text("Damage reduction against {} + {} {}.", {*players, amount, *trigger})};
        return std::vector<std::string>{fill_text("Damage reduction against {} monsters + {} {}.",
                                                  {race_display_name(pieces[1]), amount, *trigger})};
    }
    if (name == "bHPVanishRate" || name == "bSPVanishRate") {
        auto trigger = trigger_from_flags(pieces[3], false);
        if (!trigger) return std::nullopt;
        // The order differs from bAddEff: here the chance is pieces[1], in tenths of a percent (50
        // is 5%), and pieces[2] is the amount in whole percent. bAddEff has its chance in
        // pieces[2], in hundredths (500 is 5%).
        return std::vector<std::string>{
            fill_text("Adds a {} chance of decreasing enemy's {} by {} {}.",
                      {scaled_chance(pieces[1], 10), name == "bHPVanishRate" ? "HP" : "SP",
                       plain_percent(pieces[2]), *trigger})};
    }
    return std::nullopt;
}

}  // namespace tovik::describe::sentences
