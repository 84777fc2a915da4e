// Offers each statement to the handlers in the translator's dispatch order.
#include "commands/describe/statements.hpp"

#include "commands/describe/handlers.hpp"

namespace tovik {

std::optional<std::vector<std::string>> translate_statement(std::string_view statement) {
    using namespace describe::sentences;
    // The order decides who wins: the first handler to return a value ends the search, and those
    // behind it are not asked.
    static constexpr Taken (*const handlers[])(std::string_view) = {
        one_argument_bonus, auto_spell_with_stat,   add_drop_item_bonus,
        auto_spell_bonus,   triggered_bonus3,       two_argument_bonus,
        skill_statement,    status_start_statement, auto_bonus_statement,
    };
    const std::string_view trimmed = trim_white_space(statement);
    // The test is on the optional, so a handler that returns an empty list has still taken the
    // statement.
    for (auto handler : handlers)
        if (auto lines = handler(trimmed)) return lines;
    return std::nullopt;
}

}  // namespace tovik
