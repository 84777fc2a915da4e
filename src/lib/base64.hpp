// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik {

std::string standard_base64_encode(std::string_view bytes);

// nullopt when the text is not padded standard Base64 (white space is not skipped).
std::optional<std::string> standard_base64_decode(std::string_view text);

}  // namespace tovik
