// JSON form of the answers: ordered keys, texts made valid UTF-8 before they are stored.
#include "commands/records/results.hpp"

#include "commands/records/record_codec.hpp"
#include "lib/text.hpp"

namespace tovik {

// Builds the JSON objects that commands answer with. Plain texts pass through json_text, while
// optional fields, name lists and whole rows go through encode_value, and to_json_list joins the
// entries of an ItemDbFile through the ItemDbEntry overload. The UTF-8 step has to come before
// storing because nlohmann's dump() by default throws on a string that is not valid UTF-8, far
// from the place where the text came in.
OrderedJson json_text(const std::string& text) { return OrderedJson(lossy_utf8(text)); }

// The item rows are written from their field tables, so they decode back to equal rows.
OrderedJson to_json(const ItemRow& row) { return encode_value(row); }
// An absent `image_path` leaves its key out here, unlike the optional fields of LastIds or
// UpdateInfo.
OrderedJson to_json(const WeaponRow& row) { return encode_value(row); }
OrderedJson to_json(const GarmentRow& row) { return encode_value(row); }
OrderedJson to_json(const EtcRow& row) { return encode_value(row); }

OrderedJson to_json(const ItemCombo& combo) {
    // Starts as an array because a default OrderedJson is null, so a record without combos would
    // otherwise answer null instead of [].
    OrderedJson lists = OrderedJson::array();
    for (const auto& names : combo.combos) lists.push_back(encode_value(names));
    // Each inner pair starts with a string, so nlohmann reads the outer braces as an object, not
    // an array.
    return {{"combos", std::move(lists)}, {"script", json_text(combo.script)}};
}

OrderedJson to_json(const ItemDbEntry& entry) {
    return {{"id", entry.id},
            {"aegis_name", json_text(entry.aegis_name)},
            {"display_name", json_text(entry.display_name)},
            {"item_type", json_text(entry.item_type)}};
}

OrderedJson to_json(const ItemDbFile& file) {
    return {{"name", json_text(file.name)}, {"entries", to_json_list(file.entries)}};
}

// Here an absent value is written as null.
OrderedJson to_json(const LastIds& ids) {
    // With a view id of 2500 and no item id: {"last_view_id":2500,"last_item_id":null}.
    return {{"last_view_id", encode_value(ids.last_view_id)}, {"last_item_id", encode_value(ids.last_item_id)}};
}

OrderedJson to_json(const UpdateInfo& info) {
    return {{"available", info.available},
            {"version", encode_value(info.version)},
            {"notes", encode_value(info.notes)},
            {"date", encode_value(info.date)}};
}

OrderedJson to_json(const PickedFile& file) {
    return {{"path", json_text(file.path)}, {"name", json_text(file.name)}, {"data", json_text(file.data)}};
}

OrderedJson to_json(const SpriteFilePair& pair) {
    return {{"spr_name", json_text(pair.spr_name)},
            {"spr_data", json_text(pair.spr_data)},
            {"act_name", json_text(pair.act_name)},
            {"act_data", json_text(pair.act_data)}};
}

OrderedJson to_json(const GrfFileInfo& info) {
    return {{"path", json_text(info.path)},
            {"path_translated", encode_value(info.path_translated)},
            {"uncompressed_size", info.uncompressed_size}};
}

OrderedJson to_json(const GrfSpritePair& pair) {
    // A top-level pair keeps its `folder` key with the value "", not null.
    return {{"name", json_text(pair.name)},
            {"folder", json_text(pair.folder)},
            {"act_path", json_text(pair.act_path)},
            {"spr_path", json_text(pair.spr_path)}};
}

OrderedJson to_json(const GrfFolderSpritePair& pair) {
    return {{"name", json_text(pair.name)}, {"act_path", json_text(pair.act_path)}, {"spr_path", json_text(pair.spr_path)}};
}

}  // namespace tovik
