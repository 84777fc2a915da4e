// The headgear generator: accessory id and name rows, client item-info entries and server item
// YAML entries, numbered from the view and item id starts.
#include <array>

#include "commands/generate/escape.hpp"
#include "commands/generate/generators.hpp"
#include "commands/generate/item_entries.hpp"
#include "commands/generate/output.hpp"
#include "commands/generate/text_rules.hpp"

namespace tovik::generate {
namespace {

// The four characters U+00C7 U+00EF U+00B8 U+00A7 as the client expects them, in UTF-8.
constexpr std::string_view kUnidentifiedMaskResource = "\xC3\x87\xC3\xAF\xC2\xB8\xC2\xA7";
constexpr std::string_view kUnidentifiedMaskName = "Unidentified Mask";
// Written in this order.
const std::vector<std::string_view> kFileNames = {"accessoryid.txt", "accname.txt", "itemInfo.lua",
                                                  "item_db_equip.yml"};

struct Locations {
    std::string_view code;
    std::vector<std::string_view> slots;  // without the "Costume_" prefix
};

const std::array<Locations, 7>& location_table() {
    static const std::array<Locations, 7> table = {{
        {"U", {"Head_Top"}},
        {"M", {"Head_Mid"}},
        {"L", {"Head_Low"}},
        {"UM", {"Head_Top", "Head_Mid"}},
        {"UL", {"Head_Top", "Head_Low"}},
        {"ML", {"Head_Mid", "Head_Low"}},
        {"UML", {"Head_Top", "Head_Mid", "Head_Low"}},
    }};
    return table;
}

const std::vector<std::string_view>& locations_of(std::string_view code) {
    for (const Locations& entry : location_table())
        if (entry.code == code) return entry.slots;
    return location_table()[0].slots;
}

std::uint32_t slot_count(std::string_view text) {
    return std::min<std::uint32_t>(read_u32_text(text).value_or(0), 4);
}

std::uint32_t armor_level(std::string_view text) {
    std::uint32_t level = read_u32_text(text).value_or(0);
    return level == 0 ? 1 : std::min<std::uint32_t>(level, 4);
}

void append_yaml_entry(std::string& out, const ItemRow& row, bool costume, std::uint32_t item_id,
                       std::uint32_t view_id, const ItemDescription* entry) {
    out += "  - Id: " + std::to_string(item_id) + "\n";
    append_yaml_field(out, "    ", "AegisName", costume ? "Costume_" + row.sprite_name : row.sprite_name);
    append_yaml_field(out, "    ", "Name", costume ? "Costume " + row.display_name : row.display_name);
    out += "    Type: Armor\n";
    if (row.weight != "0") append_yaml_field(out, "    ", "Weight", row.weight);
    if (row.defense != "0") append_yaml_field(out, "    ", "Defense", row.defense);
    if (std::uint32_t slots = slot_count(row.slot); slots > 0)
        out += "    Slots: " + std::to_string(slots) + "\n";
    out += "    Locations:\n";
    for (std::string_view slot : locations_of(row.position))
        append_yaml_flag(out, costume ? "Costume_" + std::string(slot) : std::string(slot));
    if (trim_white_space(row.refineable) == "1") out += "    Refineable: true\n";
    out += "    ArmorLevel: " + std::to_string(armor_level(row.armor_level)) + "\n";
    out += "    View: " + std::to_string(view_id) + "\n";
    if (entry) append_yaml_script(out, entry->script);
    out += "   \n";
}

Result<void> check_rows(const GenerateParams& params) {
    size_t count = params.items.size();
    if (Result<void> ok = check_id_range("item ids", params.item_id_start, count); !ok) return ok;
    if (Result<void> ok = check_id_range("view ids", params.view_id_start, count); !ok) return ok;
    for (size_t i = 0; i < count; ++i) {
        std::string constant =
            "ACCESSORY_" + std::string(without_leading_underscores(params.items[i].sprite_name));
        if (Result<void> ok = check_lua_identifier(constant, "headgear", i); !ok) return ok;
    }
    return {};
}

}  // namespace

Result<void> generate_headgear(App& app, const GenerateParams& params, const ScriptTranslator& translate) {
    if (Result<void> ok = check_rows(params); !ok) return ok;
    Result<std::filesystem::path> folder = generated_output_dir(app, "headgear");
    if (!folder) return folder.take_error();
    // The kept texts are checked before anything is written, and copied in pieces when written.
    std::vector<bool> kept(kFileNames.size(), false);
    for (size_t f = 0; params.append && f < kFileNames.size(); ++f) {
        Result<bool> checked = check_kept_file(*folder / std::filesystem::path(std::string(kFileNames[f])));
        if (!checked) return checked.take_error();
        kept[f] = *checked;
    }

    const std::size_t count = params.items.size();
    std::vector<const ItemDescription*> entries(count);
    for (size_t n = 0; n < count; ++n)
        entries[n] = find_description(params.descriptions, params.item_id_start + static_cast<std::uint32_t>(n));

    // One file at a time, in order: the kept text first, then its rows in pieces, so the output
    // never sits whole in memory and a failure leaves the later files as they were.
    auto append_row = [&](size_t f, std::string& out, size_t n) {
        const ItemRow& row = params.items[n];
        const std::uint32_t item_id = params.item_id_start + static_cast<std::uint32_t>(n);
        const std::uint32_t view_id = params.view_id_start + static_cast<std::uint32_t>(n);
        const std::string_view accessory = without_leading_underscores(row.sprite_name);
        if (f == 0) {
            out += "    ACCESSORY_";
            out += accessory;
            out += " = ";
            out += std::to_string(view_id);
            out += ",\n";
        } else if (f == 1) {
            out += "    [ACCESSORY_IDs.ACCESSORY_";
            out += accessory;
            out += "] = \"_";
            append_lua_escaped(out, accessory);
            out += "\",\n";
        } else if (f == 2) {
            DescriptionBlock block =
                build_description_block(entries[n], headgear_kind_lines(row, params.costume), translate);
            const std::string display_name =
                params.costume ? params.costume_prefix + row.display_name : row.display_name;
            ItemInfoEntry info;
            info.item_id = item_id;
            info.indent_key = false;
            info.unidentified_display_name = kUnidentifiedMaskName;
            info.unidentified_resource_name = kUnidentifiedMaskResource;
            info.unidentified_description = kUnidentifiedMagnifierLine;
            info.identified_display_name = display_name;
            info.identified_resource_name = row.sprite_name;
            info.description = &block;
            info.slot_count = slot_count(row.slot);
            info.class_num = view_id;
            info.costume = params.costume;
            append_item_info_entry(out, info);
        } else {
            append_yaml_entry(out, row, params.costume, item_id, view_id, entries[n]);
        }
    };
    for (size_t f = 0; f < kFileNames.size(); ++f) {
        Result<StreamedFile> out = StreamedFile::open(*folder / std::filesystem::path(std::string(kFileNames[f])));
        if (!out) return out.take_error();
        Result<void> written = kept[f] ? out->copy_from(*folder / std::filesystem::path(std::string(kFileNames[f])))
                                       : Result<void>{};
        for (size_t n = 0; written && n < count; ++n) {
            append_row(f, out->text(), n);
            written = out->flush_if_full();
        }
        if (written) written = out->finish();
        if (!written) return written;
    }
    open_output_folder(app, *folder);
    return {};
}

}  // namespace tovik::generate
