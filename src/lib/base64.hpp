// Base64: standard (RFC 4648 alphabet, "=" padding, no line breaks) and a lenient reading.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovik {

std::string standard_base64_encode(std::string_view bytes);

// The same characters written at `out`, which has room for standard_base64_size(n); returns the
// end. Pieces of a multiple of 3 bytes encode to pieces of the whole.
char* put_standard_base64(char* out, std::string_view bytes);
inline std::size_t standard_base64_size(std::size_t n) {
    return (n + 2) / 3 * 4;
}

// nullopt when the text is not padded standard Base64 (white space is not skipped).
std::optional<std::string> standard_base64_decode(std::string_view text);

// Standard Base64 after every carriage return and line feed is removed; "=" counts as 0 wherever it
// stands. nullopt when the length is not a multiple of 4 or a character is foreign.
std::optional<std::string> lenient_base64_decode(std::string_view text);

}  // namespace tovik
