#include "commands/describe/statements.hpp"

namespace tovik {

std::optional<std::vector<std::string>> translate_statement(std::string_view) { return std::nullopt; }

}  // namespace tovik
