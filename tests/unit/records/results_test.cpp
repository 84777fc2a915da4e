/*
 * Checks the JSON text that result records turn into, and that rows survive a trip out and back.
 * The first test builds a table of encoded values and compares each dump with its exact text, so
 * member order and spacing count as well as values. The second encodes the four row types, parses
 * the text again, decodes it and expects an equal row. The small builders at the top supply base
 * rows that both tests copy and vary.
 */
#include "commands/records/results.hpp"

#include <gtest/gtest.h>

namespace tovik {
namespace {

// The row is filled by position, so the values must follow the field order of ItemRow. An empty
// image drops image_path from the JSON altogether; it is not written as null.
ItemRow hat(std::optional<std::string> image) {
    return {"hat", "Hat", "UM", "1", "2", "3", "1", "0", std::move(image)};
}

GarmentRow robe() {
    // The seven empty values are the optional image, sprite and folder fields, which a test sets
    // by name on its own copy. With none set, the encoded row ends at costume_garment.
    return {"robe", "Robe", "0", "1", "10", "1", true, {}, {}, {}, {}, {}, {}, {}};
}

struct EncodeCase {
    const char* label;
    // Holds the finished value, so the encoding runs while the table is being built and only the
    // dump is left to the loop.
    OrderedJson json;
    const char* expected;
};

// Absent values have two forms here, and callers can see the difference. Rows leave an absent
// member out, while LastIds, UpdateInfo and GrfFileInfo write null, as in "last_view_id":null.
TEST(ResultRecords, WriteCompactJsonInDeclaredOrder) {
    GarmentRow sprite_data_only = robe();
    // Only the two data members are set, so the expected text shows that each optional member is
    // skipped on its own: spr_name lies between them and leaves no gap or null.
    sprite_data_only.spr_data = "AAA=";
    sprite_data_only.act_data = "BBB=";
    const EncodeCase cases[] = {
        {"item row without image", to_json(hat({})),
         R"({"sprite_name":"hat","display_name":"Hat","position":"UM","slot":"1","defense":"2","weight":"3","armor_level":"1","refineable":"0"})"},
        {"item row with image", to_json(hat("C:/hat.bmp")),
         R"({"sprite_name":"hat","display_name":"Hat","position":"UM","slot":"1","defense":"2","weight":"3","armor_level":"1","refineable":"0","image_path":"C:/hat.bmp"})"},
        {"weapon row",
         to_json(
             WeaponRow{"sw", "Sword", "", "All", "T", "S", "L", "1", "0", "10", "1", "50", "1", true, {}}),
         R"({"sprite_name":"sw","display_name":"Sword","weapon_name_table":"","jobs":"All","weapon_type":"T","weapon_subtype":"S","weapon_location":"L","weapon_level":"1","slot":"0","attack":"10","range":"1","weight":"50","refineable":"1","costume_weapon":true})"},
        {"garment row without sprite", to_json(robe()),
         R"({"sprite_name":"robe","display_name":"Robe","slot":"0","defense":"1","weight":"10","refineable":"1","costume_garment":true})"},
        {"garment row with sprite data", to_json(sprite_data_only),
         R"({"sprite_name":"robe","display_name":"Robe","slot":"0","defense":"1","weight":"10","refineable":"1","costume_garment":true,"spr_data":"AAA=","act_data":"BBB="})"},
        {"etc row", to_json(EtcRow{"gem", "Gem", "0", "0", "10", "", "", "C:/gem.bmp"}),
         R"({"sprite_name":"gem","display_name":"Gem","buy":"0","sell":"0","weight":"10","flags":"","trade":"","image_path":"C:/gem.bmp"})"},
        {"empty import", to_json_list(std::vector<ItemRow>{}), "[]"},
        {"combo", to_json(ItemCombo{{{"A", "B"}, {"C"}}, "bonus bStr,1;"}),
         R"({"combos":[["A","B"],["C"]],"script":"bonus bStr,1;"})"},
        {"item db file", to_json(ItemDbFile{"item_db.yml", {{501, "Red_Potion", "Red Potion", "Healing"}}}),
         R"({"name":"item_db.yml","entries":[{"id":501,"aegis_name":"Red_Potion","display_name":"Red Potion","item_type":"Healing"}]})"},
        {"last ids none", to_json(LastIds{}), R"({"last_view_id":null,"last_item_id":null})"},
        {"last ids item only", to_json(LastIds{{}, 4294967295u}),
         R"({"last_view_id":null,"last_item_id":4294967295})"},
        {"update none", to_json(UpdateInfo{}),
         R"({"available":false,"version":null,"notes":null,"date":null})"},
        {"update offered", to_json(UpdateInfo{true, "0.2.0", {}, "2026-01-02 03:04:05.0 +00:00:00"}),
         R"({"available":true,"version":"0.2.0","notes":null,"date":"2026-01-02 03:04:05.0 +00:00:00"})"},
        {"picked file", to_json(PickedFile{"/a/b.spr", "b.spr", "AQID"}),
         R"({"path":"/a/b.spr","name":"b.spr","data":"AQID"})"},
        {"picked none", to_json_or_null(std::optional<PickedFile>{}), "null"},
        {"bulk none", to_json_or_null(std::optional<std::vector<SpriteFilePair>>{}), "null"},
        {"sprite pair interleaved", to_json(SpriteFilePair{"a.spr", "AA==", "a.act", "BB=="}),
         R"({"spr_name":"a.spr","spr_data":"AA==","act_name":"a.act","act_data":"BB=="})"},
        {"grf file without translation", to_json(GrfFileInfo{"data\\a.txt", {}, 12}),
         R"({"path":"data\\a.txt","path_translated":null,"uncompressed_size":12})"},
        {"grf sprite pair",
         to_json(GrfSpritePair{"poring", "data\\sprite\\mob", "data\\sprite\\mob\\poring.act",
                               "data\\sprite\\mob\\poring.spr"}),
         R"({"name":"poring","folder":"data\\sprite\\mob","act_path":"data\\sprite\\mob\\poring.act","spr_path":"data\\sprite\\mob\\poring.spr"})"},
        {"grf folder pair", to_json(GrfFolderSpritePair{"guide", "npc\\guide.act", "npc\\guide.spr"}),
         R"({"name":"guide","act_path":"npc\\guide.act","spr_path":"npc\\guide.spr"})"},
        {"escapes", to_json(PickedFile{"q\"b\\l\nc\x01", "\xed\x95\x9c\xea\xb8\x80.spr", "\b\f\t\r"}),
         R"({"path":"q\"b\\l\nc\u0001","name":"한글.spr","data":"\b\f\t\r"})"},
        {"invalid utf-8 made lossy", to_json(GrfFileInfo{"bad\xff\xfe", std::string("\xc0"), 1}),
         "{\"path\":\"bad\xef\xbf\xbd\xef\xbf\xbd\",\"path_translated\":\"\xef\xbf\xbd\",\"uncompressed_"
         "size\":1}"},
    };
    // The default dump() throws on invalid UTF-8, so to_json must have replaced bad bytes before
    // this point: the two bytes after "bad" become two U+FFFD characters. The label names the
    // failing case, since all share this line.
    for (const EncodeCase& c : cases) EXPECT_EQ(c.json.dump(), c.expected) << c.label;
}

// Rows an import hands back decode to equal rows when the page sends them again.
TEST(ResultRecords, ItemRowsRoundTrip) {
    GarmentRow full = robe();
    full.image_path = "i";
    // Backslashes are doubled in the JSON text and must come back single, so this path and the
    // root below test the escaping in both directions.
    full.spr_path = "\\\\?\\C:\\robe.spr";
    full.robe_root = "\\\\?\\C:\\";
    // Going through text makes the decoder see what a real message would hold. The plain json type
    // also sorts object members by name, so decoding cannot lean on the order in which to_json
    // wrote them.
    auto again = [](const OrderedJson& json) { return nlohmann::json::parse(json.dump()); };
    for (const ItemRow& row : {hat({}), hat("C:/h.bmp")})
        EXPECT_EQ(*decode_record<ItemRow>(again(to_json(row))), row);
    for (const GarmentRow& row : {robe(), full})
        EXPECT_EQ(*decode_record<GarmentRow>(again(to_json(row))), row);
    // The empty jobs text and the false flag equal the decoder's defaults, yet the image after
    // them is set.
    WeaponRow weapon{"sw", "Sword", "_Sw", "", "T", "S", "L", "1", "0", "10", "1", "50", "1", false, "p"};
    EXPECT_EQ(*decode_record<WeaponRow>(again(to_json(weapon))), weapon);
    EtcRow etc{"gem", "Gem", "1", "0", "10", "Container", "NoDrop", {}};
    EXPECT_EQ(*decode_record<EtcRow>(again(to_json(etc))), etc);
}

}  // namespace
}  // namespace tovik
