// The two text forms of one item: the client item-info entry (a Lua table constructor keyed by
// the item id) and the lines of a server item YAML entry, whose opening the monsters' entries share.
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

// "Header:" with the database's Type and Version, then "Body:": how a server YAML database opens.
std::string yaml_database_opening(std::string_view type, int version);

// A name in double quotes where that reads back as the name, as rAthena's own mob_db.yml has its
// names; a name holding a quote, a backslash or a control character takes the form yaml_scalar gives.
std::string quoted_yaml_name(std::string_view name);

// How an entry's Name is written: as append_yaml_field writes a value, or as quoted_yaml_name.
enum class EntryName { AsValue, Quoted };

// "  - Id: {id}\n", then the AegisName and Name fields: how a server YAML entry opens.
void append_yaml_entry_head(std::string& out, std::uint32_t id, std::string_view aegis_name,
                            std::string_view name, EntryName name_form = EntryName::AsValue);

// "{indent}{key}: {value}\n", the value quoted only when its plain form would read differently
// (the empty text as "").
void append_yaml_field(std::string& out, std::string_view indent, std::string_view key,
                       std::string_view value);
// "      {name}: true\n": one line of a flag list (Locations, Flags, Trade, Jobs).
void append_yaml_flag(std::string& out, std::string_view name);
// "    Script: |\n" and the raw script's lines after six spaces; nothing for an empty script.
void append_yaml_script(std::string& out, std::string_view script);

}  // namespace tovik::generate
