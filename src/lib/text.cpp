/*
 * Checks, decodes, trims and rewrites UTF-8 text, with ICU for checked decoding and for
 * lower-casing beyond ASCII. utf8_sequence_length judges what is well formed: validation fails at
 * its first negative answer, lossy_utf8 turns that answer into a replacement character, and
 * trimming stops there. ASCII is passed over by quick paths before any decoding. The trimming and
 * stripping functions return views into the caller's text, which must outlive them.
 */
#include "lib/text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tovik {
namespace {

// Length of the valid UTF-8 sequence at s[i] (positive), or minus the length of the
// invalid prefix to replace by one U+FFFD (the "maximal subpart" rule).
long utf8_sequence_length(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; they fall
    // through to -1, as do stray continuation bytes and F5 to FF.
    if (c >= 0xC2 && c <= 0xDF)
        need = 1;
    else if (c == 0xE0) {
        need = 2;
        // A second byte below A0 would make an overlong form of a code point under U+0800.
        lo = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || (c >= 0xEE && c <= 0xEF))
        need = 2;
    else if (c == 0xED) {
        need = 2;
        // Second bytes above 9F would give the surrogates, U+D800 to U+DFFF.
        hi = 0x9F;
    } else if (c == 0xF0) {
        need = 3;
        // Below 90 the form would be overlong, for a code point under U+10000.
        lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3)
        need = 3;
    else if (c == 0xF4) {
        need = 3;
        // Above 8F the value would pass U+10FFFF.
        hi = 0x8F;
    } else
        return -1;
    for (size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) return -static_cast<long>(k);
        unsigned char b = byte(i + k);
        unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        // The k bytes before this one form the invalid prefix, and this byte is read again as a
        // new start: E2 82 41 gives -2, so one replacement covers E2 82 and the 41 survives.
        if (b < l || b > h) return -static_cast<long>(k);
    }
    return static_cast<long>(need + 1);
}

// The first byte at or after `i` that is not ASCII (or the size): eight bytes at a time, since
// the files checked are mostly ASCII.
size_t skip_ascii(std::string_view s, size_t i) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        // On a little-endian machine the lowest set bit belongs to the first such byte in memory:
        // at offset 2 its high bit is bit 23, and 23 / 8 = 2. In big-endian order that byte lies
        // nearer the top, so the zeros are counted from there: 16 / 8 = 2.
        if (const std::uint64_t high = word & kHighBits; high != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return i + static_cast<size_t>(std::countr_zero(high)) / 8;
            else
                return i + static_cast<size_t>(std::countl_zero(high)) / 8;
        }
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

}  // namespace

std::int32_t next_code_point(std::string_view text, std::size_t& i, Utf8Errors errors) {
    if (errors == Utf8Errors::Checked) {
        UChar32 c = 0;
        // U8_NEXT is given signed 32-bit positions, so the text must be shorter than 2^31 bytes.
        auto at = static_cast<std::int32_t>(i);
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), at,
                static_cast<std::int32_t>(text.size()), c);
        i = static_cast<std::size_t>(at);
        return c;
    }
    auto b = [&](std::size_t k) { return static_cast<std::int32_t>(static_cast<unsigned char>(text[k])); };
    std::int32_t c = b(i);
    if (c < 0x80) return ++i, c;
    // i moves first, so the continuation bytes are read back from the new position: C3 A9 gives 3
    // << 6 | 0x29 = 0xE9. A sequence cut by the end fails the longer length tests as well and so
    // reaches the U+FFFD below.
    if (c < 0xE0 && i + 1 < text.size()) return i += 2, (c & 0x1F) << 6 | (b(i - 1) & 0x3F);
    if (c < 0xF0 && i + 2 < text.size())
        return i += 3, (c & 0x0F) << 12 | (b(i - 2) & 0x3F) << 6 | (b(i - 1) & 0x3F);
    if (i + 3 < text.size())
        return i += 4,
               (c & 0x07) << 18 | (b(i - 3) & 0x3F) << 12 | (b(i - 2) & 0x3F) << 6 | (b(i - 1) & 0x3F);
    return ++i, 0xFFFD;
}

void append_unicode_escape(std::string& out, char32_t code_point) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\u{%x}", static_cast<unsigned>(code_point));
    out += hex;
}

bool is_valid_utf8(std::string_view bytes) {
    for (size_t i = skip_ascii(bytes, 0); i < bytes.size(); i = skip_ascii(bytes, i)) {
        long n = utf8_sequence_length(bytes, i);
        if (n < 0) return false;
        i += static_cast<size_t>(n);
    }
    return true;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        if (const size_t ascii = skip_ascii(bytes, i); ascii != i) {
            out.append(bytes.substr(i, ascii - i));
            i = ascii;
            continue;
        }
        long n = utf8_sequence_length(bytes, i);
        if (n < 0) {
            // U+FFFD takes three bytes in UTF-8, so the result can outgrow the reserved size.
            out += "\xEF\xBF\xBD";
            i += static_cast<size_t>(-n);
        } else {
            out.append(bytes.substr(i, static_cast<size_t>(n)));
            i += static_cast<size_t>(n);
        }
    }
    return out;
}

std::string path_text(const std::filesystem::path& path) {
    return lossy_utf8(path.native());
}

std::string io_error_text(int errno_value) {
    return std::string(std::strerror(errno_value)) + " (os error " + std::to_string(errno_value) + ")";
}

std::string io_error_text(const std::error_code& error) {
    return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

bool is_white_space(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

namespace {

// True when the valid sequence of `length` bytes at s[i] is white space.
bool white_space_at(std::string_view s, size_t i, long length) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. E3 80 80 thus gives 3, then 0xC0, then 0x3000, which is white space.
    char32_t cp = length == 1 ? byte(i) : byte(i) & (0x7F >> length);
    for (long k = 1; k < length; ++k) cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
    return is_white_space(cp);
}

bool is_ascii_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The full reading of both ends, for text that has a byte outside ASCII at an end.
std::string_view trim_decoded_white_space(std::string_view text) {
    auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    while (!text.empty()) {
        if (ascii(text.front())) {
            if (!is_ascii_blank(text.front())) break;
            text.remove_prefix(1);
            continue;
        }
        long n = utf8_sequence_length(text, 0);
        if (n < 0 || !white_space_at(text, 0, n)) break;
        text.remove_prefix(static_cast<size_t>(n));
    }
    // From the end: back over at most three continuation bytes to a sequence start, which must
    // decode to white space that ends exactly there.
    while (!text.empty()) {
        if (ascii(text.back())) {
            if (!is_ascii_blank(text.back())) break;
            text.remove_suffix(1);
            continue;
        }
        size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
               text.size() - start < 4)
            --start;
        long n = utf8_sequence_length(text, start);
        // The length check stops a stray continuation byte from going with the character before
        // it: in E3 80 80 80 the sequence found is three bytes long but four remain, so nothing is
        // removed.
        if (n < 0 || start + static_cast<size_t>(n) != text.size() || !white_space_at(text, start, n)) break;
        text.remove_suffix(static_cast<size_t>(n));
    }
    return text;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    // Rows are trimmed by the hundred thousand: the ASCII white space every line has goes first,
    // and the full reading runs only where a byte outside ASCII stands at an end.
    size_t begin = 0, end = text.size();
    while (begin < end && is_ascii_blank(text[begin])) ++begin;
    while (end > begin && is_ascii_blank(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
    if (!text.empty() &&
        (static_cast<unsigned char>(text.front()) >= 0x80 || static_cast<unsigned char>(text.back()) >= 0x80))
        return trim_decoded_white_space(text);
    return text;
}

std::string_view strip_leading(std::string_view text, std::string_view chars) {
    size_t at = text.find_first_not_of(chars);
    // Finding no byte outside `chars` means nothing is left, which covers empty text too; with
    // empty `chars` the text stays whole.
    return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

std::string_view strip_trailing(std::string_view text, std::string_view chars) {
    size_t at = text.find_last_not_of(chars);
    return at == std::string_view::npos ? std::string_view() : text.substr(0, at + 1);
}

std::string_view strip_both(std::string_view text, std::string_view chars) {
    return strip_trailing(strip_leading(text, chars), chars);
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

std::string to_lower_text(std::string_view utf8) {
    // ASCII text lower-cases the same by the Unicode rules; most names are ASCII.
    if (is_ascii(utf8)) return ascii_lower(utf8);
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.toLower(icu::Locale::getRoot());
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string fill_text(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = values.begin();
    size_t pos = 0;
    // The scan moves on in the pattern alone, so a "{}" inside a value is not filled, and surplus
    // values are dropped. "{} of {}" with the single value 3 gives "3 of {}".
    while (next != values.end()) {
        size_t mark = pattern.find("{}", pos);
        if (mark == std::string_view::npos) break;
        out.append(pattern.substr(pos, mark - pos));
        out.append(*next++);
        pos = mark + 2;
    }
    out.append(pattern.substr(pos));
    return out;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would match without moving pos, and the loop would not end.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t pos = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, pos)) {
        out.append(text.substr(pos, at - pos));
        out.append(to);
        // Goes on behind the match in the source, so replacements are not searched again: "aa" to
        // "b" turns "aaa" into "ba".
        pos = at + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace tovik
