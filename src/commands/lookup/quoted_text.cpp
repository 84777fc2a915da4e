#include "commands/lookup/quoted_text.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>

namespace tovik {

namespace {

// Printable: anything but control, format, surrogate, private-use and unassigned characters
// and separators other than the plain space; combining marks are escaped as well.
bool printable(UChar32 c) {
    if (c == ' ') return true;
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SPACE_SEPARATOR:
            return false;
        default:
            return !u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND);
    }
}

}  // namespace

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
        if (c >= 0 && printable(c)) {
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
