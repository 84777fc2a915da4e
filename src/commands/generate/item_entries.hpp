// The two text forms of one item: the client item-info entry (a Lua table constructor keyed by
// the item id) and the lines of a server item YAML entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/generate/description_block.hpp"

namespace tovik::generate {

inline constexpr std::string_view kUnidentifiedMagnifierLine =
    "Unknown Item, can be identified by using a ^6666CCMagnifier^000000.";

// Every text is raw: the writer escapes each one for its Lua string.
struct ItemInfoEntry {
    std::uint32_t item_id = 0;
    bool indent_key = true;  // "\t[{}] = {": every kind but headgear
    std::string_view unidentified_display_name;
    std::string_view unidentified_resource_name;
    std::string_view unidentified_description;
    std::string_view identified_display_name;
    std::string_view identified_resource_name;
    const DescriptionBlock* description = nullptr;
    std::uint32_t slot_count = 0;
    std::uint32_t class_num = 0;
    bool costume = false;
};

void append_item_info_entry(std::string& out, const ItemInfoEntry& entry);

// "{indent}{key}: {value}\n", the value quoted only when its plain form would read differently
// (the empty text as "").
void append_yaml_field(std::string& out, std::string_view indent, std::string_view key,
                       std::string_view value);
// "      {name}: true\n": one line of a flag list (Locations, Flags, Trade, Jobs).
void append_yaml_flag(std::string& out, std::string_view name);
// "    Script: |\n" and the raw script's lines after six spaces; nothing for an empty script.
void append_yaml_script(std::string& out, std::string_view script);

}  // namespace tovik::generate
