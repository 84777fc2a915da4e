/*
 * Tells plain paths from URLs by their scheme, passes the former through unchanged, and reduces
 * local file URLs to a decoded path. Other URLs are refused rather than treated as file names.
 */
#include "commands/grf/picked_path.hpp"

#include <cctype>

namespace tovik {
namespace {

bool looks_like_url(const std::string& s) {
    std::size_t colon = s.find(':');
    if (colon == std::string::npos || colon == 0 || s.compare(colon, 3, "://") != 0) return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(s[i])) && s[i] != '+' && s[i] != '-' && s[i] != '.')
            return false;
    return std::isalpha(static_cast<unsigned char>(s[0])) != 0;
}

// Returns -1 for a character that is no hex digit, which the decoder uses to spot a malformed
// escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Result<std::filesystem::path> picked_path_to_file_path(const std::string& picked) {
    if (!looks_like_url(picked)) return std::filesystem::path(picked);
    std::string lower_scheme = picked.substr(0, 7);
    for (char& c : lower_scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower_scheme != "file://") return make_error(kNotAValidPath);
    std::string rest = picked.substr(7);
    std::size_t slash = rest.find('/');
    if (slash == std::string::npos) return make_error(kNotAValidPath);
    std::string host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return make_error(kNotAValidPath);
    std::string encoded = rest.substr(slash);
    // Cut before decoding, so an escaped "%3F" stays in the name as '?'.
    if (std::size_t cut = encoded.find_first_of("?#"); cut != std::string::npos) encoded.resize(cut);
    std::string path;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // An incomplete or malformed escape, such as "%2" at the end or "%zz", is copied
        // literally.
        if (encoded[i] == '%' && i + 2 < encoded.size() && hex_value(encoded[i + 1]) >= 0 &&
            hex_value(encoded[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, 'A'. Decoding runs once: "%2541" becomes "%41".
            char c = static_cast<char>(hex_value(encoded[i + 1]) * 16 + hex_value(encoded[i + 2]));
            if (c == '\0') return make_error(kNotAValidPath);
            path += c;
            i += 2;
        } else {
            path += encoded[i];
        }
    }
    return std::filesystem::path(path);
}

}  // namespace tovik
