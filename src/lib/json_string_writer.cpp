#include "lib/json_string_writer.hpp"

#include "lib/base64.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovik {
namespace {

// One escape of put_json_string at `w`; returns the end.
char* put_json_escape(char* w, char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    *w++ = '\\';
    switch (c) {
        case '"':
        case '\\':
            *w++ = c;
            break;
        case '\b':
            *w++ = 'b';
            break;
        case '\f':
            *w++ = 'f';
            break;
        case '\n':
            *w++ = 'n';
            break;
        case '\r':
            *w++ = 'r';
            break;
        case '\t':
            *w++ = 't';
            break;
        default:
            *w++ = 'u';
            *w++ = '0';
            *w++ = '0';
            *w++ = kHex[(c >> 4) & 0xF];
            *w++ = kHex[c & 0xF];
    }
    return w;
}

}  // namespace

char* put_json_string(char* w, std::string_view utf8) {
    *w++ = '"';
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), bytes);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                         _mm_cmpeq_epi8(_mm_min_epu8(bytes, control), bytes));
        const int found = _mm_movemask_epi8(special);
        if (found == 0) {
            p += 16;
            w += 16;
            continue;
        }
        const int plain = __builtin_ctz(static_cast<unsigned>(found));
        p += plain;
        w = put_json_escape(w + plain, *p++);
    }
#endif
    for (; p < end; ++p) {
        const char c = *p;
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            *w++ = c;
        else
            w = put_json_escape(w, c);
    }
    *w++ = '"';
    return w;
}

void write_base64_json_string(std::string_view bytes, AnswerWriter& out) {
    // A piece of input a multiple of 3 bytes long encodes to a piece of the whole text.
    constexpr std::size_t kPiece = 3 * (AnswerWriter::kPieceBytes / 4);
    out.expect(standard_base64_size(bytes.size()) + 2);
    out.append("\"");
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::string_view piece = bytes.substr(at, kPiece);
        char* room = out.room(standard_base64_size(piece.size()));
        out.wrote(put_standard_base64(room, piece));
        out.part_done();
    }
    out.append("\"");
}

}  // namespace tovik
