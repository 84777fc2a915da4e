// The statement handlers: bonus, bonus2, bonus3, skill, sc_start and autobonus sentences.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovik {

// Offers one trimmed statement to the handlers in dispatch order. A handler that takes it gives
// its lines (possibly none); nullopt means no handler took it and the frame's fallback applies.
std::optional<std::vector<std::string>> translate_statement(std::string_view statement);

}  // namespace tovik
