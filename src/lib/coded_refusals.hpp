// Refusals the page must tell apart from the others: each answers the bridge as { code, text }
// instead of the bare text, so the page tests the code and shows the text. The text, and what
// the headless runner prints, are the same as any refusal's.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tovik {

// The code of a refusal text, or an empty text when the page need not tell it apart.
std::string refusal_code(const std::string& text);

// A refusal as the bridge's reply carries it: the text as a JSON string, or { code, text }.
nlohmann::json refusal_reply(const std::string& text);

}  // namespace tovik
