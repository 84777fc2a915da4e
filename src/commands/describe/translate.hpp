// Turns an rAthena item script into English description lines in the client's colour-code markup.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovik {

// Pure and re-entrant; never fails.
std::vector<std::string> translate_item_script(std::string_view script);

}  // namespace tovik
