/*
 * Decides whether a URL may be requested from the NPC list host, by a chain of refusals:
 * characters, scheme, host, then path. The path's prefix is compared as written, while its
 * segments are percent-decoded once before the dot test. The check reads nothing but its two
 * strings, so it serves first addresses and redirect targets alike.
 */
#include "commands/lookup/npc_sprite_url.hpp"

#include <string_view>

#include "lib/text.hpp"

namespace tovik {

namespace {

std::string percent_decoded(std::string_view segment) {
    std::string out;
    for (size_t i = 0; i < segment.size(); ++i) {
        // This skips the two digits and the loop's own step the "%", so "%2e." becomes ".."; a "%"
        // that starts no escape is copied unchanged.
        if (const int byte = percent_escape_at(segment, i); byte >= 0) {
            out.push_back(static_cast<char>(byte));
            i += 2;
        } else {
            out.push_back(segment[i]);
        }
    }
    return out;
}

// "." and ".." segments (also percent-encoded) would be resolved away by the client or the
// server and leave the list's folder.
bool has_dot_segment(std::string_view path) {
    size_t at = 0;
    // With <= the empty segment after a final "/" is read too; at then becomes size + 1, which
    // ends the loop.
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        std::string segment = percent_decoded(path.substr(at, end - at));
        if (segment == "." || segment == "..") return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

bool is_npc_list_address(const std::string& url, const std::string& host) {
    for (char c : url)
        if (c <= 0x20 || c >= 0x7f || c == '\\') return false;
    constexpr std::string_view scheme = "https://";
    if (url.size() < scheme.size() || ascii_lower(std::string_view(url).substr(0, scheme.size())) != scheme)
        return false;
    std::string_view rest = std::string_view(url).substr(scheme.size());
    size_t authority_end = rest.find_first_of("/?#");
    if (authority_end == std::string_view::npos) return false;
    // The whole authority is compared, so a port or user name before the path makes the address
    // refused unless host holds it too.
    if (!equal_ignoring_ascii_case(rest.substr(0, authority_end), host)) return false;
    std::string_view path = rest.substr(authority_end);
    path = path.substr(0, path.find_first_of("?#"));
    return path.rfind(kNpcListPath, 0) == 0 && !has_dot_segment(path);
}

std::string refused_npc_address_text(const std::string& host) {
    return "Refused URL: only https://" + host + kNpcListPath + " addresses are fetched";
}

}  // namespace tovik
