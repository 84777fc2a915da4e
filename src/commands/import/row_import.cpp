// The row importers: each picked BMP image (SPR sprite for garments) becomes one new row
// named after the file; pick_folder hands back a folder.
#include <algorithm>

#include "commands/import/import_commands.hpp"
#include "commands/import/sibling_file.hpp"
#include "commands/import/unicode_text.hpp"
#include "commands/sprites/sprite_commands.hpp"
#include "lib/base64.hpp"
#include "lib/file_io.hpp"
#include "lib/picked_path.hpp"
#include "lib/text.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;

inline constexpr const char* kNoFilesSelected = "No files selected";

const std::vector<FileFilter> kBmpFilter = {{"BMP Images", {"bmp"}}};
const std::vector<FileFilter> kSpriteFilter = {{"Sprite Files", {"spr", "SPR"}}};

// The file name's part after its last "." (none for ".name" or no dot), as text.
std::string extension_text(const fs::path& path) {
    std::string ext = path.extension().string();
    if (ext.empty() || !is_valid_utf8(ext)) return {};
    return ext.substr(1);
}

std::string stem_text(const fs::path& path) {
    std::string stem = path.stem().string();
    return is_valid_utf8(stem) ? stem : std::string();
}

// A path's parent, none for a root or an empty path (a root is not its own parent).
std::optional<fs::path> parent_of(const fs::path& path) {
    if (path.empty() || !path.has_relative_path()) return std::nullopt;
    return path.parent_path();
}

// Runs the dialog and builds one row per accepted file, in the dialog's order. `answer_bytes`,
// when given, is what a row's file contents add to the answer, held to the bulk pick's budget.
template <class Row>
Result<OrderedJson> import_rows(App& app, const std::vector<FileFilter>& filters,
                                bool (*accepts)(const std::string&), Row (*make_row)(const fs::path&),
                                std::uint64_t (*answer_bytes)(const Row&) = nullptr) {
    auto picked = app.dialogs->pick_files(filters, true);
    if (!picked) return picked.take_error();
    if (!*picked) return make_error(kNoFilesSelected);
    std::vector<Row> rows;
    std::uint64_t answered = 0;
    for (const std::string& entry : **picked) {
        auto path = picked_path_to_file_path(entry);
        if (!path) return path.take_error();
        if (!accepts(extension_text(*path))) continue;
        rows.push_back(make_row(*path));
        if (answer_bytes && (answered += answer_bytes(rows.back())) > kMaxSpriteAnswerBytes)
            return make_error(picked_sprites_too_large_text());
    }
    return to_json_list(rows);
}

// Windows pickers hand back Hat.BMP as readily as hat.bmp: both are images.
bool is_bmp(const std::string& ext) {
    return to_lower_text(ext) == "bmp";
}
bool is_spr(const std::string& ext) {
    return to_lower_text(ext) == "spr";
}

ItemRow item_row(const fs::path& path) {
    std::string stem = stem_text(path);
    return ItemRow{.sprite_name = stem,
                   .display_name = display_name_from_stem(stem),
                   .position = "U",
                   .slot = "0",
                   .defense = "0",
                   .weight = "0",
                   .armor_level = "1",
                   .refineable = "0",
                   .image_path = path_text(path)};
}

WeaponRow weapon_row(const fs::path& path) {
    std::string stem = stem_text(path);
    return WeaponRow{.sprite_name = stem,
                     .display_name = display_name_from_stem(stem),
                     .weapon_name_table = "",
                     .jobs = "",
                     .weapon_type = "WEAPONTYPE_SWORD",
                     .weapon_subtype = "1hSword",
                     .weapon_location = "Right_Hand",
                     .weapon_level = "1",
                     .slot = "0",
                     .attack = "0",
                     .range = "1",
                     .weight = "0",
                     .refineable = "0",
                     .costume_weapon = false,
                     .image_path = path_text(path)};
}

EtcRow etc_row(const fs::path& path) {
    std::string stem = stem_text(path);
    return EtcRow{.sprite_name = stem,
                  .display_name = display_name_from_stem(stem),
                  .buy = "0",
                  .sell = "0",
                  .weight = "10",
                  .flags = "",
                  .trade = "",
                  .image_path = path_text(path)};
}

std::optional<std::string> file_base64(const fs::path& path) {
    auto bytes = read_whole_file(path);
    if (!bytes) return std::nullopt;  // an unreadable sprite leaves its data out, unreported
    return standard_base64_encode(*bytes);
}

GarmentRow garment_row(const fs::path& spr) {
    std::string base = robe_base_name(stem_text(spr));
    GarmentRow row;
    row.sprite_name = base;
    row.display_name = display_name_from_stem(base);
    row.slot = row.defense = row.weight = row.refineable = "0";
    row.costume_garment = false;
    // On Linux the paths go out as they are: there is no extended-length prefix.
    std::optional<fs::path> root = parent_of(spr);
    for (int up = 0; up < 2 && root; ++up) root = parent_of(*root);
    if (root) row.robe_root = path_text(*root);
    row.spr_path = path_text(spr);
    if (spr.has_filename()) row.spr_name = path_text(spr.filename());
    row.spr_data = file_base64(spr);

    fs::path same_stem = fs::path(spr).replace_extension("act");
    fs::path base_named = spr.parent_path() / (base + ".act");
    for (const fs::path& candidate : {same_stem, base_named}) {
        auto found = find_sibling(candidate);
        if (!found) continue;
        // The name as built, as the pairing rule asks, even when the disk spells it otherwise.
        row.act_name = path_text(candidate.filename());
        row.act_data = file_base64(*found);
        break;
    }
    return row;
}

}  // namespace

Result<OrderedJson> import_items(const Args&, App& app) {
    return import_rows<ItemRow>(app, kBmpFilter, is_bmp, item_row);
}
Result<OrderedJson> import_weapons(const Args&, App& app) {
    return import_rows<WeaponRow>(app, kBmpFilter, is_bmp, weapon_row);
}
Result<OrderedJson> import_etc(const Args&, App& app) {
    return import_rows<EtcRow>(app, kBmpFilter, is_bmp, etc_row);
}
Result<OrderedJson> import_garments(const Args&, App& app) {
    return import_rows<GarmentRow>(app, kSpriteFilter, is_spr, garment_row, [](const GarmentRow& row) {
        return std::uint64_t{row.spr_data ? row.spr_data->size() : 0} +
               (row.act_data ? row.act_data->size() : 0);
    });
}

Result<OrderedJson> pick_folder(const Args&, App& app) {
    auto picked = app.dialogs->pick_folder();
    if (!picked) return picked.take_error();
    if (!*picked) return OrderedJson(nullptr);
    auto path = picked_path_to_file_path(**picked);
    if (!path) return path.take_error();
    return OrderedJson(path_text(*path));
}

}  // namespace tovik
