// Records that commands answer with, and their JSON form: compact objects, keys in the
// order declared here. Texts pass through lossy UTF-8 so a stray file name never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/records/rows.hpp"

namespace tovik {

using OrderedJson = nlohmann::ordered_json;

struct ItemCombo {
    std::vector<std::vector<std::string>> combos;  // item name lists, in file order
    std::string script;
    bool operator==(const ItemCombo&) const = default;
};

struct ItemDbEntry {
    std::uint32_t id = 0;
    std::string aegis_name;
    std::string display_name;
    std::string item_type;
    bool operator==(const ItemDbEntry&) const = default;
};

struct ItemDbFile {
    std::string name;
    std::vector<ItemDbEntry> entries;
    bool operator==(const ItemDbFile&) const = default;
};

// Both keys are always written, null for none.
struct LastIds {
    std::optional<std::uint32_t> last_view_id;
    std::optional<std::uint32_t> last_item_id;
    bool operator==(const LastIds&) const = default;
};

// Absent values are written as null.
struct UpdateInfo {
    bool available = false;
    std::optional<std::string> version;
    std::optional<std::string> notes;
    std::optional<std::string> date;
    bool operator==(const UpdateInfo&) const = default;
};

struct PickedFile {
    std::string path;
    std::string name;
    std::string data;  // base64
    bool operator==(const PickedFile&) const = default;
};

// Names and data interleaved: SPR name, SPR data, ACT name, ACT data.
struct SpriteFilePair {
    std::string spr_name;
    std::string spr_data;  // base64
    std::string act_name;
    std::string act_data;  // base64
    bool operator==(const SpriteFilePair&) const = default;
};

struct GrfFileInfo {
    std::string path;
    std::optional<std::string> path_translated;  // written as null when none
    std::uint32_t uncompressed_size = 0;
    bool operator==(const GrfFileInfo&) const = default;
};

struct GrfSpritePair {
    std::string name;
    std::string folder;  // backslash separated, empty at the top level
    std::string act_path;
    std::string spr_path;
    bool operator==(const GrfSpritePair&) const = default;
};

struct GrfFolderSpritePair {
    std::string name;
    std::string act_path;
    std::string spr_path;
    bool operator==(const GrfFolderSpritePair&) const = default;
};

// Item rows leave an absent optional text out (no key, never null).
OrderedJson to_json(const ItemRow& row);
OrderedJson to_json(const WeaponRow& row);
OrderedJson to_json(const GarmentRow& row);
OrderedJson to_json(const EtcRow& row);

OrderedJson to_json(const ItemCombo& combo);
OrderedJson to_json(const ItemDbEntry& entry);
OrderedJson to_json(const ItemDbFile& file);
OrderedJson to_json(const LastIds& ids);
OrderedJson to_json(const UpdateInfo& info);
OrderedJson to_json(const PickedFile& file);
OrderedJson to_json(const SpriteFilePair& pair);
OrderedJson to_json(const GrfFileInfo& info);
OrderedJson to_json(const GrfSpritePair& pair);
OrderedJson to_json(const GrfFolderSpritePair& pair);

// A text as a JSON string value, invalid UTF-8 replaced by U+FFFD.
OrderedJson json_text(const std::string& text);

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
