// Skill grants, status starts and auto-bonuses; an auto-bonus translates its inner script in full.
#include <array>
#include <cstdio>

#include "commands/describe/handlers.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/translate.hpp"

namespace tovik::describe::sentences {
namespace {

constexpr std::string_view unreadable_auto_bonus = "Autobonus on attack";

struct AttackCondition {
    std::string_view flag, condition;
};
// The first flag found wins, so magic beats a weapon flag written before it.
constexpr std::array<AttackCondition, 4> attack_conditions{{
    {"BF_MAGIC", "dealing magical damage"},
    {"BF_MISC", "dealing misc damage"},
    {"BF_SHORT", "dealing melee damage"},
    {"BF_LONG", "dealing ranged damage"},
}};

std::string_view attack_condition(std::string_view flags) {
    for (const auto& row : attack_conditions)
        if (flags.find(row.flag) != std::string_view::npos) return row.condition;
    return "dealing physical damage";
}

// The rate is in tenths of a percent.
std::string auto_bonus_rate_text(std::uint32_t rate) {
    if (rate % 10 == 0) return std::to_string(rate / 10) + "%";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(static_cast<float>(rate) / 10.0f));
    return buffer;
}

std::string inner_text(std::string_view inner_script) {
    const std::vector<std::string> lines = translate_item_script(inner_script);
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

}  // namespace

Taken skill_statement(std::string_view statement) {
    if (!statement.starts_with("skill")) return std::nullopt;
    const std::string_view rest = trim_white_space(strip_both(trim_white_space(statement.substr(5)), "\""));
    const auto halves = split_first(rest, ',');
    if (!halves) return std::nullopt;
    const std::string_view skill = strip_both(trim_white_space(halves->before), "\"");
    return std::vector<std::string>{fill("Enables use of Level {} ^009900{}^000000.",
                                         {trim_white_space(halves->after), std::string_view(skill_display_name(skill))})};
}

Taken status_start_statement(std::string_view statement) {
    if (!statement.starts_with("sc_start")) return std::nullopt;
    const std::string_view rest = trim_white_space(statement.substr(8));
    const auto halves = split_first(rest, ',');
    const std::string_view status = trim_white_space(halves ? halves->before : rest);
    if (status.empty()) return std::nullopt;
    return std::vector<std::string>{fill("Grants: {}", {replace_all(strip_prefix_repeated(status, "SC_"), "_", " ")})};
}

Taken auto_bonus_statement(std::string_view statement) {
    if (ascii_lower(statement.substr(0, 9)) != "autobonus") return std::nullopt;
    const std::size_t open = statement.find('"');
    const std::size_t close = open == std::string_view::npos ? open : statement.find('"', open + 1);
    if (close == std::string_view::npos) return std::vector<std::string>{std::string(unreadable_auto_bonus)};
    const std::string_view inner_script = statement.substr(open + 1, close - open - 1);
    const auto pieces = split_trimmed(statement.substr(close + 1), ',', 4);
    const auto rate = pieces.size() > 1 ? read_unsigned32(pieces[1]) : std::nullopt;
    const auto duration = pieces.size() > 2 ? read_unsigned32(pieces[2]) : std::nullopt;
    if (!rate || !duration) return std::vector<std::string>{std::string(unreadable_auto_bonus)};
    const std::string_view flags = pieces.size() > 3 ? pieces[3] : std::string_view("BF_WEAPON");
    return std::vector<std::string>{fill("Adds a {} chance {} for {} seconds when {}.",
                                         {auto_bonus_rate_text(*rate), inner_text(inner_script),
                                          std::to_string(*duration / 1000), attack_condition(flags)})};
}

}  // namespace tovik::describe::sentences
