// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks): how file contents
// cross to the front end.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

std::string encode_base64(std::string_view bytes);

}  // namespace tovik
