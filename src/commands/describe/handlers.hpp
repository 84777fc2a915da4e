// The statement handlers, one per statement family, tried by translate_statement in dispatch order.
#pragma once

#include <string_view>

#include "commands/describe/sentence_text.hpp"

namespace tovik::describe::sentences {

// Each takes the trimmed statement; nullopt passes it on to the next handler.
Taken one_argument_bonus(std::string_view statement);    // "bonus NAME,VALUE" and "bonus NAME"
Taken auto_spell_with_stat(std::string_view statement);  // bonus3 auto-spell whose rate reads a stat
Taken add_drop_item_bonus(std::string_view statement);   // bonus3 add-drop-item bonuses
Taken auto_spell_bonus(std::string_view statement);      // bonus3/4/5 auto-spells with a plain rate
Taken triggered_bonus3(std::string_view statement);      // bonus3 with ATF_ or BF_ flags
Taken two_argument_bonus(std::string_view statement);    // "bonus2 NAME,ARG,VALUE"
Taken skill_statement(std::string_view statement);
Taken status_start_statement(std::string_view statement);
Taken auto_bonus_statement(std::string_view statement);

}  // namespace tovik::describe::sentences
