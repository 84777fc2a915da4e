/*
 * Builds constant names from UTF-8 sprite names with ICU's character data. Upper-casing goes
 * through UTF-16, which ICU's case mapping works on, and back; the filter for word characters
 * walks the UTF-8 bytes directly and copies what it keeps unchanged.
 */
#include "commands/generate/constant_names.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace tovik::generate {
namespace {

std::u16string to_utf16(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // The first call has no buffer and just measures. Malformed UTF-8 becomes U+FFFD instead of
    // failing the conversion.
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    std::u16string out(static_cast<size_t>(length), u'\0');
    // Measuring leaves a buffer overflow error in status, and ICU functions return at once when
    // handed a failure, so it must be reset before the real call.
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                         nullptr, &status);
    return out;
}

std::string to_utf8(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::string out(static_cast<size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
    return out;
}

// The root locale's full mapping: no language-specific rules (no Turkish dotted I).
std::string full_upper_case(std::string_view text) {
    std::u16string source = to_utf16(text);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        u_strToUpper(nullptr, 0, source.data(), static_cast<int32_t>(source.size()), "", &status);
    // The length is measured anew because upper-casing can lengthen the text: one "ß" needs two
    // units.
    std::u16string upper(static_cast<size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strToUpper(upper.data(), length, source.data(), static_cast<int32_t>(source.size()), "", &status);
    return to_utf8(upper);
}

bool is_numeric(UChar32 c) {
    int8_t type = u_charType(c);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

}  // namespace

std::string npc_constant_name(std::string_view sprite_name) {
    std::string name = full_upper_case(sprite_name);
    // Going byte by byte is sound in UTF-8, where no byte of a multi-byte character equals a
    // space.
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

std::string word_characters(std::string_view text) {
    std::string out;
    int32_t i = 0;
    const int32_t length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    while (i < length) {
        int32_t start = i;
        UChar32 c = 0;
        // Moves i past the whole character, so start to i spans its bytes. Ill-formed bytes give a
        // negative c and are dropped.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) continue;
        // "Red Cap-2" comes out as "RedCap2", while "Red_Cap" stays as it is.
        if (c == '_' || u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || is_numeric(c))
            out.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
    return out;
}

std::string weapon_constant_name(std::string_view sprite_name) {
    return "WEAPONTYPE_Wep_" + word_characters(sprite_name);
}

std::string robe_constant_name(std::string_view sprite_name) {
    return "ROBE_" + word_characters(sprite_name);
}

}  // namespace tovik::generate
