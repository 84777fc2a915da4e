/*
 * Tries the path as given first and only then scans its folder, comparing lower-cased names.
 */
#include "commands/import/sibling_file.hpp"

#include "commands/import/unicode_text.hpp"
#include "lib/text.hpp"

namespace tovik {

namespace fs = std::filesystem;

std::optional<fs::path> find_sibling(const fs::path& wanted) {
    std::error_code ec;
    (void)fs::status(wanted, ec);
    if (!ec) return wanted;
    std::string name = wanted.filename().string();
    if (name.empty() || !is_valid_utf8(name)) return std::nullopt;
    const std::string folded = to_lower_text(name);
    // A bare file name has an empty parent, which cannot be iterated, so the current folder is
    // scanned.
    fs::path folder = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
    std::optional<fs::path> best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        if (!is_valid_utf8(candidate) || to_lower_text(candidate) != folded) continue;
        fs::path found = wanted.parent_path() / candidate;
        // Directory order is unspecified; taking the smallest name makes "A.act" win over "a.act"
        // on every run.
        if (!best || found.filename() < best->filename()) best = found;
    }
    return best;
}

}  // namespace tovik
