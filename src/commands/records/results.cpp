// JSON form of the answers: ordered keys, texts made valid UTF-8 before they are stored.
#include "commands/records/results.hpp"

#include "lib/text.hpp"

namespace tovik {
namespace {

// Item rows leave an absent optional text out.
void put_if_present(OrderedJson& out, const char* key, const std::optional<std::string>& text) {
    if (text) out[key] = json_text(*text);
}

OrderedJson text_or_null(const std::optional<std::string>& text) {
    return text ? json_text(*text) : OrderedJson(nullptr);
}

template <class N>
OrderedJson number_or_null(const std::optional<N>& number) {
    return number ? OrderedJson(*number) : OrderedJson(nullptr);
}

}  // namespace

OrderedJson json_text(const std::string& text) {
    return OrderedJson(is_valid_utf8(text) ? text : lossy_utf8(text));
}

OrderedJson to_json(const ItemRow& row) {
    OrderedJson out = OrderedJson::object();
    out["sprite_name"] = json_text(row.sprite_name);
    out["display_name"] = json_text(row.display_name);
    out["position"] = json_text(row.position);
    out["slot"] = json_text(row.slot);
    out["defense"] = json_text(row.defense);
    out["weight"] = json_text(row.weight);
    out["armor_level"] = json_text(row.armor_level);
    out["refineable"] = json_text(row.refineable);
    put_if_present(out, "image_path", row.image_path);
    return out;
}

OrderedJson to_json(const WeaponRow& row) {
    OrderedJson out = OrderedJson::object();
    out["sprite_name"] = json_text(row.sprite_name);
    out["display_name"] = json_text(row.display_name);
    out["weapon_name_table"] = json_text(row.weapon_name_table);
    out["jobs"] = json_text(row.jobs);
    out["weapon_type"] = json_text(row.weapon_type);
    out["weapon_subtype"] = json_text(row.weapon_subtype);
    out["weapon_location"] = json_text(row.weapon_location);
    out["weapon_level"] = json_text(row.weapon_level);
    out["slot"] = json_text(row.slot);
    out["attack"] = json_text(row.attack);
    out["range"] = json_text(row.range);
    out["weight"] = json_text(row.weight);
    out["refineable"] = json_text(row.refineable);
    out["costume_weapon"] = row.costume_weapon;
    put_if_present(out, "image_path", row.image_path);
    return out;
}

OrderedJson to_json(const GarmentRow& row) {
    OrderedJson out = OrderedJson::object();
    out["sprite_name"] = json_text(row.sprite_name);
    out["display_name"] = json_text(row.display_name);
    out["slot"] = json_text(row.slot);
    out["defense"] = json_text(row.defense);
    out["weight"] = json_text(row.weight);
    out["refineable"] = json_text(row.refineable);
    out["costume_garment"] = row.costume_garment;
    put_if_present(out, "image_path", row.image_path);
    put_if_present(out, "spr_path", row.spr_path);
    put_if_present(out, "spr_data", row.spr_data);
    put_if_present(out, "spr_name", row.spr_name);
    put_if_present(out, "act_data", row.act_data);
    put_if_present(out, "act_name", row.act_name);
    put_if_present(out, "robe_root", row.robe_root);
    return out;
}

OrderedJson to_json(const EtcRow& row) {
    OrderedJson out = OrderedJson::object();
    out["sprite_name"] = json_text(row.sprite_name);
    out["display_name"] = json_text(row.display_name);
    out["buy"] = json_text(row.buy);
    out["sell"] = json_text(row.sell);
    out["weight"] = json_text(row.weight);
    out["flags"] = json_text(row.flags);
    out["trade"] = json_text(row.trade);
    put_if_present(out, "image_path", row.image_path);
    return out;
}

OrderedJson to_json(const ItemCombo& combo) {
    OrderedJson lists = OrderedJson::array();
    for (const auto& names : combo.combos) {
        OrderedJson list = OrderedJson::array();
        for (const auto& name : names) list.push_back(json_text(name));
        lists.push_back(std::move(list));
    }
    OrderedJson out = OrderedJson::object();
    out["combos"] = std::move(lists);
    out["script"] = json_text(combo.script);
    return out;
}

OrderedJson to_json(const ItemDbEntry& entry) {
    OrderedJson out = OrderedJson::object();
    out["id"] = entry.id;
    out["aegis_name"] = json_text(entry.aegis_name);
    out["display_name"] = json_text(entry.display_name);
    out["item_type"] = json_text(entry.item_type);
    return out;
}

OrderedJson to_json(const ItemDbFile& file) {
    OrderedJson out = OrderedJson::object();
    out["name"] = json_text(file.name);
    out["entries"] = to_json_list(file.entries);
    return out;
}

OrderedJson to_json(const LastIds& ids) {
    OrderedJson out = OrderedJson::object();
    out["last_view_id"] = number_or_null(ids.last_view_id);
    out["last_item_id"] = number_or_null(ids.last_item_id);
    return out;
}

OrderedJson to_json(const UpdateInfo& info) {
    OrderedJson out = OrderedJson::object();
    out["available"] = info.available;
    out["version"] = text_or_null(info.version);
    out["notes"] = text_or_null(info.notes);
    out["date"] = text_or_null(info.date);
    return out;
}

OrderedJson to_json(const PickedFile& file) {
    OrderedJson out = OrderedJson::object();
    out["path"] = json_text(file.path);
    out["name"] = json_text(file.name);
    out["data"] = json_text(file.data);
    return out;
}

OrderedJson to_json(const SpriteFilePair& pair) {
    OrderedJson out = OrderedJson::object();
    out["spr_name"] = json_text(pair.spr_name);
    out["spr_data"] = json_text(pair.spr_data);
    out["act_name"] = json_text(pair.act_name);
    out["act_data"] = json_text(pair.act_data);
    return out;
}

OrderedJson to_json(const GrfFileInfo& info) {
    OrderedJson out = OrderedJson::object();
    out["path"] = json_text(info.path);
    out["path_translated"] = text_or_null(info.path_translated);
    out["uncompressed_size"] = info.uncompressed_size;
    return out;
}

OrderedJson to_json(const GrfSpritePair& pair) {
    OrderedJson out = OrderedJson::object();
    out["name"] = json_text(pair.name);
    out["folder"] = json_text(pair.folder);
    out["act_path"] = json_text(pair.act_path);
    out["spr_path"] = json_text(pair.spr_path);
    return out;
}

OrderedJson to_json(const GrfFolderSpritePair& pair) {
    OrderedJson out = OrderedJson::object();
    out["name"] = json_text(pair.name);
    out["act_path"] = json_text(pair.act_path);
    out["spr_path"] = json_text(pair.spr_path);
    return out;
}

}  // namespace tovik
