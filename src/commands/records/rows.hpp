// Records that commands receive: the rows of the generator pages and the parameters of
// the eight generate commands, with their JSON decoders (object form and array form).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/result.hpp"

namespace tovik {

// Headgear row. Number-like cells stay text, exactly as the page holds them.
struct ItemRow {
    std::string sprite_name;
    std::string display_name;
    std::string position;
    std::string slot;
    std::string defense;
    std::string weight;
    std::string armor_level;
    std::string refineable;
    std::optional<std::string> image_path;
    bool operator==(const ItemRow&) const = default;
};

struct ItemDescription {
    std::string description;
    std::string script;
    std::string combos;  // one combo a line: names joined by ",", then optionally "|" and its script
    bool operator==(const ItemDescription&) const = default;
};

// Keyed by the item id written as decimal text; any key text is kept as it is.
using ItemDescriptions = std::map<std::string, ItemDescription>;

struct WeaponRow {
    std::string sprite_name;
    std::string display_name;
    std::string weapon_name_table;
    std::string jobs;
    std::string weapon_type;
    std::string weapon_subtype;
    std::string weapon_location;
    std::string weapon_level;
    std::string slot;
    std::string attack;
    std::string range;
    std::string weight;
    std::string refineable;
    bool costume_weapon = false;
    std::optional<std::string> image_path;
    bool operator==(const WeaponRow&) const = default;
};

struct GarmentRow {
    std::string sprite_name;
    std::string display_name;
    std::string slot;
    std::string defense;
    std::string weight;
    std::string refineable;
    bool costume_garment = false;
    std::optional<std::string> image_path;
    std::optional<std::string> spr_path;
    std::optional<std::string> spr_data;  // base64
    std::optional<std::string> spr_name;
    std::optional<std::string> act_data;  // base64
    std::optional<std::string> act_name;
    std::optional<std::string> robe_root;
    bool operator==(const GarmentRow&) const = default;
};

struct EtcRow {
    std::string sprite_name;
    std::string display_name;
    std::string buy;
    std::string sell;
    std::string weight;
    std::string flags;  // names separated by commas
    std::string trade;  // names separated by commas
    std::optional<std::string> image_path;
    bool operator==(const EtcRow&) const = default;
};

struct MobRow {
    std::string sprite_name;
    std::string mob_name;
    std::uint32_t mob_id = 0;
    std::uint32_t level = 0;
    std::uint32_t hp = 0;
    std::uint32_t sp = 0;
    std::uint32_t base_exp = 0;
    std::uint32_t job_exp = 0;
    std::uint32_t mvp_exp = 0;
    std::uint32_t atk_min = 0;
    std::uint32_t atk_max = 0;
    std::uint32_t def = 0;
    std::uint32_t mdef = 0;
    std::int32_t resistance = 0;
    std::int32_t magic_resistance = 0;
    std::uint32_t str = 0;
    std::uint32_t agi = 0;
    std::uint32_t vit = 0;
    std::uint32_t int_ = 0;  // JSON member `int`
    std::uint32_t dex = 0;
    std::uint32_t luk = 0;
    std::uint32_t attack_range = 1;
    std::uint32_t skill_range = 10;
    std::uint32_t chase_range = 12;
    std::uint32_t move_speed = 0;
    std::uint32_t attack_delay = 0;
    std::uint32_t attack_motion = 672;
    std::uint32_t client_attack_motion = 0;
    std::uint32_t damage_motion = 480;
    std::uint32_t damage_taken = 100;
    std::uint32_t walk_speed = 200;
    std::string mob_class = "Normal";
    std::string size = "Medium";
    std::string race = "Demihuman";
    std::string element = "Neutral";
    std::uint32_t element_level = 1;
    std::uint32_t ai = 21;
    bool operator==(const MobRow&) const = default;
};

struct NpcRow {
    std::string sprite_name;
    std::string npc_name;
    std::uint32_t npc_id = 0;
    bool operator==(const NpcRow&) const = default;
};

struct ShopItemEntry {
    std::uint32_t item_id = 0;
    std::string aegis_name;
    std::string display_name;
    std::uint32_t price = 0;
    bool operator==(const ShopItemEntry&) const = default;
};

struct ShopEntryDto {
    std::string shop_name;
    std::string map;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint8_t direction = 0;
    std::uint32_t sprite_id = 0;
    std::vector<ShopItemEntry> items;
    bool operator==(const ShopEntryDto&) const = default;
};

struct PackageItem {
    std::string aegis_name;
    std::optional<std::uint32_t> amount;
    std::optional<std::uint32_t> refine;
    std::optional<std::uint32_t> rental_hours;
    bool operator==(const PackageItem&) const = default;
};

struct PackageGroup {
    std::uint32_t group_id = 0;
    std::string group_name;
    std::vector<PackageItem> items;
    bool operator==(const PackageGroup&) const = default;
};

struct PackageEntry {
    std::uint32_t item_id = 0;
    std::string aegis_name;
    std::string sprite_name;  // empty: the Aegis name serves as the resource name
    std::vector<PackageGroup> groups;
    bool operator==(const PackageEntry&) const = default;
};

struct GenerateParams {
    std::uint32_t view_id_start = 0;
    std::uint32_t item_id_start = 0;
    bool costume = false;
    std::string costume_prefix = "[C] : ";
    std::string spacing_prefix = " ";
    std::vector<ItemRow> items;
    ItemDescriptions descriptions;
    bool append = false;
    bool operator==(const GenerateParams&) const = default;
};

struct GenerateWeaponsParams {
    std::uint32_t item_id_start = 0;
    std::uint32_t weapon_id_start = 0;
    std::string costume_prefix = "[C] : ";
    std::vector<WeaponRow> weapons;
    ItemDescriptions descriptions;
    bool append = false;
    bool operator==(const GenerateWeaponsParams&) const = default;
};

struct GenerateGarmentsParams {
    std::uint32_t item_id_start = 0;
    std::uint32_t spriterobe_id_start = 0;
    bool costume = false;
    std::string costume_prefix = "[C] : ";
    std::vector<GarmentRow> garments;
    ItemDescriptions descriptions;
    bool append = false;
    std::optional<std::string> robe_sprite_dir;  // carried, read by nothing
    bool operator==(const GenerateGarmentsParams&) const = default;
};

struct GenerateEtcParams {
    std::uint32_t item_id_start = 0;
    std::vector<EtcRow> etc_items;
    ItemDescriptions descriptions;
    bool append = false;
    bool operator==(const GenerateEtcParams&) const = default;
};

struct GenerateMobParams {
    std::uint32_t mob_id_start = 0;
    std::vector<MobRow> mobs;
    bool append = false;
    bool operator==(const GenerateMobParams&) const = default;
};

struct GenerateNpcParams {
    std::uint32_t npc_id_start = 0;
    std::vector<NpcRow> npcs;
    bool append = false;
    bool operator==(const GenerateNpcParams&) const = default;
};

struct GeneratePackageParams {
    std::vector<PackageEntry> entries;
    bool append = false;
    bool operator==(const GeneratePackageParams&) const = default;
};

struct GenerateShopNpcParams {
    std::vector<ShopEntryDto> shops;
    bool operator==(const GenerateShopNpcParams&) const = default;
};

// Default makers of the defaulted texts.
std::string default_costume_prefix();  // "[C] : "
std::string default_spacing_prefix();  // " "
std::string default_mob_class();       // "Normal"
std::string default_size();            // "Medium"
std::string default_race();            // "Demihuman"
std::string default_element();         // "Neutral"

// Decoders: the whole record, or the first fault's text ("missing field `items`").
Result<ItemRow> decode_item_row(const nlohmann::json& value);
Result<ItemDescription> decode_item_description(const nlohmann::json& value);
Result<WeaponRow> decode_weapon_row(const nlohmann::json& value);
Result<GarmentRow> decode_garment_row(const nlohmann::json& value);
Result<EtcRow> decode_etc_row(const nlohmann::json& value);
Result<MobRow> decode_mob_row(const nlohmann::json& value);
Result<NpcRow> decode_npc_row(const nlohmann::json& value);
Result<ShopItemEntry> decode_shop_item_entry(const nlohmann::json& value);
Result<ShopEntryDto> decode_shop_entry_dto(const nlohmann::json& value);
Result<PackageItem> decode_package_item(const nlohmann::json& value);
Result<PackageGroup> decode_package_group(const nlohmann::json& value);
Result<PackageEntry> decode_package_entry(const nlohmann::json& value);
Result<GenerateParams> decode_generate_params(const nlohmann::json& value);
Result<GenerateWeaponsParams> decode_generate_weapons_params(const nlohmann::json& value);
Result<GenerateGarmentsParams> decode_generate_garments_params(const nlohmann::json& value);
Result<GenerateEtcParams> decode_generate_etc_params(const nlohmann::json& value);
Result<GenerateMobParams> decode_generate_mob_params(const nlohmann::json& value);
Result<GenerateNpcParams> decode_generate_npc_params(const nlohmann::json& value);
Result<GeneratePackageParams> decode_generate_package_params(const nlohmann::json& value);
Result<GenerateShopNpcParams> decode_generate_shop_npc_params(const nlohmann::json& value);

}  // namespace tovik
