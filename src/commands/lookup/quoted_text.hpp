// A text written as a quoted literal, for error texts that show a few received bytes.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

// Double quotes around the text; a backslash before " and \; \t, \r, \n and \0 for those
// characters; \u{hex} (lower case) for any other character that is not printable.
// The text must be valid UTF-8.
std::string quoted_literal(std::string_view utf8);

}  // namespace tovik
