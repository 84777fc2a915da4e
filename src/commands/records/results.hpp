// Records that commands answer with, and their JSON form: compact objects, keys in the
// order declared here. Texts pass through lossy UTF-8 so a stray file name never throws.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "commands/records/record_codec.hpp"
#include "commands/records/rows.hpp"

namespace tovik {

// Names of the combo's items, one list per combo, in file order.
#define TOVIK_ITEM_COMBO(field)                                    \
    field(std::vector<std::vector<std::string>>, combos, Required) \
    field(std::string, script, Required)
TOVIK_RECORD(ItemCombo, TOVIK_ITEM_COMBO)

#define TOVIK_ITEM_DB_ENTRY(field)             \
    field(std::uint32_t, id, Required)         \
    field(std::string, aegis_name, Required)   \
    field(std::string, display_name, Required) \
    field(std::string, item_type, Required)
TOVIK_RECORD(ItemDbEntry, TOVIK_ITEM_DB_ENTRY)

#define TOVIK_ITEM_DB_FILE(field)      \
    field(std::string, name, Required) \
    field(std::vector<ItemDbEntry>, entries, Required)
TOVIK_RECORD(ItemDbFile, TOVIK_ITEM_DB_FILE)

// Both keys are always written, null for none.
#define TOVIK_LAST_IDS(field)                                       \
    field(std::optional<std::uint32_t>, last_view_id, AbsentIsNull) \
    field(std::optional<std::uint32_t>, last_item_id, AbsentIsNull)
TOVIK_RECORD(LastIds, TOVIK_LAST_IDS)

#define TOVIK_UPDATE_INFO(field)                             \
    field(bool, available, Required)                         \
    field(std::optional<std::string>, version, AbsentIsNull) \
    field(std::optional<std::string>, notes, AbsentIsNull)   \
    field(std::optional<std::string>, date, AbsentIsNull)
TOVIK_RECORD(UpdateInfo, TOVIK_UPDATE_INFO)

// `data` is base64.
#define TOVIK_PICKED_FILE(field)       \
    field(std::string, path, Required) \
    field(std::string, name, Required) \
    field(std::string, data, Required)
TOVIK_RECORD(PickedFile, TOVIK_PICKED_FILE)

// Names and data interleaved: SPR name, SPR data, ACT name, ACT data (data in base64).
#define TOVIK_SPRITE_FILE_PAIR(field)      \
    field(std::string, spr_name, Required) \
    field(std::string, spr_data, Required) \
    field(std::string, act_name, Required) \
    field(std::string, act_data, Required)
TOVIK_RECORD(SpriteFilePair, TOVIK_SPRITE_FILE_PAIR)

#define TOVIK_GRF_FILE_INFO(field)                                   \
    field(std::string, path, Required)                               \
    field(std::optional<std::string>, path_translated, AbsentIsNull) \
    field(std::uint32_t, uncompressed_size, Required)
TOVIK_RECORD(GrfFileInfo, TOVIK_GRF_FILE_INFO)

// `folder` is backslash separated, empty at the top level.
#define TOVIK_GRF_SPRITE_PAIR(field)       \
    field(std::string, name, Required)     \
    field(std::string, folder, Required)   \
    field(std::string, act_path, Required) \
    field(std::string, spr_path, Required)
TOVIK_RECORD(GrfSpritePair, TOVIK_GRF_SPRITE_PAIR)

#define TOVIK_GRF_FOLDER_SPRITE_PAIR(field) \
    field(std::string, name, Required)      \
    field(std::string, act_path, Required)  \
    field(std::string, spr_path, Required)
TOVIK_RECORD(GrfFolderSpritePair, TOVIK_GRF_FOLDER_SPRITE_PAIR)

// An answer record or a received row (these leave an absent optional text out).
template <Record R>
OrderedJson to_json(const R& record) {
    return encode_value(record);
}

// A list answer: an array of the elements' objects in list order ("[]" when empty).
template <class T>
OrderedJson to_json_list(const std::vector<T>& items) {
    OrderedJson out = OrderedJson::array();
    for (const T& item : items) out.push_back(to_json(item));
    return out;
}

// An optional answer: null when there is none.
template <class T>
OrderedJson to_json_or_null(const std::optional<T>& value) {
    return value ? to_json(*value) : OrderedJson(nullptr);
}

template <class T>
OrderedJson to_json_or_null(const std::optional<std::vector<T>>& value) {
    return value ? to_json_list(*value) : OrderedJson(nullptr);
}

}  // namespace tovik
