// The item combo scan: an rAthena item combo database's text in, its combos out. A small
// line state machine that follows the rAthena layout instead of a YAML parser.
#pragma once

#include <string_view>
#include <vector>

#include "commands/records/results.hpp"

namespace tovik {

std::vector<ItemCombo> read_item_combos(std::string_view text);

}  // namespace tovik
