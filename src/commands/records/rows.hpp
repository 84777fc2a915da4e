// Records that commands receive: the rows of the generator pages and the parameters of
// the eight generate commands. Each is declared once; decode it with decode_record<R>
// (object form and array form) or Args::record<R>.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/records/record_codec.hpp"

namespace tovik {

// Declares the records as field tables: each table is a macro that takes another macro, `field`,
// and TOVIK_RECORD turns it into a type, so type, member name, presence rule and default stand in
// one place. Records nest, as ShopItemEntry in ShopEntryDto in GenerateShopNpcParams, and the
// inner one must be declared first. Line order in a table is part of the format, since the array
// form goes by position. A type with a bare comma would split into two macro arguments, which is
// why the description map is used through the alias ItemDescriptions.
inline constexpr char kCostumePrefix[] = "[C] : ";

// Headgear row. Number-like cells stay text, exactly as the page holds them.
#define TOVIK_ITEM_ROW(field)                  \
    field(std::string, sprite_name, Required)  \
    field(std::string, display_name, Required) \
    field(std::string, position, Required)     \
    field(std::string, slot, Required)         \
    field(std::string, defense, Required)      \
    field(std::string, weight, Required)       \
    field(std::string, armor_level, Required)  \
    field(std::string, refineable, Required)   \
    field(std::optional<std::string>, image_path, AbsentLeftOut)
// The first eight members are all std::string, so neither the compiler nor a type check on the
// cells notices when two of them change places. In the array form `defense` is the fifth cell and
// `weight` the sixth: with those two lines swapped, a page that sends "5" and "100" there would
// give a row with weight "5" and defense "100". Change the order only together with whatever
// writes such arrays. GenerateParams holds these rows in `items`, so this record has to stay above
// it.
TOVIK_RECORD(ItemRow, TOVIK_ITEM_ROW)

// `combos`: one combo a line, names joined by ",", then optionally "|" and its script.
#define TOVIK_ITEM_DESCRIPTION(field)         \
    field(std::string, description, Required) \
    field(std::string, script, Required)      \
    field(std::string, combos, Defaulted)
TOVIK_RECORD(ItemDescription, TOVIK_ITEM_DESCRIPTION)

// Keyed by the item id written as decimal text; any key text is kept as it is.
using ItemDescriptions = std::map<std::string, ItemDescription>;

// `weapon_name_table` and `jobs` are Defaulted but stand third and fourth, ahead of required
// members. An array therefore has to keep cells for them, even empty ones: dropping both would
// move the weapon type from the fifth cell to the third, where it would be taken for the name
// table. Add comments above the table, not between its rows: lines ending in a backslash are
// joined before comments are removed, so a // comment inside would swallow the rows after it.
#define TOVIK_WEAPON_ROW(field)                      \
    field(std::string, sprite_name, Required)        \
    field(std::string, display_name, Required)       \
    field(std::string, weapon_name_table, Defaulted) \
    field(std::string, jobs, Defaulted)              \
    field(std::string, weapon_type, Required)        \
    field(std::string, weapon_subtype, Required)     \
    field(std::string, weapon_location, Required)    \
    field(std::string, weapon_level, Required)       \
    field(std::string, slot, Required)               \
    field(std::string, attack, Required)             \
    field(std::string, range, Required)              \
    field(std::string, weight, Required)             \
    field(std::string, refineable, Required)         \
    field(bool, costume_weapon, Defaulted)           \
    field(std::optional<std::string>, image_path, AbsentLeftOut)
// `costume_weapon` is the only costume switch for weapons: GenerateWeaponsParams has a
// `costume_prefix` but no `costume` flag for the whole list, unlike the item and garment
// parameters, so one list can mix costume and ordinary weapons. The level, slot, attack, range and
// weight cells are std::string, so code that needs numbers must convert them and deal with text
// that is not a number. to_json(const WeaponRow&) writes from this same table, so a member added
// there shows up in both directions.
TOVIK_RECORD(WeaponRow, TOVIK_WEAPON_ROW)

// The robe sprite members may be left off an array; `image_path` may not.
// `spr_data` and `act_data` are base64.
#define TOVIK_GARMENT_ROW(field)                                 \
    field(std::string, sprite_name, Required)                    \
    field(std::string, display_name, Required)                   \
    field(std::string, slot, Required)                           \
    field(std::string, defense, Required)                        \
    field(std::string, weight, Required)                         \
    field(std::string, refineable, Required)                     \
    field(bool, costume_garment, Defaulted)                      \
    field(std::optional<std::string>, image_path, AbsentLeftOut) \
    field(std::optional<std::string>, spr_path, Defaulted)       \
    field(std::optional<std::string>, spr_data, Defaulted)       \
    field(std::optional<std::string>, spr_name, Defaulted)       \
    field(std::optional<std::string>, act_data, Defaulted)       \
    field(std::optional<std::string>, act_name, Defaulted)       \
    field(std::optional<std::string>, robe_root, Defaulted)
TOVIK_RECORD(GarmentRow, TOVIK_GARMENT_ROW)

// `flags` and `trade`: names separated by commas.
#define TOVIK_ETC_ROW(field)                   \
    field(std::string, sprite_name, Required)  \
    field(std::string, display_name, Required) \
    field(std::string, buy, Required)          \
    field(std::string, sell, Required)         \
    field(std::string, weight, Required)       \
    field(std::string, flags, Defaulted)       \
    field(std::string, trade, Defaulted)       \
    field(std::optional<std::string>, image_path, AbsentLeftOut)
TOVIK_RECORD(EtcRow, TOVIK_ETC_ROW)

// `int_` is the JSON member `int`.
#define TOVIK_MOB_ROW(field)                              \
    field(std::string, sprite_name, Required)             \
    field(std::string, mob_name, Required)                \
    field(std::uint32_t, mob_id, Required)                \
    field(std::uint32_t, level, Required)                 \
    field(std::uint32_t, hp, Required)                    \
    field(std::uint32_t, sp, Defaulted)                   \
    field(std::uint32_t, base_exp, Defaulted)             \
    field(std::uint32_t, job_exp, Defaulted)              \
    field(std::uint32_t, mvp_exp, Defaulted)              \
    field(std::uint32_t, atk_min, Required)               \
    field(std::uint32_t, atk_max, Required)               \
    field(std::uint32_t, def, Required)                   \
    field(std::uint32_t, mdef, Required)                  \
    field(std::int32_t, resistance, Defaulted)            \
    field(std::int32_t, magic_resistance, Defaulted)      \
    field(std::uint32_t, str, Defaulted)                  \
    field(std::uint32_t, agi, Defaulted)                  \
    field(std::uint32_t, vit, Defaulted)                  \
    field(std::uint32_t, int_, Defaulted)                 \
    field(std::uint32_t, dex, Defaulted)                  \
    field(std::uint32_t, luk, Defaulted)                  \
    field(std::uint32_t, attack_range, Defaulted, 1)      \
    field(std::uint32_t, skill_range, Defaulted, 10)      \
    field(std::uint32_t, chase_range, Defaulted, 12)      \
    field(std::uint32_t, move_speed, Required)            \
    field(std::uint32_t, attack_delay, Required)          \
    field(std::uint32_t, attack_motion, Defaulted, 672)   \
    field(std::uint32_t, client_attack_motion, Defaulted) \
    field(std::uint32_t, damage_motion, Defaulted, 480)   \
    field(std::uint32_t, damage_taken, Defaulted, 100)    \
    field(std::uint32_t, walk_speed, Defaulted, 200)      \
    field(std::string, mob_class, Defaulted, "Normal")    \
    field(std::string, size, Defaulted, "Medium")         \
    field(std::string, race, Defaulted, "Demihuman")      \
    field(std::string, element, Defaulted, "Neutral")     \
    field(std::uint32_t, element_level, Defaulted, 1)     \
    field(std::uint32_t, ai, Defaulted, 21)
TOVIK_RECORD(MobRow, TOVIK_MOB_ROW)

#define TOVIK_NPC_ROW(field)                  \
    field(std::string, sprite_name, Required) \
    field(std::string, npc_name, Required)    \
    field(std::uint32_t, npc_id, Required)
TOVIK_RECORD(NpcRow, TOVIK_NPC_ROW)

#define TOVIK_SHOP_ITEM_ENTRY(field)           \
    field(std::uint32_t, item_id, Required)    \
    field(std::string, aegis_name, Required)   \
    field(std::string, display_name, Required) \
    field(std::uint32_t, price, Required)
TOVIK_RECORD(ShopItemEntry, TOVIK_SHOP_ITEM_ENTRY)

#define TOVIK_SHOP_ENTRY_DTO(field)           \
    field(std::string, shop_name, Required)   \
    field(std::string, map, Required)         \
    field(std::uint32_t, x, Required)         \
    field(std::uint32_t, y, Required)         \
    field(std::uint8_t, direction, Required)  \
    field(std::uint32_t, sprite_id, Required) \
    field(std::vector<ShopItemEntry>, items, Required)
TOVIK_RECORD(ShopEntryDto, TOVIK_SHOP_ENTRY_DTO)

#define TOVIK_PACKAGE_ITEM(field)                              \
    field(std::string, aegis_name, Required)                   \
    field(std::optional<std::uint32_t>, amount, AbsentLeftOut) \
    field(std::optional<std::uint32_t>, refine, AbsentLeftOut) \
    field(std::optional<std::uint32_t>, rental_hours, AbsentLeftOut)
TOVIK_RECORD(PackageItem, TOVIK_PACKAGE_ITEM)

#define TOVIK_PACKAGE_GROUP(field)           \
    field(std::uint32_t, group_id, Required) \
    field(std::string, group_name, Required) \
    field(std::vector<PackageItem>, items, Required)
TOVIK_RECORD(PackageGroup, TOVIK_PACKAGE_GROUP)

// An empty `sprite_name`: the Aegis name serves as the resource name.
#define TOVIK_PACKAGE_ENTRY(field)             \
    field(std::uint32_t, item_id, Required)    \
    field(std::string, aegis_name, Required)   \
    field(std::string, sprite_name, Defaulted) \
    field(std::vector<PackageGroup>, groups, Required)
TOVIK_RECORD(PackageEntry, TOVIK_PACKAGE_ENTRY)

// The fields of a list page's run, in every generator's parameters but the shop NPCs': merge
// into the files (`append`), the list's identity, rewrite without asking, let rows move (the
// moves the answered question named: others ask again). Fields given after `field` stand after
// `append` (the garments' array form has its robe folder there).
#define TOVIK_LIST_RUN_FIELDS(field, ...)      \
    field(bool, append, Defaulted)             \
    __VA_ARGS__                                \
    field(std::string, list, Defaulted)        \
    field(bool, rewrite, Defaulted)            \
    field(bool, moves, Defaulted)              \
    field(std::string, moves_asked, Defaulted) \
    field(std::string, edits, Defaulted)       \
    field(std::string, edits_asked, Defaulted)

#define TOVIK_GENERATE_PARAMS(field)                              \
    field(std::uint32_t, view_id_start, Required)                 \
    field(std::uint32_t, item_id_start, Required)                 \
    field(bool, costume, Required)                                \
    field(std::string, costume_prefix, Defaulted, kCostumePrefix) \
    field(std::string, spacing_prefix, Defaulted, " ")            \
    field(std::vector<ItemRow>, items, Required)                  \
    field(ItemDescriptions, descriptions, Defaulted)              \
    TOVIK_LIST_RUN_FIELDS(field)
TOVIK_RECORD(GenerateParams, TOVIK_GENERATE_PARAMS)

#define TOVIK_GENERATE_WEAPONS_PARAMS(field)                      \
    field(std::uint32_t, item_id_start, Required)                 \
    field(std::uint32_t, weapon_id_start, Required)               \
    field(std::string, costume_prefix, Defaulted, kCostumePrefix) \
    field(std::vector<WeaponRow>, weapons, Required)              \
    field(ItemDescriptions, descriptions, Defaulted)              \
    TOVIK_LIST_RUN_FIELDS(field)
TOVIK_RECORD(GenerateWeaponsParams, TOVIK_GENERATE_WEAPONS_PARAMS)

// `robe_sprite_dir` is carried, read by nothing.
#define TOVIK_GENERATE_GARMENTS_PARAMS(field)                     \
    field(std::uint32_t, item_id_start, Required)                 \
    field(std::uint32_t, spriterobe_id_start, Required)           \
    field(bool, costume, Required)                                \
    field(std::string, costume_prefix, Defaulted, kCostumePrefix) \
    field(std::vector<GarmentRow>, garments, Required)            \
    field(ItemDescriptions, descriptions, Defaulted)              \
    TOVIK_LIST_RUN_FIELDS(field, field(std::optional<std::string>, robe_sprite_dir, Defaulted))
TOVIK_RECORD(GenerateGarmentsParams, TOVIK_GENERATE_GARMENTS_PARAMS)

#define TOVIK_GENERATE_ETC_PARAMS(field)             \
    field(std::uint32_t, item_id_start, Required)    \
    field(std::vector<EtcRow>, etc_items, Required)  \
    field(ItemDescriptions, descriptions, Defaulted) \
    TOVIK_LIST_RUN_FIELDS(field)
TOVIK_RECORD(GenerateEtcParams, TOVIK_GENERATE_ETC_PARAMS)

#define TOVIK_GENERATE_MOB_PARAMS(field)         \
    field(std::uint32_t, mob_id_start, Required) \
    field(std::vector<MobRow>, mobs, Required)   \
    TOVIK_LIST_RUN_FIELDS(field)
TOVIK_RECORD(GenerateMobParams, TOVIK_GENERATE_MOB_PARAMS)

#define TOVIK_GENERATE_NPC_PARAMS(field)         \
    field(std::uint32_t, npc_id_start, Required) \
    field(std::vector<NpcRow>, npcs, Required)   \
    TOVIK_LIST_RUN_FIELDS(field)
TOVIK_RECORD(GenerateNpcParams, TOVIK_GENERATE_NPC_PARAMS)

#define TOVIK_GENERATE_PACKAGE_PARAMS(field)            \
    field(std::vector<PackageEntry>, entries, Required) \
    TOVIK_LIST_RUN_FIELDS(field)
TOVIK_RECORD(GeneratePackageParams, TOVIK_GENERATE_PACKAGE_PARAMS)

#define TOVIK_GENERATE_SHOP_NPC_PARAMS(field)         \
    field(std::vector<ShopEntryDto>, shops, Required) \
    TOVIK_LIST_RUN_FIELDS(field)
TOVIK_RECORD(GenerateShopNpcParams, TOVIK_GENERATE_SHOP_NPC_PARAMS)

}  // namespace tovik
