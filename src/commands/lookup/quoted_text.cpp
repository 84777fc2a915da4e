/*
 * Builds the literal one code point at a time: short escapes come from the switch, printable
 * characters keep their original bytes, and the rest become numeric escapes.
 */
#include "commands/lookup/quoted_text.hpp"

#include "lib/text.hpp"
#include "lib/value_text.hpp"

namespace tovik {

std::string quoted_literal(std::string_view utf8) {
    std::string out = "\"";
    for (size_t at = 0; at < utf8.size();) {
        size_t start = at;
        // Reading moves at past the character, so the loop needs no step of its own and start to
        // at spans exactly its bytes.
        std::int32_t c = next_code_point(utf8, at);
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case 0:
                out += "\\0";
                continue;
            default:
                break;
        }
        if (c >= 0 && !shown_escaped(static_cast<char32_t>(c))) {
            out.append(utf8.substr(start, at - start));
        } else {
            // A negative c has no code point to print, so U+FFFD stands in for it.
            append_unicode_escape(out, c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
        }
    }
    out += "\"";
    return out;
}

}  // namespace tovik
