#include "lib/json_string_writer.hpp"

#include <utility>

#include "lib/base64.hpp"
#include "lib/text.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovik {
namespace {

// A UTF-16 unit as \uXXXX at `w`; returns the end.
char* put_utf16_escape(char* w, unsigned unit) {
    *w++ = '\\';
    *w++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) *w++ = hex_digit(unit >> shift, HexCase::Lower);
    return w;
}

// One escape of put_json_string at `w`; returns the end.
char* put_json_escape(char* w, char c) {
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
            return put_utf16_escape(w - 1, static_cast<unsigned char>(c));
    }
    return w;
}

// The characters of put_json_string, without its quotes.
char* put_json_chars(char* w, std::string_view utf8) {
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
#if defined(__SSE2__)
    // SSE2 has no unsigned byte comparison, so a control character is found by a minimum: min(b,
    // 0x1F) equals b just when b is at most 0x1F. Bytes from 0x80 up stay unflagged and are copied
    // as they are.
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Stores all sixteen bytes before knowing whether they are plain. This stays within the
        // room, as each input byte still to come has six output bytes reserved; whatever follows a
        // special character is overwritten later.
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
        // The lowest set bit marks the first special byte. With a quote after two letters the mask
        // ends in 100, so plain is 2: two bytes are kept, the escape goes at w + 2, and the next
        // load starts after the quote. A zero mask, for which the count is undefined, has already
        // been handled above.
        const int plain = __builtin_ctz(static_cast<unsigned>(found));
        p += plain;
        w = put_json_escape(w + plain, *p++);
    }
#endif
    // Handles the last bytes, fewer than sixteen, or the whole text where SSE2 is absent.
    for (; p < end; ++p) {
        const char c = *p;
        // Where char is signed, UTF-8 bytes would be negative and look like control characters
        // without the cast.
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            *w++ = c;
        else
            w = put_json_escape(w, c);
    }
    return w;
}

}  // namespace

char* put_json_string(char* w, std::string_view utf8) {
    *w++ = '"';
    w = put_json_chars(w, utf8);
    *w++ = '"';
    return w;
}

namespace {

// The code point of the UTF-8 sequence at `p`, and its length; 0 for a byte that starts none.
std::pair<char32_t, std::size_t> next_code_point(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // The length is checked against the end before any following byte is read.
    if (length == 0 || lead > 0xF4 || static_cast<std::size_t>(end - p) < length) return {0, 0};
    // Keeps the payload bits of the lead byte. E2 82 AC starts as 2, then grows to 0x82 and
    // 0x20AC.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The smallest code point for each length, so that overlong forms are refused: C0 80 decodes
    // to 0, below 0x80.
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, length};
}

}  // namespace

char* put_ascii_json_string(char* w, std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    *w++ = '"';
    while (p < end) {
        const auto* plain = p;
        while (p < end && *p < 0x80) ++p;
        w = put_json_chars(w, std::string_view(reinterpret_cast<const char*>(plain), p - plain));
        if (p == end) break;
        auto [cp, length] = next_code_point(p, end);
        if (length == 0) {
            // Only the one bad byte is skipped, so decoding resumes at the very next: a text cut
            // after E2 82 gives two replacement characters.
            cp = 0xFFFD;
            length = 1;
        }
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits give D83D and its low ten bits DE00.
            w = put_utf16_escape(w, 0xD800 + ((cp - 0x10000) >> 10));
            w = put_utf16_escape(w, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            w = put_utf16_escape(w, cp);
        }
        p += length;
    }
    *w++ = '"';
    return w;
}

void write_base64_json_string(std::string_view bytes, AnswerWriter& out) {
    // A piece of input a multiple of 3 bytes long encodes to a piece of the whole text.
    constexpr std::size_t kPiece = 3 * (AnswerWriter::kPieceBytes / 4);
    out.expect(standard_base64_size(bytes.size()) + 2);
    out.append("\"");
    // Only the last piece can carry padding. Empty input skips the loop and leaves just the two
    // quotes.
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::string_view piece = bytes.substr(at, kPiece);
        char* room = out.room(standard_base64_size(piece.size()));
        out.wrote(put_standard_base64(room, piece));
        out.part_done();
    }
    out.append("\"");
}

}  // namespace tovik
