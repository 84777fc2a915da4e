// read_last_ids: the largest view id in accessoryid.txt and item id in item_db_equip.yml.
#include "commands/cells/text_rules.hpp"
#include "commands/generate/generators.hpp"
#include "commands/output/journal.hpp"
#include "commands/output/output.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"

namespace tovik::generate {

using namespace cells;
using namespace output;

namespace {

namespace fs = std::filesystem;

// Only the ASCII digits of the text, in order, read as one number; nullopt when there are none
// or they pass 4294967295.
std::optional<std::uint32_t> digits_number(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return read_u32_text(digits);
}

// "id:" in any case. Only ASCII letters lower-case to "i" and "d" (U+0130 gives "i" and a
// combining dot), so an ASCII fold finds what the Unicode lower-case form holds.
bool holds_id_key(std::string_view line) {
    for (size_t i = 0; i + 3 <= line.size(); ++i) {
        char a = line[i], b = line[i + 1];
        if ((a == 'i' || a == 'I') && (b == 'd' || b == 'D') && line[i + 2] == ':') return true;
    }
    return false;
}

// The whole file or nullopt when it is missing, unreadable or not UTF-8.
std::optional<std::string> file_text(const fs::path& file) {
    Result<ExistingText> text = read_existing_text(file);
    if (!text) return std::nullopt;
    return text->value_or(std::string{});
}

template <class Pick>
std::optional<std::uint32_t> largest(const std::optional<std::string>& text, Pick pick) {
    if (!text) return std::nullopt;
    std::optional<std::uint32_t> best;
    for (std::string_view line : text_lines(*text)) {
        std::optional<std::uint32_t> candidate = pick(line);
        if (candidate && (!best || *candidate > *best)) best = candidate;
    }
    return best;
}

}  // namespace

Result<LastIds> read_last_ids(App& app) {
    Result<fs::path> resources = app.resources->resource_dir();
    if (!resources) return resources.take_error();
    const fs::path folder = *resources / "generated" / "headgear";
    // A killed run's half commit is undone first (its rows must not count), and what it staged goes.
    if (has_earlier_run_left(folder)) {
        Result<FolderLock> lock = FolderLock::acquire(folder, OutputRun().lock_wait);
        if (!lock) return lock.take_error();
        if (Result<void> finished = finish_earlier_run(folder); !finished) return finished.take_error();
    }
    LastIds ids;
    ids.last_view_id =
        largest(file_text(folder / output_files::headgear::accessory_ids.name), [](std::string_view line) {
            size_t equals = line.find('=');
            return equals == std::string_view::npos ? std::nullopt : digits_number(line.substr(equals + 1));
        });
    ids.last_item_id = largest(
        file_text(folder / output_files::headgear::item_db.name),
        [](std::string_view line) { return holds_id_key(line) ? digits_number(line) : std::nullopt; });
    return ids;
}

Result<OrderedJson> read_last_ids(const Args&, App& app) {
    Result<LastIds> ids = read_last_ids(app);
    if (!ids) return ids.take_error();
    return to_json(*ids);
}

}  // namespace tovik::generate
