// The command table as the page's command functions are built from it: one line a command with
// its family and the argument keys its body reads.
#pragma once

#include <string>

#include "lib/dispatcher.hpp"

namespace tovik {

// A TSV table, heading "family\tcommand\tkeys" then one row a command in the order the families
// added them; keys are joined by ",". A command of no family (a test's own) is left out.
std::string command_list_text(const CommandTable& table);

// The refusal codes (refusal_codes.hpp) as a TSV table: heading "code", then one a row.
std::string refusal_codes_text();

}  // namespace tovik
