/*
 * Turns a picked entry into a path. Text without a recognised URL scheme is used unchanged, so a
 * "%20" in it stays literal; a file URL loses its scheme, query, fragment and host and is then
 * percent-decoded; other URLs are refused with the entry in the message.
 */
#include "lib/picked_path.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "lib/text.hpp"
#include "platform/files.hpp"

namespace tovik {
namespace {

// The scheme of "scheme:..." (RFC 3986: a letter, then letters, digits, "+", "-", "."),
// only when "//" follows or the scheme is "file": "a:b" stays a file name.
std::string url_scheme(std::string_view entry) {
    size_t colon = entry.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(entry[0])))
        return {};
    for (size_t i = 1; i < colon; ++i) {
        // The cast matters because isalnum is undefined for negative char values, which UTF-8
        // bytes can be.
        unsigned char c = static_cast<unsigned char>(entry[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    std::string scheme = ascii_lower(entry.substr(0, colon));
    if (scheme == "file" || entry.substr(colon + 1).starts_with("//")) return scheme;
    return {};
}

bool is_this_machine(std::string_view host) {
    if (host.empty() || ascii_lower(host) == "localhost") return true;
    // The system is asked only when the cheaper tests fail; if it gives no name, the host counts
    // as foreign.
    std::optional<std::string> name = files::host_name();
    return name && ascii_lower(host) == ascii_lower(*name);
}

constexpr char kNotLocalFile[] = "the picked entry is not a local file path: ";

}  // namespace

Result<std::filesystem::path> picked_path_to_file_path(const std::string& entry) {
    std::string scheme = url_scheme(entry);
    if (scheme.empty()) return std::filesystem::path(entry);
    auto refuse = [&] { return make_error(kNotLocalFile + entry); };
    if (scheme != "file") return refuse();
    std::string_view rest = std::string_view(entry).substr(5);
    // Cut before decoding, so an escaped "%23" remains a '#' in the file name. With neither mark,
    // both finds give npos and all is kept.
    rest = rest.substr(0, std::min(rest.find('?'), rest.find('#')));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return refuse();
        if (!is_this_machine(rest.substr(0, slash))) return refuse();
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return refuse();
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        const int byte = percent_escape_at(rest, i);
        if (byte <= 0) return refuse();  // not an escape, or a NUL
        path += static_cast<char>(byte);
        // With the loop's own step this passes all three characters of an escape such as "%20".
        i += 2;
    }
    return std::filesystem::path(path);
}

}  // namespace tovik
