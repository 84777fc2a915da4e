// Skill grants, status starts and auto-bonuses; an auto-bonus translates its inner script in full.
#include <array>
#include <cstdio>

#include "commands/describe/handlers.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/readable.hpp"
#include "commands/describe/script_text.hpp"
#include "commands/describe/translate.hpp"

namespace tovik::describe::sentences {
namespace {

// What an auto-bonus whose pieces cannot be read says: when it fires, by its command.
std::vector<std::string> unreadable_auto_bonus(std::string_view command) {
    if (command == "autobonus2") return {"Autobonus when hit"};
    if (command == "autobonus3") return {"Autobonus on skill use"};
    return {"Autobonus on attack"};
}

// When each auto-bonus command fires: autobonus on attacking and autobonus2 on being hit, by their
// trigger flags (flags it cannot read are named as written); autobonus3 on using the skill its fourth
// piece names.
std::string trigger_condition(std::string_view command, std::string_view flags) {
    if (command == "autobonus3")
        return fill_text("when using ^009900{}^000000", {std::string_view(skill_display_name(flags))});
    const bool when_hit = command == "autobonus2";
    if (auto trigger = trigger_from_flags(flags, when_hit)) return *trigger;
    return fill_text("when {} damage ({})", {when_hit ? "receiving" : "dealing", flags});
}

// The rate is in tenths of a percent.
std::string auto_bonus_rate_text(std::uint32_t rate) {
    if (rate % 10 == 0) return std::to_string(rate / 10) + "%";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(static_cast<float>(rate) / 10.0f));
    return buffer;
}

// The text of a quoted script with its escapes undone: \" is a quote inside it.
std::string unescaped(std::string_view quoted) {
    std::string out;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
        out += quoted[i];
    }
    return out;
}

// The inner script's statements only: its opening "{" goes also when the closing "}" is missing.
std::string_view inner_statements(std::string_view inner_script) {
    std::string_view body = trim_white_space(inner_script);
    if (!body.starts_with('{')) return body;
    auto close = matching_close(body, 0, '{', '}');
    return close ? body.substr(1, *close - 1) : body.substr(1);
}

std::string inner_text(const std::string& inner_script) {
    const std::vector<std::string> lines = translate_item_script(inner_statements(inner_script));
    if (lines.empty()) {
        std::string bare;
        for (char c : inner_script)
            if (c != '{' && c != '}') bare += c;
        return std::string(trim_white_space(bare));
    }
    std::string joined;
    for (const auto& line : lines) {
        if (!joined.empty()) joined += ", ";
        joined += line;
    }
    return joined;
}

// The flags of skill: 0 learned for good, 1 while the item is worn (the default), 2 levels added to
// what the character has, 3 for good and kept through skill resets and job changes.
constexpr std::int64_t kSkillPerm = 0, kSkillTemp = 1, kSkillTempLevel = 2, kSkillPermGrant = 3;
constexpr std::array<NamedFlag, 4> kSkillFlags{{
    {"SKILL_PERM", kSkillPerm},
    {"SKILL_TEMP", kSkillTemp},
    {"SKILL_TEMPLEVEL", kSkillTempLevel},
    {"SKILL_PERM_GRANT", kSkillPermGrant},
}};

// A flag by its number or its name (in any case, as rAthena reads constants); nullopt for another.
std::optional<std::int64_t> skill_flag(std::string_view text) {
    text = trim_white_space(text);
    std::optional<std::int64_t> flag = constant_value(text);
    for (const auto& row : kSkillFlags)
        if (ascii_lower(row.name) == ascii_lower(text)) flag = row.value;
    if (!flag || *flag < kSkillPerm || *flag > kSkillPermGrant) return std::nullopt;
    return flag;
}

}  // namespace

Taken skill_statement(std::string_view statement) {
    // "skill" and a blank or a quote: skilleffect and the like are other commands.
    if (!statement.starts_with("skill") || statement.size() < 6 ||
        (statement[5] != '"' && statement[5] != ' ' && statement[5] != '\t'))
        return std::nullopt;
    const std::string_view rest = trim_white_space(strip_both(trim_white_space(statement.substr(5)), "\""));
    const auto halves = split_first(rest, ',');
    if (!halves) return std::nullopt;
    const std::string_view skill = strip_both(trim_white_space(halves->before), "\"");
    const std::string name{skill_display_name(skill)};
    // skill <skill>,<level>{,<flag>}: the flag says how the skill is given, not part of the level.
    std::string_view level = trim_white_space(halves->after);
    std::int64_t flag = kSkillTemp;
    if (const auto pieces = split_top_level(level, ","); pieces.size() == 2) {
        const auto read = skill_flag(pieces[1]);
        if (!read) return std::nullopt;
        level = pieces[0];
        flag = *read;
    }
    if (flag == kSkillTempLevel) {
        const std::string_view levels = level == "1" ? "level" : "levels";
        return std::vector<std::string>{
            fill_text("Increases ^009900{}^000000 by {} {} (Level {} when not learned).",
                      {name, level, levels, level})};
    }
    std::string line = fill_text("Enables use of Level {} ^009900{}^000000", {level, name});
    if (flag == kSkillPerm) line += ", kept after the item is removed";
    if (flag == kSkillPermGrant)
        line += ", kept after the item is removed and through skill resets and job changes";
    return std::vector<std::string>{line + "."};
}

namespace {

// A duration in milliseconds: whole minutes or seconds where it divides, INFINITE_TICK and -1 as no
// limit, an expression as its readable formula in seconds.
std::string duration_text(std::string_view ticks) {
    if (ticks == "INFINITE_TICK") return "with no time limit";
    const auto ms = constant_value(ticks);
    if (!ms) return "for " + scaled_amount_text(ticks, 1000) + " seconds";
    if (*ms < 0) return "with no time limit";
    if (*ms > 0 && *ms % 60000 == 0)
        return fill_text("for {} {}", {std::to_string(*ms / 60000), *ms == 60000 ? "minute" : "minutes"});
    return fill_text("for {} {}", {scaled_number_text(*ms, 1000), *ms == 1000 ? "second" : "seconds"});
}

}  // namespace

// sc_start STATUS,TICKS,VAL1{,RATE,FLAG}; sc_start2 adds VAL2 and sc_start4 VAL2 to VAL4 before the
// rate, which is in hundredths of a percent (10000 always).
Taken status_start_statement(std::string_view statement) {
    if (!statement.starts_with("sc_start")) return std::nullopt;
    std::string_view rest = statement.substr(8);
    std::size_t values = 1;
    // sc_start2 and sc_start4 take more values; the digit is no part of the status name.
    if (rest.starts_with('2') || rest.starts_with('4')) {
        values = rest.starts_with('2') ? 2 : 4;
        rest.remove_prefix(1);
    }
    rest = trim_white_space(rest);
    const auto pieces = split_top_level(rest, ",");
    const std::string_view status = trim_white_space(pieces.empty() ? rest : pieces[0]);
    if (status.empty()) return std::nullopt;
    const std::string name = replace_all(strip_prefix_repeated(status, "SC_"), "_", " ");
    if (pieces.size() < 2 + values) return std::vector<std::string>{fill_text("Grants: {}", {name})};
    std::string strength;
    bool any_strength = false;
    for (std::size_t i = 0; i < values; ++i) {
        const std::string_view value = pieces[2 + i];
        const auto n = constant_value(value);
        any_strength = any_strength || !n || *n != 0;
        strength += (i == 0 ? "" : ", ") + (n ? std::to_string(*n) : readable_expression(value));
    }
    std::string line = fill_text("Grants: {}", {name});
    if (any_strength) line += fill_text(" (strength {})", {strength});
    line += " " + duration_text(pieces[1]);
    if (pieces.size() > 2 + values) {
        const auto rate = constant_value(pieces[2 + values]);
        if (!rate)
            line += fill_text(", a ({} / 100)% chance", {readable_expression(pieces[2 + values])});
        else if (*rate < 10000)
            line += fill_text(", a {}% chance", {scaled_number_text(*rate < 0 ? 0 : *rate, 100)});
    }
    return std::vector<std::string>{line};
}

namespace {

// The script argument of an auto-bonus: quoted texts, possibly joined with "+" to values worked out
// by the outer script ("{ bonus bStr,"+.@r+"; }"); nullopt when it holds no quoted text.
std::optional<std::string> quoted_script(std::string_view argument) {
    std::string script;
    bool quoted = false;
    for (std::string_view piece : split_top_level(argument, "+")) {
        if (piece.size() >= 2 && piece.front() == '"' && skip_string(piece, 0) == piece.size()) {
            script += unescaped(piece.substr(1, piece.size() - 2));
            quoted = true;
        } else {
            script += piece;
        }
    }
    if (!quoted) return std::nullopt;
    return script;
}

}  // namespace

Taken auto_bonus_statement(std::string_view statement) {
    if (ascii_lower(statement.substr(0, 9)) != "autobonus") return std::nullopt;
    const std::size_t command_end = std::min(statement.find_first_of(" \t\""), statement.size());
    const std::string command = ascii_lower(statement.substr(0, command_end));
    // Arguments are cut at commas outside quotes and parentheses.
    const auto pieces = split_top_level(statement.substr(command_end), ",");
    const auto inner_script = quoted_script(pieces[0]);
    if (!inner_script || pieces.size() < 3 || pieces[1].empty() || pieces[2].empty())
        return unreadable_auto_bonus(command);
    const auto rate = read_unsigned32(pieces[1]);
    const auto duration = read_unsigned32(pieces[2]);
    // A rate or duration that grows with the refine or the like is shown as its formula.
    auto is_formula = [](std::string_view piece) { return !constant_value(piece); };
    if ((!rate && !is_formula(pieces[1])) || (!duration && !is_formula(pieces[2])))
        return unreadable_auto_bonus(command);
    // autobonus3 names its skill there; the others take BF_WEAPON when the flags are left out.
    if (command == "autobonus3" && pieces.size() < 4) return unreadable_auto_bonus(command);
    std::string_view flags = pieces.size() > 3 ? pieces[3] : std::string_view("BF_WEAPON");
    const std::string rate_text =
        rate ? auto_bonus_rate_text(*rate) : scaled_amount_text(pieces[1], 10) + "%";
    const std::string seconds =
        duration ? scaled_number_text(*duration, 1000) : scaled_amount_text(pieces[2], 1000);
    return std::vector<std::string>{
        fill_text("Adds a {} chance {} for {} seconds {}.",
                  {rate_text, inner_text(*inner_script), seconds, trigger_condition(command, flags)})};
}

}  // namespace tovik::describe::sentences
