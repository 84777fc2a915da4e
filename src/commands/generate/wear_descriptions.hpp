// Description lines of weapons and garments: the user's lines as their generators split them,
// with the spacer line decided by the description text itself rather than by its lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/generate/description_block.hpp"

namespace tovik::generate {

// `user_text` is the description as split into `user_lines` (or the placeholder line); the
// spacer " " follows when that text is not blank and script or combo lines follow.
DescriptionBlock wear_description_block(std::string_view user_text, std::vector<std::string> user_lines,
                                        const ItemDescription* entry, std::vector<std::string> kind_lines,
                                        const ScriptTranslator& translate);

}  // namespace tovik::generate
