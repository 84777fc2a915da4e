#include "commands/lookup/quoted_text.hpp"

#include <unicode/utf8.h>

#include <cstdio>

#include "lib/value_text.hpp"

namespace tovik {

std::string quoted_literal(std::string_view utf8) {
    std::string out = "\"";
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t length = static_cast<int32_t>(utf8.size());
    for (int32_t at = 0; at < length;) {
        int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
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
            out.append(utf8.substr(static_cast<size_t>(start), static_cast<size_t>(at - start)));
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(c < 0 ? 0xFFFD : c));
            out += hex;
        }
    }
    out += "\"";
    return out;
}

}  // namespace tovik
