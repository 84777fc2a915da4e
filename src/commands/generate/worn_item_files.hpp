// The server item database and the client item-info table of the weapon and garment generators,
// whose rows they write alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/generate/description_block.hpp"
#include "commands/generate/item_entries.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/run_description.hpp"

namespace tovik::generate {

// A worn item's item-info entry but its description: one name and one sprite whether identified
// or not.
struct WornItemInfo {
    std::uint32_t item_id = 0;
    std::string_view name;
    std::string_view sprite;
    std::uint32_t slot_count = 0;
    std::uint32_t class_num = 0;
    bool costume = false;
};

// Row n of the two files is items[n], described by entries[n] (null: no description); the rows
// read them while the run writes.
template <class Item>
struct WornItems {
    const std::vector<Item>& items;
    const std::vector<const ItemDescription*>& entries;
    const ScriptTranslator& translate;
    void (*server_entry)(std::string& out, const Item& item, const ItemDescription* entry);
    DescriptionBlock (*description)(const Item& item, const ItemDescription* entry,
                                    const ScriptTranslator& translate);
    WornItemInfo (*info)(const Item& item);
};

// Appends the item database `item_db` and the item-info table `item_info` to `files`.
template <class Item>
void append_worn_item_files(std::vector<output::OutputFileSpec>& files,
                            const output::output_files::Listed& item_db,
                            const output::output_files::Listed& item_info, const WornItems<Item>& worn) {
    using output::RowShape;
    files.push_back({item_db,
                     {.blocks = {{.row =
                                      [worn](std::size_t n, std::string& out) {
                                          worn.server_entry(out, worn.items[n], worn.entries[n]);
                                      },
                                  .shape = RowShape::YamlList}}}});
    const auto info_row = [worn](std::size_t n, std::string& out) {
        const DescriptionBlock block = worn.description(worn.items[n], worn.entries[n], worn.translate);
        const WornItemInfo item = worn.info(worn.items[n]);
        append_item_info_entry(out, {.item_id = item.item_id,
                                     .unidentified_display_name = item.name,
                                     .unidentified_resource_name = item.sprite,
                                     .unidentified_description = kUnidentifiedMagnifierLine,
                                     .identified_display_name = item.name,
                                     .identified_resource_name = item.sprite,
                                     .description = &block,
                                     .slot_count = item.slot_count,
                                     .class_num = item.class_num,
                                     .costume = item.costume});
    };
    files.push_back(
        {item_info, {.blocks = {{.row = info_row, .shape = RowShape::LuaFields}}, .id_what = "item id"}});
}

}  // namespace tovik::generate
