/*
 * Measures leading white space, changes case through ICU and turns file stems into names.
 * display_name_from_stem chains the helpers: underscores become spaces, and a name all in capitals
 * is then lower-cased, split at white space and capitalized word by word. robe_base_name stands
 * apart and only cuts a suffix.
 */
#include "commands/import/unicode_text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "lib/text.hpp"

namespace tovik {
namespace {

// Invalid sequences (negative) are not white space.
bool is_white_space(UChar32 c) {
    // The sign is tested before the cast, which would turn a negative value into a large code
    // point.
    return c >= 0 && tovik::is_white_space(static_cast<char32_t>(c));
}

std::string utf8_of(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString unicode_of(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::vector<std::string> split_white_space(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        UChar32 c = next_code_point(text, i);
        if (is_white_space(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            // Copies the source bytes instead of encoding c again, so an invalid sequence passes
            // through unchanged.
            word.append(text.substr(start, i - start));
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

}  // namespace

size_t leading_white_space_bytes(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i;
        if (!is_white_space(next_code_point(text, next))) break;
        i = next;
    }
    return i;
}

std::string to_upper_full(std::string_view text) {
    // The root locale keeps the result independent of the system's language. The full mapping can
    // lengthen text: "ß" becomes "SS".
    return utf8_of(unicode_of(text).toUpper(icu::Locale::getRoot()));
}

std::vector<std::string> capitalize_words(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    out.reserve(words.size());
    for (const auto& word : words) {
        size_t first_end = 0;
        if (!word.empty()) next_code_point(word, first_end);
        out.push_back(to_upper_full(std::string_view(word).substr(0, first_end)) + word.substr(first_end));
    }
    return out;
}

std::string display_name_from_stem(std::string_view stem) {
    std::string spaced(stem);
    for (char& ch : spaced)
        if (ch == '_') ch = ' ';
    bool has_letter = false;
    for (size_t i = 0; i < spaced.size() && !has_letter;)
        has_letter = u_hasBinaryProperty(next_code_point(spaced, i), UCHAR_ALPHABETIC);
    // "RED_HAT" goes on to become "Red Hat", while "Red_HAT" stops here as "Red HAT" and "123_4"
    // as "123 4". Letters without case, such as Hangul, also go on, but only their spacing can
    // change.
    if (!has_letter || to_upper_full(spaced) != spaced) return spaced;
    std::string joined;
    for (const auto& word : capitalize_words(split_white_space(to_lower_text(spaced)))) {
        if (!joined.empty()) joined += ' ';
        joined += word;
    }
    return joined;
}

std::string robe_base_name(std::string_view stem) {
    size_t underscore = stem.rfind('_');
    if (underscore == std::string_view::npos) return std::string(stem);
    std::string_view suffix = stem.substr(underscore + 1);
    if (suffix.empty()) return std::string(stem);
    // One ASCII byte in the suffix keeps the whole stem: "robe_남" gives "robe", but "robe_2" and
    // "robe_남2" stay as they are.
    for (char ch : suffix)
        if (static_cast<unsigned char>(ch) < 0x80) return std::string(stem);
    return std::string(stem.substr(0, underscore));
}

}  // namespace tovik
