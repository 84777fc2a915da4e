/*
 * Feeds JSON texts to the decoders of weapon, garment and etc rows and of the requests that carry
 * lists of them. Each table entry names a decoder, an input and one expected text, which is either
 * the record encoded again or the exact error message. Encoding the result again makes the
 * defaults that decoding filled in visible. The macros hold shared pieces of JSON from which
 * inputs and expected texts are joined at compile time, and the last statement turns every entry
 * into a test of its own.
 */
#include "decode_cases.hpp"
#include "support/test_support.hpp"

namespace tovik::test {
namespace {

// These constants give decoders of different record types one common type, so a single table can
// mix them. In a weapon array, the name table, jobs and costume flag have defaults but the image
// does not, though it may be left out of an object. Thirteen elements therefore fail with length
// 14: index 13 takes its default and index 14 is the first that cannot.
constexpr Outcome weapon = outcome<WeaponRow>;
// Plural names decode a whole request. An error inside a nested row comes out with the same
// message as for a lone row, without saying which row failed: the third weapon here gives just
// "missing field `weapon_type`".
constexpr Outcome weapons = outcome<GenerateWeaponsParams>;
// In array form a garment needs its first eight positions, except that the image in the eighth may
// be null. The six sprite and folder fields after it default to absent, so 8 elements pass, while
// 6 and 7 both stop at index 7.
constexpr Outcome garment = outcome<GarmentRow>;
// The costume flag is required here, unlike costume_prefix right after it, which falls back to
// "[C] : ". So [1,2] fails at index 2, but [1,2,true] passes over the prefix and fails at index 4,
// where the garments belong.
constexpr Outcome garments = outcome<GenerateGarmentsParams>;
// Flags and trade are kept as the text given, with spaces, empty parts and repeats intact: "
// NoConsume ,,DropEffect" comes back unchanged. Decoding does not split or check them.
constexpr Outcome etc = outcome<EtcRow>;
// Ids must fit in 32 unsigned bits: 4294967295 is accepted and 4294967296 is refused. A negative
// id is refused too, and so is a float with a whole value such as 13000.0.
constexpr Outcome etcs = outcome<GenerateEtcParams>;

// Kept apart from the rest because weapon_name_table and jobs are encoded between the two pieces.
// Neither piece has braces, so cases can add members before closing the object.
#define SWORD_NAMES R"("sprite_name":"sw","display_name":"Sword")"
#define SWORD_REST                                                                                                      \
    R"("weapon_type":"WEAPONTYPE_SWORD","weapon_subtype":"1hSword","weapon_location":"Right_Hand","weapon_level":"1",)" \
    R"("slot":"0","attack":"10","range":"1","weight":"50","refineable":"1")"
#define SWORD "{" SWORD_NAMES "," SWORD_REST "}"
// What SWORD becomes after decoding: the two missing texts turn into empty strings and the costume
// flag into false, all written out, while the absent image stays out.
#define SWORD_ENCODED \
    "{" SWORD_NAMES R"(,"weapon_name_table":"","jobs":"",)" SWORD_REST R"(,"costume_weapon":false})"
// The first 13 of the 15 positions, without brackets, so that a case can add the flag, the image
// or one element too many. The two empty strings stand at the name table and jobs, since an array
// cannot skip a position.
#define SWORD_ARRAY \
    R"("sw","Sword","","","WEAPONTYPE_SWORD","1hSword","Right_Hand","1","0","10","1","50","1")"

// The object is left open on purpose: each use must add "}" itself, with or without more members
// before it. SWORD, by contrast, is already closed.
#define ROBE \
    R"({"sprite_name":"robe","display_name":"Robe","slot":"0","defense":"1","weight":"10","refineable":"1")"
// Adds only the flag's default. The seven optional members are left out of the encoded text when
// absent, so they must not be listed here.
#define ROBE_ENCODED ROBE R"(,"costume_garment":false})"

#define GEM R"({"sprite_name":"gem","display_name":"Gem","buy":"10","sell":"5","weight":"1")"
// Flags and trade are written even when empty, unlike an absent image. Null is no substitute for
// leaving them out: it is an error for both.
#define GEM_ENCODED GEM R"(,"flags":"","trade":""})"

// A wrong type is reported before missing fields, which is why {"jobs":null} can test one member
// alone. Of several missing fields, the first in declared order is named. Unknown members such as
// "note" are ignored, and when slot appears twice the later value is the one judged. For short
// arrays, the length in the message is the index of the first absent position without a default,
// not the number of elements: a weapon array of 2 reports 4. Arrays that are too long report their
// real length.
const DecodeCase kWeaponGarmentEtcCases[] = {
    {"weapon required only", weapon, SWORD, SWORD_ENCODED},
    {"weapon null image", weapon, "{" SWORD_NAMES "," SWORD_REST R"(,"image_path":null,"note":[1]})",
     SWORD_ENCODED},
    {"weapon null name table", weapon, R"({"weapon_name_table":null})",
     "invalid type: null, expected a string"},
    {"weapon null jobs", weapon, R"({"jobs":null})", "invalid type: null, expected a string"},
    {"weapon number slot", weapon, "{" SWORD_NAMES "," SWORD_REST R"(,"slot":3})",
     "invalid type: integer `3`, expected a string"},
    {"weapon text costume flag", weapon, R"({"costume_weapon":"true"})",
     R"(invalid type: string "true", expected a boolean)"},
    {"weapon lacks slot and refineable", weapon,
     R"({"sprite_name":"sw","display_name":"Sword","weapon_type":"t","weapon_subtype":"s","weapon_location":"l","weapon_level":"1","attack":"1","range":"1","weight":"1"})",
     "missing field `slot`"},
    {"weapon lacks display name and type", weapon, R"({"sprite_name":"sw"})", "missing field `display_name`"},
    {"weapon array of 15", weapon, "[" SWORD_ARRAY R"(,true,"C:/sw.bmp"])",
     "{" SWORD_NAMES R"(,"weapon_name_table":"","jobs":"",)" SWORD_REST
     R"(,"costume_weapon":true,"image_path":"C:/sw.bmp"})"},
    {"weapon array of 14", weapon, "[" SWORD_ARRAY ",false]",
     "invalid length 14, expected struct WeaponRow with 15 elements"},
    {"weapon array of 13", weapon, "[" SWORD_ARRAY "]",
     "invalid length 14, expected struct WeaponRow with 15 elements"},
    {"weapon array of 3", weapon, R"(["sw","Sword",""])",
     "invalid length 4, expected struct WeaponRow with 15 elements"},
    {"weapon array of 2", weapon, R"(["sw","Sword"])",
     "invalid length 4, expected struct WeaponRow with 15 elements"},
    {"weapon array of 5", weapon, R"(["sw","Sword","","","t"])",
     "invalid length 5, expected struct WeaponRow with 15 elements"},
    {"weapon array of 16", weapon, "[" SWORD_ARRAY ",false,null,0]",
     "invalid length 16, expected fewer elements in array"},

    {"weapons defaults", weapons, R"({"item_id_start":1,"weapon_id_start":2,"weapons":[]})",
     R"({"item_id_start":1,"weapon_id_start":2,"costume_prefix":"[C] : ","weapons":[],"descriptions":{},"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"weapons null prefix", weapons, R"({"costume_prefix":null})", "invalid type: null, expected a string"},
    {"weapons third row lacks type", weapons,
     R"({"item_id_start":1,"weapon_id_start":2,"weapons":[)" SWORD "," SWORD
     R"(,{"sprite_name":"a","display_name":"b"}]})",
     "missing field `weapon_type`"},
    {"weapons array of 4", weapons, R"([1,2,"P",[]])",
     R"({"item_id_start":1,"weapon_id_start":2,"costume_prefix":"P","weapons":[],"descriptions":{},"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"weapons array of 3", weapons, R"([1,2,"P"])",
     "invalid length 3, expected struct GenerateWeaponsParams with 12 elements"},
    {"weapons array of 2", weapons, "[1,2]",
     "invalid length 3, expected struct GenerateWeaponsParams with 12 elements"},
    {"weapons array of 1", weapons, "[1]",
     "invalid length 1, expected struct GenerateWeaponsParams with 12 elements"},
    {"weapons array of 9", weapons, R"([1,2,"P",[],{},false,"",false,false,"","","",0])",
     "invalid length 13, expected fewer elements in array"},
    {"weapons float id", weapons, R"({"item_id_start":13000.0})",
     "invalid type: floating point `13000.0`, expected u32"},

    {"garment required only", garment, ROBE "}", ROBE_ENCODED},
    {"garment with the page's sprite members", garment,
     ROBE R"(,"spr":{"frames":[]},"act":[1,2],"spr_data":"AAA=","act_data":"BBB=","robe_root":null})",
     ROBE R"(,"costume_garment":false,"spr_data":"AAA=","act_data":"BBB="})"},
    {"garment null costume flag", garment, R"({"costume_garment":null})",
     "invalid type: null, expected a boolean"},
    {"garment number slot", garment, R"({"slot":0})", "invalid type: integer `0`, expected a string"},
    {"garment lacks weight and refineable", garment,
     R"({"sprite_name":"robe","display_name":"Robe","slot":"0","defense":"1"})", "missing field `weight`"},
    {"garment array of 8", garment, R"(["robe","Robe","0","1","10","1",true,null])",
     ROBE R"(,"costume_garment":true})"},
    {"garment array of 14", garment,
     R"(["robe","Robe","0","1","10","1",false,"i","\\\\?\\C:\\a.spr","AA==","a.spr","BB==","a.act","\\\\?\\C:\\"])",
     ROBE
     R"(,"costume_garment":false,"image_path":"i","spr_path":"\\\\?\\C:\\a.spr","spr_data":"AA==","spr_name":"a.spr","act_data":"BB==","act_name":"a.act","robe_root":"\\\\?\\C:\\"})"},
    {"garment array of 7", garment, R"(["robe","Robe","0","1","10","1",false])",
     "invalid length 7, expected struct GarmentRow with 14 elements"},
    {"garment array of 6", garment, R"(["robe","Robe","0","1","10","1"])",
     "invalid length 7, expected struct GarmentRow with 14 elements"},
    {"garment array of 5", garment, R"(["robe","Robe","0","1","10"])",
     "invalid length 5, expected struct GarmentRow with 14 elements"},

    {"garments defaults", garments,
     R"({"item_id_start":1,"spriterobe_id_start":2,"costume":true,"garments":[],"robe_sprite_dir":null})",
     R"({"item_id_start":1,"spriterobe_id_start":2,"costume":true,"costume_prefix":"[C] : ","garments":[],"descriptions":{},"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"garments with folder", garments, R"([1,2,false,"P",[],{},true,"D:/robes"])",
     R"({"item_id_start":1,"spriterobe_id_start":2,"costume":false,"costume_prefix":"P","garments":[],"descriptions":{},"append":true,"robe_sprite_dir":"D:/robes","list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"garments without costume", garments, R"({"item_id_start":1,"spriterobe_id_start":2,"garments":[]})",
     "missing field `costume`"},
    {"garments null prefix", garments, R"({"costume_prefix":null})", "invalid type: null, expected a string"},
    {"garments third row lacks name", garments,
     R"({"item_id_start":1,"spriterobe_id_start":2,"costume":true,"garments":[)" ROBE "}," ROBE
     R"(},{"sprite_name":"x"}]})",
     "missing field `display_name`"},
    {"garments array of 5", garments, R"([1,2,true,"P",[]])",
     R"({"item_id_start":1,"spriterobe_id_start":2,"costume":true,"costume_prefix":"P","garments":[],"descriptions":{},"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"garments array of 3", garments, "[1,2,true]",
     "invalid length 4, expected struct GenerateGarmentsParams with 14 elements"},
    {"garments array of 2", garments, "[1,2]",
     "invalid length 2, expected struct GenerateGarmentsParams with 14 elements"},
    {"garments negative id", garments, R"({"spriterobe_id_start":-1})",
     "invalid value: integer `-1`, expected u32"},

    {"etc required only", etc, GEM "}", GEM_ENCODED},
    {"etc null flags", etc, R"({"flags":null})", "invalid type: null, expected a string"},
    {"etc null trade", etc, R"({"trade":null})", "invalid type: null, expected a string"},
    {"etc null image and empty buy", etc, GEM R"(,"buy":"","image_path":null})",
     R"({"sprite_name":"gem","display_name":"Gem","buy":"","sell":"5","weight":"1","flags":"","trade":""})"},
    {"etc number buy", etc, R"({"buy":10})", "invalid type: integer `10`, expected a string"},
    {"etc lacks sell and weight", etc, R"({"sprite_name":"gem","display_name":"Gem","buy":"1"})",
     "missing field `sell`"},
    {"etc array of 8", etc,
     R"(["gem","Gem","10","5","1"," NoConsume ,,DropEffect","NoMail,NoDrop,NoMail","C:/gem.bmp"])",
     R"({"sprite_name":"gem","display_name":"Gem","buy":"10","sell":"5","weight":"1","flags":" NoConsume ,,DropEffect","trade":"NoMail,NoDrop,NoMail","image_path":"C:/gem.bmp"})"},
    {"etc array of 5", etc, R"(["gem","Gem","10","5","1"])",
     "invalid length 7, expected struct EtcRow with 8 elements"},
    {"etc array of 7", etc, R"(["gem","Gem","10","5","1","",""])",
     "invalid length 7, expected struct EtcRow with 8 elements"},
    {"etc array of 4", etc, R"(["gem","Gem","10","5"])",
     "invalid length 4, expected struct EtcRow with 8 elements"},
    {"etc array of 9", etc, R"(["gem","Gem","10","5","1","","",null,null])",
     "invalid length 9, expected fewer elements in array"},

    {"etcs defaults", etcs, R"({"item_id_start":4294967295,"etc_items":[)" GEM "}]}",
     R"({"item_id_start":4294967295,"etc_items":[)" GEM_ENCODED
     R"(],"descriptions":{},"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"etcs array of 2", etcs, "[1,[]]",
     R"({"item_id_start":1,"etc_items":[],"descriptions":{},"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"etcs array of 1", etcs, "[1]", "invalid length 1, expected struct GenerateEtcParams with 10 elements"},
    {"etcs id too big", etcs, R"({"item_id_start":4294967296})",
     "invalid value: integer `4294967296`, expected u32"},
    {"etcs lacks rows", etcs, R"({"item_id_start":1})", "missing field `etc_items`"},
};

// Test names are made from the labels, and GoogleTest needs them unique within an instantiation,
// so two labels must not become the same name in case_name. A new table entry is picked up here
// without further changes.
INSTANTIATE_TEST_SUITE_P(WeaponGarmentEtc, RecordDecoding, ::testing::ValuesIn(kWeaponGarmentEtcCases),
                         [](const auto& info) { return test::case_name(info.param.label); });

}  // namespace
}  // namespace tovik::test
