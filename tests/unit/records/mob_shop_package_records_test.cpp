/*
 * Pins down the JSON decoding of monster, NPC, shop and package records, both the single rows and
 * the parameter records that carry lists of them. Every case goes through the shared
 * RecordDecoding test, which decodes the text from two kinds of document and compares the encoded
 * record or the error as exact text. The macros build one monster row from pieces, because its
 * many defaulted fields would otherwise be spelled out in each case. The limits of the number
 * types, null against absent, and short or long arrays get most of the attention.
 */
#include "decode_cases.hpp"
#include "support/test_support.hpp"

namespace tovik::test {
namespace {

// Most numbers here are u32, but the two resistances are i32: -2147483648 and 2147483647 pass and
// one step beyond either is refused. A whole number written as 5.0 is refused as well, since its
// type is floating point.
constexpr Outcome mob = outcome<MobRow>;
constexpr Outcome npc = outcome<NpcRow>;
// Only the starting id and the list are required; [5,[]] is enough and the other seven fields take
// defaults.
constexpr Outcome mobs = outcome<GenerateMobParams>;
constexpr Outcome npcs = outcome<GenerateNpcParams>;
constexpr Outcome shop_item = outcome<ShopItemEntry>;
// The direction is a u8, so 255 passes while 256 and -1 are invalid values; 2.5 is an invalid type
// instead.
constexpr Outcome shop = outcome<ShopEntryDto>;
// A fault deep inside surfaces unchanged: the price -50 of an item of a shop gives the same text
// as it would alone, with no path to it.
constexpr Outcome shops = outcome<GenerateShopNpcParams>;
// Apart from the name, the members are optional: null and absent both mean not given and are left
// out when encoded, while 0 is kept. The array form is stricter and needs all four positions, with
// null for those not given.
constexpr Outcome package_item = outcome<PackageItem>;
constexpr Outcome package_group = outcome<PackageGroup>;
// A missing sprite_name becomes an empty text, but null is refused, unlike the optional members of
// a package item.
constexpr Outcome package_entry = outcome<PackageEntry>;
constexpr Outcome packages = outcome<GeneratePackageParams>;

// The eleven required members of a monster row.
#define PORING_REQUIRED                                                                                       \
    R"("sprite_name":"PORING","mob_name":"Poring","mob_id":1002,"level":1,"hp":50,"atk_min":7,"atk_max":10,)" \
    R"("def":0,"mdef":5,"move_speed":400,"attack_delay":1872)"
// Opens the object and ends in a comma, so more members have to follow. It holds the first five
// fields.
#define PORING_HEAD R"({"sprite_name":"PORING","mob_name":"Poring","mob_id":1002,"level":1,"hp":50,)"
// Closes the object. Most values are the defaults, but move_speed and attack_delay come from the
// required members; they stand here because the encoder writes fields in declaration order.
#define PORING_DEFAULTS_TAIL                                                                                    \
    R"("resistance":0,"magic_resistance":0,"str":0,"agi":0,"vit":0,"int":0,"dex":0,"luk":0,"attack_range":1,)"  \
    R"("skill_range":10,"chase_range":12,"move_speed":400,"attack_delay":1872,"attack_motion":672,)"            \
    R"("client_attack_motion":0,"damage_motion":480,"damage_taken":100,"walk_speed":200,"mob_class":"Normal",)" \
    R"("size":"Medium","race":"Demihuman","element":"Neutral","element_level":1,"ai":21})"
// Mixes defaults with given values for the same reason: the four zeros from sp to mvp_exp were
// left out of the input, the rest were in it.
#define PORING_MIDDLE \
    R"("sp":0,"base_exp":0,"job_exp":0,"mvp_exp":0,"atk_min":7,"atk_max":10,"def":0,"mdef":5,)"
// The pieces hold 5, 8 and 24 fields, which makes the 37 that the error texts for MobRow name. A
// new field has to go into the piece where the encoder writes it.
#define PORING_ENCODED PORING_HEAD PORING_MIDDLE PORING_DEFAULTS_TAIL
// The shortest array that decodes: attack_delay, the last field without a default, is the 26th,
// and the eleven after it are filled in. It has no brackets, so the too-long case can append
// twelve more values and reach 38.
#define PORING_26 R"("PORING","Poring",1002,1,50,0,0,0,0,7,10,0,5,0,0,0,0,0,0,0,0,1,10,12,400,1872)"

// Serves as both input and expected text, which works because its members are already in encoding
// order and none is defaulted.
#define POTION R"({"item_id":501,"aegis_name":"Red_Potion","display_name":"Red Potion","price":50})"

// A given value is never swapped for a default: ai 0 stays 0, though an absent ai becomes 21. Bad
// values are met in key order, so with both "sp" and "def" wrong the fault of "def" is reported,
// and a wrong "sp" comes before a missing hp. Short arrays are reported at the first required
// field they don't reach: five monster values fill up to hp, the next four fields have defaults,
// and atk_min at index 9 gives "invalid length 9". In the same way [1,"Box"] passes over
// sprite_name and fails at 3.
const DecodeCase kMobShopPackageCases[] = {
    {"mob required only", mob, "{" PORING_REQUIRED "}", PORING_ENCODED},
    {"mob array of 26", mob, "[" PORING_26 "]", PORING_ENCODED},
    {"mob zero kept", mob, "{" PORING_REQUIRED R"(,"ai":0,"attack_range":0,"race":"","HP":7})",
     PORING_HEAD
     R"("sp":0,"base_exp":0,"job_exp":0,"mvp_exp":0,"atk_min":7,"atk_max":10,"def":0,"mdef":5,"resistance":0,"magic_resistance":0,"str":0,"agi":0,"vit":0,"int":0,"dex":0,"luk":0,"attack_range":0,"skill_range":10,"chase_range":12,"move_speed":400,"attack_delay":1872,"attack_motion":672,"client_attack_motion":0,"damage_motion":480,"damage_taken":100,"walk_speed":200,"mob_class":"Normal","size":"Medium","race":"","element":"Neutral","element_level":1,"ai":0})"},
    {"mob signed limits", mob,
     "{" PORING_REQUIRED R"(,"resistance":-2147483648,"magic_resistance":2147483647,"hp":4294967295})",
     R"({"sprite_name":"PORING","mob_name":"Poring","mob_id":1002,"level":1,"hp":4294967295,"sp":0,"base_exp":0,"job_exp":0,"mvp_exp":0,"atk_min":7,"atk_max":10,"def":0,"mdef":5,"resistance":-2147483648,"magic_resistance":2147483647,"str":0,"agi":0,"vit":0,"int":0,"dex":0,"luk":0,"attack_range":1,"skill_range":10,"chase_range":12,"move_speed":400,"attack_delay":1872,"attack_motion":672,"client_attack_motion":0,"damage_motion":480,"damage_taken":100,"walk_speed":200,"mob_class":"Normal","size":"Medium","race":"Demihuman","element":"Neutral","element_level":1,"ai":21})"},
    {"mob null race", mob, R"({"race":null})", "invalid type: null, expected a string"},
    {"mob null default number", mob, R"({"ai":null})", "invalid type: null, expected u32"},
    {"mob resistance too big", mob, R"({"resistance":2147483648})",
     "invalid value: integer `2147483648`, expected i32"},
    {"mob resistance too small", mob, R"({"resistance":-2147483649})",
     "invalid value: integer `-2147483649`, expected i32"},
    {"mob resistance float", mob, R"({"resistance":-1.5})",
     "invalid type: floating point `-1.5`, expected i32"},
    {"mob negative hp", mob, R"({"hp":-1})", "invalid value: integer `-1`, expected u32"},
    {"mob hp too big", mob, R"({"hp":4294967296})", "invalid value: integer `4294967296`, expected u32"},
    {"mob whole float", mob, R"({"hp":5.0})", "invalid type: floating point `5.0`, expected u32"},
    {"mob lacks hp and def", mob, R"({"sprite_name":"P","mob_name":"P","mob_id":1,"level":1})",
     "missing field `hp`"},
    {"mob lacks hp, text sp", mob, R"({"sprite_name":"P","sp":"s"})",
     R"(invalid type: string "s", expected u32)"},
    {"mob text sp and def", mob, R"({"sp":"s","def":"d"})", R"(invalid type: string "d", expected u32)"},
    {"mob HP is not hp", mob, R"({"sprite_name":"P","mob_name":"P","mob_id":1,"level":1,"HP":5})",
     "missing field `hp`"},
    {"mob array of 5", mob, R"(["PORING","Poring",1002,1,50])",
     "invalid length 9, expected struct MobRow with 37 elements"},
    {"mob array of 38", mob,
     "[" PORING_26 R"(,672,0,480,100,200,"Normal","Medium","Demihuman","Neutral",1,21,0])",
     "invalid length 38, expected fewer elements in array"},

    {"npc object", npc, R"({"sprite_name":"4_M_GUIDE","npc_name":"Guide","npc_id":10001})",
     R"({"sprite_name":"4_M_GUIDE","npc_name":"Guide","npc_id":10001})"},
    {"npc array of 2", npc, R"(["a","b"])", "invalid length 2, expected struct NpcRow with 3 elements"},
    {"npc lacks name", npc, R"({"sprite_name":"a","npc_id":1})", "missing field `npc_name`"},

    {"mobs array", mobs, "[5,[]]",
     R"({"mob_id_start":5,"mobs":[],"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"mobs array of 1", mobs, "[5]", "invalid length 1, expected struct GenerateMobParams with 9 elements"},
    {"mobs lacks both", mobs, "{}", "missing field `mob_id_start`"},
    {"mobs number append", mobs, R"({"append":1})", "invalid type: integer `1`, expected a boolean"},
    {"mobs text append", mobs, R"({"append":"true"})", R"(invalid type: string "true", expected a boolean)"},
    {"mobs bad row", mobs, R"({"mob_id_start":1,"mobs":[{)" PORING_REQUIRED R"(},{"hp":-5}]})",
     "invalid value: integer `-5`, expected u32"},
    {"npcs array", npcs, R"([5,[["a","b",1]],true])",
     R"({"npc_id_start":5,"npcs":[{"sprite_name":"a","npc_name":"b","npc_id":1}],"append":true,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"npcs array of 1", npcs, "[5]", "invalid length 1, expected struct GenerateNpcParams with 9 elements"},

    {"shop item array", shop_item, R"([501,"Red_Potion","Red Potion",50])", POTION},
    {"shop item object", shop_item, POTION, POTION},
    {"shop item array of 3", shop_item, R"([501,"Red_Potion","Red Potion"])",
     "invalid length 3, expected struct ShopItemEntry with 4 elements"},
    {"shop direction 255", shop,
     R"({"shop_name":"Tool","map":"prontera","x":150,"y":180,"direction":255,"sprite_id":83,"items":[)" POTION
     "]}",
     R"({"shop_name":"Tool","map":"prontera","x":150,"y":180,"direction":255,"sprite_id":83,"items":[)" POTION
     "]}"},
    {"shop direction 256", shop, R"({"direction":256})", "invalid value: integer `256`, expected u8"},
    {"shop direction -1", shop, R"({"direction":-1})", "invalid value: integer `-1`, expected u8"},
    {"shop direction 2.5", shop, R"({"direction":2.5})", "invalid type: floating point `2.5`, expected u8"},
    {"shop lacks name and map", shop, R"({"x":1,"y":2})", "missing field `shop_name`"},
    {"shop array of 6", shop, R"(["Tool","prontera",1,2,3,4])",
     "invalid length 6, expected struct ShopEntryDto with 7 elements"},
    {"shops empty array", shops, "[]",
     "invalid length 0, expected struct GenerateShopNpcParams with 8 elements"},
    {"shops array of 7", shops, R"([[],false,"",false,false,"","","",1])",
     "invalid length 9, expected fewer elements in array"},
    {"shops extra member", shops, R"({"shops":[],"other":1})",
     R"({"shops":[],"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"shops bad nested price", shops, R"({"shops":[["T","m",1,2,3,4,[[501,"R","R",-50]]]]})",
     "invalid value: integer `-50`, expected u32"},

    {"package item name only", package_item, R"({"aegis_name":"Red_Potion"})",
     R"({"aegis_name":"Red_Potion"})"},
    {"package item null amount", package_item, R"({"aegis_name":"Red_Potion","amount":null})",
     R"({"aegis_name":"Red_Potion"})"},
    {"package item limits", package_item, R"({"aegis_name":"X","amount":0,"refine":4294967295})",
     R"({"aegis_name":"X","amount":0,"refine":4294967295})"},
    {"package item negative amount", package_item, R"({"amount":-1})",
     "invalid value: integer `-1`, expected u32"},
    {"package item amount too big", package_item, R"({"amount":4294967296})",
     "invalid value: integer `4294967296`, expected u32"},
    {"package item text hours", package_item, R"({"rental_hours":"24"})",
     R"(invalid type: string "24", expected u32)"},
    {"package item array of 4", package_item, R"(["X",null,5,null])", R"({"aegis_name":"X","refine":5})"},
    {"package item array of 3", package_item, R"(["X",1,2])",
     "invalid length 3, expected struct PackageItem with 4 elements"},
    {"package group empty", package_group, "{}", "missing field `group_id`"},
    {"package group array", package_group, R"([1,"Weapons",[["X",1,null,null]]])",
     R"({"group_id":1,"group_name":"Weapons","items":[{"aegis_name":"X","amount":1}]})"},
    {"package entry default sprite", package_entry, R"({"item_id":30000,"aegis_name":"Box","groups":[]})",
     R"({"item_id":30000,"aegis_name":"Box","sprite_name":"","groups":[]})"},
    {"package entry null sprite", package_entry, R"({"sprite_name":null})",
     "invalid type: null, expected a string"},
    {"package entry lacks all", package_entry, "{}", "missing field `item_id`"},
    {"package entry array of 2", package_entry, R"([1,"Box"])",
     "invalid length 3, expected struct PackageEntry with 4 elements"},
    {"packages entries only", packages, R"({"entries":[]})",
     R"({"entries":[],"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"packages array of 1", packages, "[[]]",
     R"({"entries":[],"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"packages array of 6", packages, R"([[],true,"",false,false,"","","",1])",
     "invalid length 9, expected fewer elements in array"},
    {"packages null append", packages, R"({"entries":[],"append":null})",
     "invalid type: null, expected a boolean"},
};

// The headgear table uses the same fixture, so the prefix MobShopPackage is what keeps the two
// sets of test names apart.
INSTANTIATE_TEST_SUITE_P(MobShopPackage, RecordDecoding, ::testing::ValuesIn(kMobShopPackageCases),
                         [](const auto& info) { return test::case_name(info.param.label); });

}  // namespace
}  // namespace tovik::test
