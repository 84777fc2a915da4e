// EUC-KR as the WHATWG Encoding Standard defines it (the extended Hangul of code page 949
// included), and the standard's "decode" with byte-order-mark sniffing for stored names.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

// EUC-KR bytes to UTF-8 text; malformed sequences become U+FFFD.
std::string euc_kr_to_utf8(std::string_view bytes);

// UTF-8 text to EUC-KR bytes; a character the index lacks is written as "&#N;" (the
// standard's HTML error mode). The input must be valid UTF-8.
std::string encode_euc_kr(std::string_view utf8);

// Stored name bytes to text: a UTF-8 or UTF-16 byte-order mark selects that encoding,
// otherwise EUC-KR. Never fails.
std::string decode_euc_kr(std::string_view bytes);

}  // namespace tovik
