// JSON strings written straight into an answer: a UTF-8 text escaped byte for byte as the JSON
// library escapes it (the listing of a large archive is mostly this), and bytes as Base64.
#pragma once

#include <cstddef>
#include <string_view>

#include "lib/answer_writer.hpp"

namespace tovik {

// Room a text of `utf8_bytes` bytes can take as a JSON string, quotes included.
constexpr std::size_t json_string_room(std::size_t utf8_bytes) {
    return 2 + 6 * utf8_bytes;
}

// A UTF-8 text as a JSON string, escaped as the JSON library escapes it, at `w`, which has room
// for json_string_room(utf8.size()); returns the end. Sixteen bytes are looked at, and copied, at a time:
// names are mostly plain.
char* put_json_string(char* w, std::string_view utf8);

// The same text as a JSON string of ASCII only: every other character as \uXXXX (a surrogate
// pair above U+FFFF), a byte that is no UTF-8 as U+FFFD. A web view keeps a text of ASCII in one
// byte a character, where any other character makes it take two. Room as put_json_string.
char* put_ascii_json_string(char* w, std::string_view utf8);

// Bytes as the JSON string of their standard Base64, written piece by piece.
void write_base64_json_string(std::string_view bytes, AnswerWriter& out);

}  // namespace tovik
