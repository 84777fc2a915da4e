/*
 * Turns the record of a commit into lines of text and reads such text back, and tells whether a
 * file on disk is still the one a record names. Writing puts a fixed head first, then the staging
 * folder, the made folders, the files, and a closing line. Reading is all or nothing: a line out
 * of form, or a path outside the names a run writes, gives nullopt, so a caller never holds part
 * of a journal. The functions share no state, and a parsed Journal owns its strings, so the text
 * it came from may go.
 */
#include "commands/output/journal_text.hpp"

#include <algorithm>
#include <charconv>

#include "commands/output/output_files.hpp"
#include "commands/output/row_record.hpp"
#include "lib/text.hpp"

namespace tovik::output::journal {
namespace {

namespace fs = std::filesystem;

// Compared whole when read back: text under any other head, another number included, is no journal
// here.
constexpr std::string_view kJournalHead = "tovik-generate-journal 2";

// The parts are views into `text`, which must outlive them. Empty parts are kept, so "a::b" gives
// three and an empty text gives one; callers count on this to notice a missing field.
std::vector<std::string_view> split_text(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        size_t end = text.find(separator, at);
        parts.push_back(text.substr(at, end == std::string_view::npos ? text.npos : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

// Names are written as hexadecimal: a file name may hold any byte but NUL and "/".
std::string hex_of(std::string_view bytes) {
    std::string out;
    append_hex(out, bytes, HexCase::Lower);
    return out;
}

std::optional<std::string> bytes_of(std::string_view hex) {
    // Written in lower case: a capital digit is a damaged journal.
    if (hex.size() % 2 != 0 || hex.find_first_of("ABCDEF") != std::string_view::npos) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = hex_digit_value(hex[i]), low = hex_digit_value(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Two digits make one byte: "2e" gives 2 * 16 + 14 = 46, a dot.
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

std::string identity_text(const Identity& id) {
    return std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" +
           std::to_string(id.size_in_bytes) + ":" + std::to_string(id.modified_seconds) + ":" +
           std::to_string(id.modified_nanoseconds);
}

// Takes the five numbers in the order identity_text writes them. Each part must be digits to its
// end and fit 64 bits; "7:12:500:90" has four parts and is refused.
std::optional<Identity> identity_from(std::string_view text) {
    std::vector<std::uint64_t> parts;
    for (std::string_view part : split_text(text, ':')) {
        std::uint64_t value = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size()) return std::nullopt;
        parts.push_back(value);
    }
    if (parts.size() != 5) return std::nullopt;
    return Identity{parts[0], parts[1], parts[2], static_cast<std::int64_t>(parts[3]),
                    static_cast<std::int64_t>(parts[4])};
}

// A path the journal may name: relative, below the folder.
bool is_inside(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute()) return false;
    // A trailing slash shows up as an empty last part, so "data/" is refused along with "." and
    // "..".
    return std::none_of(relative.begin(), relative.end(),
                        [](const fs::path& part) { return part == ".." || part == "." || part.empty(); });
}

// The robe sprite tree, data/sprite/<robe>/..., is the one tree a run makes folders in.
bool in_robe_tree(const fs::path& relative, std::size_t least_parts) {
    auto part = relative.begin();
    std::size_t count = 0;
    for (auto it = relative.begin(); it != relative.end(); ++it) ++count;
    // The count is tested first, so an empty path is never dereferenced: callers ask for at least
    // one part.
    if (count < least_parts || *part != "data") return false;
    return count == 1 || *++part == "sprite";
}

}  // namespace

Identity identity_of(const files::FileInfo& info) {
    return {info.device, info.inode, info.size_in_bytes, info.modified_seconds, info.modified_nanoseconds};
}

bool is_same_file(const Identity& now, const Identity& recorded) {
    if (now == recorded) return true;
    // From here on some field differs. With device and inode equal it can only be the size or the
    // time, so the file was changed in place.
    if (now.device == recorded.device && now.inode == recorded.inode) return false;
    // Recorded 90 s and 250 ns matches a copy showing 90 s and 0 ns, but a recorded 0 does not
    // match a later 250.
    return now.size_in_bytes == recorded.size_in_bytes && now.modified_seconds == recorded.modified_seconds &&
           (now.modified_nanoseconds == recorded.modified_nanoseconds || now.modified_nanoseconds == 0);
}

std::string staged_name(std::size_t index) {
    return "new-" + std::to_string(index);
}

std::string kept_name(std::size_t index) {
    return "old-" + std::to_string(index);
}

std::string journal_text(const Journal& journal) {
    std::string text = std::string(kJournalHead) + "\nstage " + hex_of(journal.stage) + "\n";
    for (const fs::path& folder : journal.folders) text += "folder " + hex_of(folder.native()) + "\n";
    for (const Replacement& file : journal.files) {
        text += std::string("file ") + (file.existed ? "1 " : "0 ") + hex_of(file.target.native()) + " " +
                identity_text(file.staged);
        if (file.existed) text += " " + identity_text(file.old);
        text += "\n";
    }
    // The closing line marks the text as complete: one cut off earlier lacks it and does not
    // parse.
    return text + "end\n";
}

bool is_output_name(const fs::path& relative, const std::vector<std::string>& own_names) {
    const std::string name = relative.string();
    // Only a path of one part equals its own filename, so these names count directly in the folder
    // and not below it.
    if (relative.filename() == relative) {
        if (name == kRecordName) return true;
        if (std::find(own_names.begin(), own_names.end(), name) != own_names.end()) return true;
        return std::any_of(std::begin(output_files::kAll), std::end(output_files::kAll),
                           [&](const output_files::Listed& file) { return file.name == name; });
    }
    // Four parts at least: data, sprite, a robe's folder and something in it. The folders
    // themselves are no output files.
    return in_robe_tree(relative, 4);
}

std::optional<Journal> parse_journal(std::string_view text, const std::vector<std::string>& own_names) {
    Journal journal;
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // Every line, the last too, must end in a newline; a tail without one means the text was
        // cut.
        if (end == std::string_view::npos) return std::nullopt;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // The shortest journal has three lines: head, stage and end.
    if (lines.size() < 3 || lines.front() != kJournalHead || lines.back() != "end") return std::nullopt;
    // Gives the path a hexadecimal field holds, or nullopt when the digits are damaged or the path
    // leaves the folder.
    auto named = [](std::string_view hex) -> std::optional<fs::path> {
        std::optional<std::string> bytes = bytes_of(hex);
        if (!bytes || !is_inside(fs::path(*bytes))) return std::nullopt;
        return fs::path(*bytes);
    };
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string_view line = lines[i];
        std::optional<fs::path> path;
        // The stage line must come first and only once; folder and file lines may follow in any
        // order.
        if (i == 1 && line.substr(0, 6) == "stage ") {
            path = named(line.substr(6));
            // The staging folder must lie directly in the output folder and bear the prefix, so no
            // other folder can be named as one.
            if (!path || path->filename() != *path || path->string().rfind(kStagePrefix, 0) != 0)
                return std::nullopt;
            journal.stage = path->string();
        } else if (i > 1 && line.substr(0, 7) == "folder ") {
            // One part is enough here, as "data" itself may be a folder the commit made.
            if (!(path = named(line.substr(7))) || !in_robe_tree(*path, 1)) return std::nullopt;
            journal.folders.push_back(*path);
        } else if (i > 1 && (line.substr(0, 7) == "file 0 " || line.substr(0, 7) == "file 1 ")) {
            const bool existed = line[5] == '1';
            std::vector<std::string_view> fields = split_text(line.substr(7), ' ');
            // Target and staged identity, plus the old file's identity when there was one.
            if (fields.size() != (existed ? 3u : 2u)) return std::nullopt;
            if (!(path = named(fields[0])) || !is_output_name(*path, own_names)) return std::nullopt;
            Replacement file{*path, existed};
            std::optional<Identity> staged = identity_from(fields[1]);
            // A target that did not exist gets an empty identity, not nullopt, so the check below
            // does not take it for damage.
            std::optional<Identity> old = existed ? identity_from(fields[2]) : Identity{};
            if (!staged || !old) return std::nullopt;
            file.staged = *staged;
            file.old = *old;
            journal.files.push_back(file);
        } else {
            return std::nullopt;
        }
    }
    if (journal.stage.empty()) return std::nullopt;
    return journal;
}

}  // namespace tovik::output::journal
