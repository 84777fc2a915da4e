// load_item_db and load_item_combos: picked rAthena databases read as an item catalogue
// and as a list of combos.
#include "commands/import/import_commands.hpp"
#include "commands/import/item_combo_scan.hpp"
#include "commands/import/item_db_scan.hpp"
#include "lib/file_io.hpp"
#include "lib/picked_path.hpp"
#include "lib/text.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;

const std::vector<FileFilter> kYamlFilter = {{"YAML Files", {"yml", "yaml"}}};

// Feeds the scanner line by line, so the text is never held whole. An error on a late line
// discards the entries found before it.
Result<ItemDbFile> load_item_db_file(const fs::path& path) {
    std::string name = path.filename().string();
    // The name becomes text in the answer, so one that is empty or not UTF-8 gives way to a fixed
    // name.
    if (name.empty() || !is_valid_utf8(name)) name = "item_db.yml";
    auto reader = LineReader::open(path);
    if (!reader) return reader.take_error();
    ItemDbScanner scanner;
    for (;;) {
        auto line = reader->next();
        if (!line) return line.take_error();
        if (!*line) break;
        scanner.feed(**line);
    }
    return ItemDbFile{std::move(name), scanner.finish()};
}

}  // namespace

// Answers with one ItemDbFile per picked file, in the dialog's order.
Result<OrderedJson> load_item_db(const Args&, App& app) {
    auto picked = app.dialogs->pick_files(kYamlFilter, true);
    if (!picked) return picked.take_error();
    std::vector<ItemDbFile> files;
    // No selection is an empty list here, not an error as in the row importers.
    if (!*picked) return to_json_list(files);
    for (const std::string& entry : **picked) {
        auto path = picked_path_to_file_path(entry);
        if (!path) return path.take_error();
        auto file = load_item_db_file(*path);
        if (!file) return file.take_error();  // one bad file abandons the whole pick
        files.push_back(std::move(*file));
    }
    return to_json_list(files);
}

// Reads a single file, and whole, because read_item_combos takes the complete text.
Result<OrderedJson> load_item_combos(const Args&, App& app) {
    auto picked = app.dialogs->pick_files(kYamlFilter, false);
    if (!picked) return picked.take_error();
    std::vector<ItemCombo> combos;
    // The empty test guards front() below, which needs at least one element.
    if (!*picked || (*picked)->empty()) return to_json_list(combos);
    auto path = picked_path_to_file_path((*picked)->front());
    if (!path) return path.take_error();
    auto text = read_text_file(*path);
    if (!text) return text.take_error();
    return to_json_list(read_item_combos(*text));
}

}  // namespace tovik
