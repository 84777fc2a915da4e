// Values rAthena's map-server would drop or misread: refused with their exact texts before
// anything is written, or written in the form it reads as the user meant.
#include <gtest/gtest.h>

#include "support/run_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;

json with(json row, const json& extra) {
    // The row is a copy, so the caller's base row stays as it was. update() is shallow: a nested
    // array or object in extra replaces the old one whole.
    row.update(extra);
    return row;
}

// One valid headgear row wrapped as the parameters of generate_all. extra changes the row alone; a
// test that needs another start id wraps the result in with(), as item_id_zero does.
json headgear(json extra = json::object()) {
    json row = {{"sprite_name", "hat"}, {"display_name", "Hat"}, {"position", "U"},    {"slot", "0"},
                {"defense", "1"},       {"weight", "10"},        {"armor_level", "1"}, {"refineable", "1"}};
    return {
        {"view_id_start", 30}, {"item_id_start", 31000}, {"costume", false}, {"items", {with(row, extra)}}};
}
// Prices and weight are text here, so a case can send "-5" or "0" just as a form field would hold
// it.
json etc(json extra = json::object()) {
    json row = {
        {"sprite_name", "gem"}, {"display_name", "Gem"}, {"buy", "10"}, {"sell", "5"}, {"weight", "1"}};
    return {{"item_id_start", 40000}, {"etc_items", {with(row, extra)}}};
}
// View ids start at 2000, which is the "View: 2000" that the costume weapon case expects for its
// single row.
json weapon(json extra = json::object()) {
    json row = test::plain_weapon_row();
    return {{"item_id_start", 20000}, {"weapon_id_start", 2000}, {"weapons", {with(row, extra)}}};
}
// The sprite name matters twice for garments: it names the robe folder and gives the AegisName, so
// a blank one yields two faults in garment_folder_blank.
json garment(json extra = json::object()) {
    json row = test::plain_garment_row();
    return {{"item_id_start", 19000},
            {"spriterobe_id_start", 200},
            {"costume", false},
            {"garments", {with(row, extra)}}};
}
// Unlike the item rows, the numbers here are JSON numbers, so the bad values in the cases are out
// of range, not unreadable text. The row sets no ai, resistance or damage_taken; cases add those
// keys.
json mob(json extra = json::object()) {
    json row = {{"sprite_name", "poring"},
                {"mob_name", "Poring"},
                {"mob_id", 1},
                {"level", 1},
                {"hp", 50},
                {"atk_min", 1},
                {"atk_max", 2},
                {"def", 0},
                {"mdef", 0},
                {"move_speed", 150},
                {"attack_delay", 1872}};
    return {{"mob_id_start", 4000}, {"mobs", {with(row, extra)}}};
}
// Takes two sets of changes because the data is nested: item_extra goes to the single item of the
// single group, entry_extra to the entry around it. As the update is shallow, an entry_extra with
// "groups" would throw away the item and its changes.
json package(json item_extra = json::object(), json entry_extra = json::object()) {
    json item = with({{"aegis_name", "Red_Potion"}}, item_extra);
    json entry = {{"item_id", 30001},
                  {"aegis_name", "Box"},
                  {"groups", {{{"group_id", 1}, {"group_name", "G"}, {"items", {item}}}}}};
    return {{"entries", {with(entry, entry_extra)}}};
}

// One bad request and the whole payload it must produce.
struct Refused {
    // Used unchanged as the GoogleTest case name, so it must be unique in the table and hold just
    // letters, digits and underscores.
    const char* name;
    std::string command;
    json params;
    // Compared for equality, so the order of the faults, the line feeds and the closing sentence
    // all count.
    std::string error;
};

class RefusedValue : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedValue, FailsBeforeAnythingIsWritten) {
    test::GeneratorRun run;
    CallOutcome outcome = run.run(GetParam().command, GetParam().params);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, GetParam().error);
    // Not even an empty output folder may be left, so the checks have to run before the first
    // folder is created.
    EXPECT_FALSE(std::filesystem::exists(run.dir.path() / "generated"));
}

// Starts with the closing quote of the refused value, which the case puts in front. "heavy", "1
// 000", "5kg" and "-1" end up here. " 20 ", "+5" and an empty text do not: the second table below
// shows them accepted.
constexpr const char* kNotWhole = "\" is not a whole number of 0 or more, as rAthena reads it";
// Follows the first id and the number of rows, as in "headgear item ids from 2000001 for 1". Both
// ends are covered: 0 and 2000001 are each refused for a single row.
constexpr const char* kIdsRange = " rows leave 1 to 2000000, the item ids rAthena loads";

// A single fault is reported as its bare line; two or more are joined by line feeds and closed
// with "Nothing was written." Weapon rows report weight, attack, then SubType; monster rows
// DamageTaken, AI, then the Lua name, where "ice-bat" becomes JT_ICE-BAT. Names count as empty
// when they are blank, or, for an etc row, underscores alone. "nodrop" fails although NoDrop is
// known, so case matters. An etc start id of 4294967295 is the largest 32-bit value: adding a row
// count in 32 bits would wrap round to 0, yet it must still be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedValue,
    ::testing::Values(
        Refused{"armour_level_above_two", "generate_all", headgear({{"armor_level", "3"}}),
                "headgear row 1: the armour level \"3\" is above 2, the highest rAthena knows"},
        Refused{"weight_text", "generate_all", headgear({{"weight", "heavy"}}),
                std::string("headgear row 1: the weight \"heavy") + kNotWhole},
        Refused{"weight_spaced_inside", "generate_all", headgear({{"weight", "1 000"}}),
                std::string("headgear row 1: the weight \"1 000") + kNotWhole},
        Refused{"defence_negative", "generate_all", headgear({{"defense", "-1"}}),
                std::string("headgear row 1: the defence \"-1") + kNotWhole},
        Refused{"headgear_aegis_empty", "generate_all", headgear({{"sprite_name", ""}}),
                "headgear row 1: the AegisName is empty, and rAthena drops an entry without one"},
        Refused{"item_id_zero", "generate_all", with(headgear(), {{"item_id_start", 0}}),
                std::string("headgear item ids from 0 for 1") + kIdsRange},
        Refused{"item_id_past_bound", "generate_all", with(headgear(), {{"item_id_start", 2000001}}),
                std::string("headgear item ids from 2000001 for 1") + kIdsRange},
        Refused{"etc_drop_effect", "generate_etc", etc({{"flags", "BuyingStore, DropEffect"}}),
                "etc row 1: the flag \"DropEffect\" takes an effect name in rAthena, not true; leave it out "
                "of the flags"},
        Refused{"etc_flag_is_trade", "generate_etc", etc({{"flags", "NoConsume,NoAuction"}}),
                "etc row 1: \"NoAuction\" is a trade restriction, not an item flag; choose it under Trade "
                "Restrictions"},
        Refused{
            "etc_flag_unknown", "generate_etc", etc({{"flags", "Container,Glowing"}}),
            "etc row 1: the flag \"Glowing\" is not one rAthena knows (BuyingStore, DeadBranch, Container, "
            "UniqueId, BindOnEquip, DropAnnounce, NoConsume)"},
        Refused{"etc_trade_unknown", "generate_etc", etc({{"trade", "NoSell, nodrop"}}),
                "etc row 1: the trade restriction \"nodrop\" is not one rAthena knows (NoDrop, NoTrade, "
                "TradePartner, NoSell, NoCart, NoStorage, NoGuildStorage, NoMail, NoAuction)"},
        Refused{"etc_trade_override", "generate_etc", etc({{"trade", "Override"}}),
                "etc row 1: the trade restriction \"Override\" takes a group level in rAthena, not true; "
                "leave it out of the trade restrictions"},
        Refused{"etc_buy_negative", "generate_etc", etc({{"buy", "-5"}}),
                "etc row 1: the buy price -5 is below 0, which rAthena does not read"},
        Refused{"etc_weight_negative", "generate_etc", etc({{"weight", "-1"}}),
                "etc row 1: the weight -1 is below 0, which rAthena does not read"},
        Refused{"etc_aegis_only_underscores", "generate_etc", etc({{"sprite_name", "___"}}),
                "etc row 1: the AegisName is empty, and rAthena drops an entry without one"},
        Refused{"etc_ids_past_bound", "generate_etc", with(etc(), {{"item_id_start", 4294967295u}}),
                std::string("etc item ids from 4294967295 for 1") + kIdsRange},
        Refused{"weapon_attack_negative", "generate_weapons", weapon({{"attack", "-5"}}),
                std::string("weapon row 1: the attack \"-5") + kNotWhole},
        Refused{"weapon_attack_text", "generate_weapons", weapon({{"attack", "abc"}}),
                std::string("weapon row 1: the attack \"abc") + kNotWhole},
        Refused{"weapon_subtype_unknown", "generate_weapons", weapon({{"weapon_subtype", "Sword"}}),
                "weapon row 1: the SubType \"Sword\" is not one of rAthena's weapon types (Fist, Dagger, "
                "1hSword, ...)"},
        Refused{"weapon_weight_text", "generate_weapons", weapon({{"weight", "5kg"}}),
                std::string("weapon row 1: the weight \"5kg") + kNotWhole},
        Refused{"garment_defence_text", "generate_garments", garment({{"defense", "a"}}),
                std::string("garment row 1: the defence \"a") + kNotWhole},
        Refused{"garment_folder_dot", "generate_garments", garment({{"sprite_name", "."}}),
                "garment row 1: the sprite name \".\" names no robe sprite folder; give the garment a sprite "
                "name"},
        Refused{"garment_folder_blank", "generate_garments", garment({{"sprite_name", "  "}}),
                "garment row 1: the sprite name \"\" names no robe sprite folder; give the garment a sprite "
                "name\ngarment row 1: the AegisName is empty, and rAthena drops an entry without one\n"
                "Nothing was written."},
        Refused{
            "garment_folder_line_feed", "generate_garments", garment({{"sprite_name", "a\nb"}}),
            "garment row 1: the sprite name \"a\nb\" cannot name a robe sprite folder: it holds a line feed"},
        Refused{"mob_resistance_negative", "generate_mob", mob({{"resistance", -1}}),
                "monster row 1: the Resistance -1 is below 0, which rAthena does not read"},
        Refused{"mob_magic_resistance_negative", "generate_mob", mob({{"magic_resistance", -2}}),
                "monster row 1: the MagicResistance -2 is below 0, which rAthena does not read"},
        Refused{"mob_damage_taken_zero", "generate_mob", mob({{"damage_taken", 0}}),
                "monster row 1: a DamageTaken of 0 is refused by rAthena; give 1 or more (100 is normal)"},
        Refused{"mob_ai_unknown", "generate_mob", mob({{"ai", 14}}),
                "monster row 1: the AI 14 is not one of rAthena's monster types (01 to 13, 17, 19 to 21, 24 "
                "to 27)"},
        Refused{"mob_ai_zero", "generate_mob", mob({{"ai", 0}}),
                "monster row 1: the AI 0 is not one of rAthena's monster types (01 to 13, 17, 19 to 21, 24 "
                "to 27)"},
        // One run names every fault of a row, in the order the row's checks run.
        Refused{"weapon_every_fault", "generate_weapons",
                weapon({{"weight", "5kg"}, {"attack", "abc"}, {"weapon_subtype", "Sword"}}),
                std::string("weapon row 1: the weight \"5kg") + kNotWhole + "\n" +
                    "weapon row 1: the attack \"abc" + kNotWhole + "\n" +
                    "weapon row 1: the SubType \"Sword\" is not one of rAthena's weapon types (Fist, Dagger, "
                    "1hSword, ...)\nNothing was written."},
        Refused{"garment_every_fault", "generate_garments", garment({{"weight", "abc"}, {"defense", "-1"}}),
                std::string("garment row 1: the weight \"abc") + kNotWhole + "\n" +
                    "garment row 1: the defence \"-1" + kNotWhole + "\nNothing was written."},
        Refused{
            "etc_every_fault", "generate_etc",
            etc({{"weight", "-1"}, {"flags", "Sparkly,NoAuction"}, {"trade", "Override"}}),
            "etc row 1: the weight -1 is below 0, which rAthena does not read\n"
            "etc row 1: the flag \"Sparkly\" is not one rAthena knows (BuyingStore, DeadBranch, Container, "
            "UniqueId, BindOnEquip, DropAnnounce, NoConsume)\n"
            "etc row 1: \"NoAuction\" is a trade restriction, not an item flag; choose it under Trade "
            "Restrictions\n"
            "etc row 1: the trade restriction \"Override\" takes a group level in rAthena, not true; "
            "leave it out of the trade restrictions\nNothing was written."},
        Refused{"mob_every_fault", "generate_mob",
                mob({{"sprite_name", "ice-bat"}, {"damage_taken", 0}, {"ai", 14}}),
                "monster row 1: a DamageTaken of 0 is refused by rAthena; give 1 or more (100 is normal)\n"
                "monster row 1: the AI 14 is not one of rAthena's monster types (01 to 13, 17, 19 to 21, 24 "
                "to 27)\n"
                "monster row 1: \"JT_ICE-BAT\" is not a Lua identifier\nNothing was written."},
        Refused{
            "package_amount_zero", "generate_package", package({{"amount", 0}}),
            "package row 1, group 1, item 1: an Amount of 0 makes rAthena remove the item; give 1 or more"},
        Refused{"package_item_name_empty", "generate_package", package({{"aegis_name", " "}}),
                "package row 1, group 1, item 1: the item's AegisName is empty"},
        Refused{
            "package_every_fault", "generate_package",
            package({{"aegis_name", " "}, {"amount", 0}}, {{"item_id", 3000000}}),
            "package row 1: the item id 3000000 is outside 1 to 2000000, the item ids rAthena loads\n"
            "package row 1, group 1, item 1: the item's AegisName is empty\n"
            "package row 1, group 1, item 1: an Amount of 0 makes rAthena remove the item; give 1 or more\n"
            "Nothing was written."},
        Refused{"package_id_past_bound", "generate_package", package(json::object(), {{"item_id", 3000000}}),
                "package row 1: the item id 3000000 is outside 1 to 2000000, the item ids rAthena loads"}),
    [](const auto& info) { return std::string(info.param.name); });

// One accepted request whose output must differ in form from what was typed, checked by pieces of
// text and not by the whole file.
struct Rewritten {
    const char* name;
    std::string command;
    json params;
    // The shop script lies directly in the generated folder; the other files have a subfolder for
    // their kind.
    std::string file;     // under generated
    // Indentation and line feeds are part of the piece. "    Type: Armor\n    Defense: 1\n"
    // therefore also proves that no Weight line stands between the two.
    std::string written;  // a piece the file holds
    // Must be absent from the whole file, not just from the row, so a bare word such as "Buy"
    // works only while nothing else in that file contains it.
    std::string dropped;  // a piece it no longer holds; "" for none
};

class RewrittenValue : public ::testing::TestWithParam<Rewritten> {};

TEST_P(RewrittenValue, TakesTheFormRathenaReads) {
    test::GeneratorRun run;
    CallOutcome outcome = run.run(GetParam().command, GetParam().params);
    // Stops here on failure, as there would be no file to read.
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    std::string text = test::read_file(run.out("") / GetParam().file);
    // The text is streamed so that a failure shows the file that was really written.
    EXPECT_NE(text.find(GetParam().written), std::string::npos) << text;
    if (!GetParam().dropped.empty()) {
        EXPECT_EQ(text.find(GetParam().dropped), std::string::npos) << text;
    }
    // A matching piece does not show that the rest is well formed, so YAML output goes through the
    // parser as well. The shop script is not YAML and is skipped.
    if (GetParam().file.ends_with(".yml")) test::parse_yaml(text);
}

// Names that YAML would read as null (null, Null, NULL, ~ and the empty text) must be quoted to
// stay text. Numbers are normalised: " 20 " becomes 20 and "+5" becomes 5, while an empty one
// drops its key. A buy price of 0 is left out beside a sell price of 5 but written when both are
// 0. AI 4 is padded to 04. Whip and Musical bring a Gender line. A shop on map "-" has no place,
// so x, y and direction (1, 2, 3) vanish, and "83,501:50" is sprite, item id and price.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewrittenValue,
    ::testing::Values(
        Rewritten{"name_null_word", "generate_all", headgear({{"display_name", "null"}}),
                  "headgear/item_db_equip.yml", "    Name: \"null\"\n", "    Name: null\n"},
        Rewritten{"name_tilde", "generate_etc", etc({{"display_name", "~"}}), "etc/item_db.yml",
                  "    Name: \"~\"\n", ""},
        Rewritten{"name_upper_null", "generate_weapons", weapon({{"display_name", "NULL"}}),
                  "weapon/itemdb.yml", "    Name: \"NULL\"\n", ""},
        Rewritten{"name_empty", "generate_garments", garment({{"display_name", ""}}), "garment/itemdb.yml",
                  "    Name: \"\"\n", ""},
        Rewritten{"mob_name_null", "generate_mob", mob({{"mob_name", "Null"}}), "mob/mob_db.yml",
                  "    Name: \"Null\"\n", ""},
        Rewritten{"package_item_null", "generate_package", package({{"aegis_name", "null"}}),
                  "package/item_packages.yml", "          - Item: \"null\"\n", ""},
        Rewritten{"weight_spaced", "generate_all", headgear({{"weight", " 20 "}}),
                  "headgear/item_db_equip.yml", "    Weight: 20\n", "\" 20 \""},
        Rewritten{"weight_plus", "generate_garments", garment({{"weight", "+5"}}), "garment/itemdb.yml",
                  "    Weight: 5\n", ""},
        Rewritten{"weight_empty_left_out", "generate_all", headgear({{"weight", ""}}),
                  "headgear/item_db_equip.yml", "    Type: Armor\n    Defense: 1\n", "Weight"},
        Rewritten{"defence_empty_left_out", "generate_garments", garment({{"defense", ""}}),
                  "garment/itemdb.yml", "    Weight: 1\n    View:", "Defense"},
        Rewritten{"buy_zero_beside_sell", "generate_etc", etc({{"buy", "0"}}), "etc/item_db.yml",
                  "    Type: Etc\n    Sell: 5\n", "Buy"},
        Rewritten{"buy_zero_alone", "generate_etc", etc({{"buy", "0"}, {"sell", "0"}}), "etc/item_db.yml",
                  "    Buy: 0\n", ""},
        Rewritten{"ai_two_digits", "generate_mob", mob({{"ai", 4}}), "mob/mob_db.yml", "    Ai: 04\n",
                  "    Ai: 4\n"},
        Rewritten{"no_move_speed", "generate_mob", mob(), "mob/mob_db.yml", "    WalkSpeed: 200\n",
                  "MoveSpeed"},
        Rewritten{"mob_db_version", "generate_mob", mob(), "mob/mob_db.yml", "  Type: MOB_DB\n  Version: 5\n",
                  ""},
        Rewritten{"package_db_version", "generate_package", package(), "package/item_packages.yml",
                  "  Type: ITEM_PACKAGE_DB\n  Version: 2\n", ""},
        Rewritten{"whip_female", "generate_weapons", weapon({{"weapon_subtype", "Whip"}}),
                  "weapon/itemdb.yml", "      Wizard: true\n    Gender: Female\n    Locations:\n", ""},
        Rewritten{"instrument_male", "generate_weapons", weapon({{"weapon_subtype", "Musical"}}),
                  "weapon/itemdb.yml", "    Gender: Male\n", ""},
        Rewritten{"costume_weapon_shadow_gear", "generate_weapons", weapon({{"costume_weapon", true}}),
                  "weapon/itemdb.yml",
                  "    Type: ShadowGear\n    Weight: 1\n    Refineable: true\n    View: 2000\n    Jobs:\n",
                  "Range"},
        Rewritten{"garment_armour_level", "generate_garments", garment(), "garment/itemdb.yml",
                  "    Locations:\n      Garment: true\n    ArmorLevel: 1\n", ""},
        Rewritten{"floating_shop",
                  "generate_shop_npc",
                  {{"shops",
                    {{{"shop_name", "Tools"},
                      {"map", "-"},
                      {"x", 1},
                      {"y", 2},
                      {"direction", 3},
                      {"sprite_id", 83},
                      {"items",
                       {{{"item_id", 501}, {"aegis_name", "A"}, {"display_name", "B"}, {"price", 50}}}}}}}},
                  "shop_npc.txt",
                  "-\tshop\tTools\t83,501:50",
                  "-,1,2,3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::generate
