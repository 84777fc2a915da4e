/*
 * Pins down how headgear rows, their descriptions and the parameters around them decode from JSON,
 * down to the exact error text. The table only holds data: the shared RecordDecoding test runs
 * every case twice, once from nlohmann's tree and once from a CallArgs document, and outcome()
 * also decodes the encoded record again to see that nothing is lost. The last test goes through
 * Args::record instead, where a decoding error is thrown as an ArgError that names the argument
 * and the command.
 */
#include "decode_cases.hpp"
#include "lib/args.hpp"
#include "support/test_support.hpp"

namespace tovik::test {
namespace {

// Each instantiation of outcome() has the same plain function type, whatever record it decodes, so
// one table can mix cases for different records.
constexpr Outcome item_row = outcome<ItemRow>;
// The third field, combos, may be left out and is then encoded as an empty text, but an explicit
// null is refused.
constexpr Outcome description = outcome<ItemDescription>;
// Its descriptions are a map sorted by the bytes of the key, not by number: "007", "10", "9",
// "abc". Faults among them are met in that order too, so a bad "10" is reported before a bad "9".
constexpr Outcome params = outcome<GenerateParams>;

// Kept without braces so that a case can add members after these. Adding a key that is already
// here, such as "sprite_name":null, replaces the earlier value, because the last of repeated keys
// counts. The members stand in the order the encoder writes them, which the comparison as text
// depends on.
#define HAT_MEMBERS \
    R"("sprite_name":"hat","display_name":"Hat","position":"U","slot":"1","defense":"2","weight":"3","armor_level":"1","refineable":"1")"
// There is no image_path here: a null or absent image is left out of the encoded row, so the
// object without it, the object with null and the array ending in null all give this text.
#define HAT_ENCODED "{" HAT_MEMBERS "}"
// The two texts filled in when the parameters don't give them. They sit between costume and items
// in the encoded form, so the expected texts splice them in at that place.
#define PARAMS_DEFAULTS R"("costume_prefix":"[C] : ","spacing_prefix":" ")"

// In an object, the members present are checked first, in byte order of their keys, and only then
// is the first missing field in declaration order named: {"slot":1,"defense":2} fails on the 2.
// Unknown keys are ignored and case matters. In an array, elements go to fields by position, and
// running out is an error only at a field without a default, whose index is the length reported:
// [1,2,true] passes over the two prefixes at 3 and 4 and fails at items, hence "invalid length 5".
// A bad element is reported before a short length.
const DecodeCase kHeadgearCases[] = {
    {"row object", item_row, "{" HAT_MEMBERS "}", HAT_ENCODED},
    {"row null image", item_row, "{" HAT_MEMBERS R"(,"image_path":null})", HAT_ENCODED},
    {"row image and unknown members", item_row,
     "{" HAT_MEMBERS R"(,"image_path":"C:/hat.bmp","extra":{"x":[1,null]},"Slot":5,"gone":null})",
     "{" HAT_MEMBERS R"(,"image_path":"C:/hat.bmp"})"},
    {"row empty texts", item_row,
     R"({"sprite_name":"","display_name":"","position":"uml","slot":"","defense":"","weight":"","armor_level":"","refineable":""})",
     R"({"sprite_name":"","display_name":"","position":"uml","slot":"","defense":"","weight":"","armor_level":"","refineable":""})"},
    {"row array", item_row, R"(["hat","Hat","U","1","2","3","1","1",null])", HAT_ENCODED},
    {"row array of 8", item_row, R"(["hat","Hat","U","1","2","3","1","1"])",
     "invalid length 8, expected struct ItemRow with 9 elements"},
    {"row array of 0", item_row, "[]", "invalid length 0, expected struct ItemRow with 9 elements"},
    {"row array of 10", item_row, R"(["hat","Hat","U","1","2","3","1","1",null,1])",
     "invalid length 10, expected fewer elements in array"},
    {"row array bad element", item_row, R"(["hat","Hat",3,"1"])",
     "invalid type: integer `3`, expected a string"},
    {"row number slot", item_row, R"({"sprite_name":"hat","display_name":"Hat","position":"U","slot":1})",
     "invalid type: integer `1`, expected a string"},
    {"row boolean refineable", item_row, "{" HAT_MEMBERS R"(,"refineable":true})",
     "invalid type: boolean `true`, expected a string"},
    {"row null text", item_row, "{" HAT_MEMBERS R"(,"sprite_name":null})",
     "invalid type: null, expected a string"},
    {"row number image", item_row, "{" HAT_MEMBERS R"(,"image_path":5})",
     "invalid type: integer `5`, expected a string"},
    {"row first missing in declaration order", item_row,
     R"({"sprite_name":"hat","display_name":"Hat","slot":"1","defense":"2","weight":"3","armor_level":"1"})",
     "missing field `position`"},
    {"row bad value before missing", item_row,
     R"({"sprite_name":"hat","display_name":"Hat","slot":"1","defense":5,"weight":"3","armor_level":"1"})",
     "invalid type: integer `5`, expected a string"},
    {"row first bad key in byte order", item_row, R"({"slot":1,"defense":2})",
     "invalid type: integer `2`, expected a string"},
    {"row keys match exactly", item_row,
     R"({"sprite_name":"hat","display_name":"Hat","Position":"U"," position":"U","slot":"1","defense":"2","weight":"3","armor_level":"1","refineable":"1"})",
     "missing field `position`"},
    {"row not a record", item_row, R"("hat")", R"(invalid type: string "hat", expected struct ItemRow)"},

    {"description object", description, R"({"description":"d","script":"bonus bStr,1;"})",
     R"({"description":"d","script":"bonus bStr,1;","combos":""})"},
    {"description null combos", description, R"({"description":"d","script":"","combos":null})",
     "invalid type: null, expected a string"},
    {"description empty object", description, "{}", "missing field `description`"},
    {"description array of 2", description, R"(["d","s"])",
     R"({"description":"d","script":"s","combos":""})"},
    {"description array of 1", description, R"(["d"])",
     "invalid length 1, expected struct ItemDescription with 3 elements"},
    {"description array of 4", description, R"(["d","s","c",1])",
     "invalid length 4, expected fewer elements in array"},

    {"params defaults", params, R"({"view_id_start":1,"item_id_start":2,"costume":false,"items":[]})",
     R"({"view_id_start":1,"item_id_start":2,"costume":false,)" PARAMS_DEFAULTS
     R"(,"items":[],"descriptions":{},"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"params full", params,
     R"({"append":true,"costume":true,"costume_prefix":"C. ","descriptions":{"2":{"description":"x","script":"s","combos":"A,B|bonus bStr,1;"}},"item_id_start":2,"items":[{)" HAT_MEMBERS
     R"(}],"spacing_prefix":"---","view_id_start":4294967295})",
     R"({"view_id_start":4294967295,"item_id_start":2,"costume":true,"costume_prefix":"C. ","spacing_prefix":"---","items":[)" HAT_ENCODED
     R"(],"descriptions":{"2":{"description":"x","script":"s","combos":"A,B|bonus bStr,1;"}},"append":true,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"params description keys kept in byte order", params,
     R"({"view_id_start":1,"item_id_start":2,"costume":false,"items":[],"descriptions":{"9":["b",""],"10":["a",""],"abc":["c",""],"007":["d",""]}})",
     R"({"view_id_start":1,"item_id_start":2,"costume":false,)" PARAMS_DEFAULTS
     R"(,"items":[],"descriptions":{"007":{"description":"d","script":"","combos":""},"10":{"description":"a","script":"","combos":""},"9":{"description":"b","script":"","combos":""},"abc":{"description":"c","script":"","combos":""}},"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"params description keys compared as bytes", params,
     R"({"view_id_start":1,"item_id_start":2,"costume":false,"items":[],"descriptions":{"é":["e",""],"z":["z",""],"Z":["Z",""]}})",
     R"({"view_id_start":1,"item_id_start":2,"costume":false,)" PARAMS_DEFAULTS
     R"(,"items":[],"descriptions":{"Z":{"description":"Z","script":"","combos":""},"z":{"description":"z","script":"","combos":""},"é":{"description":"e","script":"","combos":""}},"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"params first failing description by key", params,
     R"({"view_id_start":1,"item_id_start":2,"costume":false,"items":[],"descriptions":{"9":{},"10":{"description":1}}})",
     "invalid type: integer `1`, expected a string"},
    {"params null", params, "null", "invalid type: null, expected struct GenerateParams"},
    {"params string", params, R"("go")", R"(invalid type: string "go", expected struct GenerateParams)"},
    {"params without items", params, R"({"view_id_start":1,"item_id_start":2,"costume":false})",
     "missing field `items`"},
    {"params Items is not items", params,
     R"({"view_id_start":1,"item_id_start":2,"costume":false,"Items":[]})", "missing field `items`"},
    {"params without costume", params, R"({"view_id_start":1,"item_id_start":2,"items":[]})",
     "missing field `costume`"},
    {"params null prefix", params, R"({"costume_prefix":null})", "invalid type: null, expected a string"},
    {"params null spacing", params, R"({"spacing_prefix":null})", "invalid type: null, expected a string"},
    {"params null descriptions", params, R"({"descriptions":null})", "invalid type: null, expected a map"},
    {"params descriptions as list", params, R"({"descriptions":[]})",
     "invalid type: sequence, expected a map"},
    {"params null append", params, R"({"append":null})", "invalid type: null, expected a boolean"},
    {"params items as map", params, R"({"items":{}})", "invalid type: map, expected a sequence"},
    {"params id too big", params, R"({"view_id_start":4294967296})",
     "invalid value: integer `4294967296`, expected u32"},
    {"params id negative", params, R"({"view_id_start":-1})", "invalid value: integer `-1`, expected u32"},
    {"params id float", params, R"({"view_id_start":2661.0})",
     "invalid type: floating point `2661.0`, expected u32"},
    {"params id exponent", params, R"({"view_id_start":1e3})",
     "invalid type: floating point `1000.0`, expected u32"},
    {"params id text", params, R"({"view_id_start":"5"})", R"(invalid type: string "5", expected u32)"},
    {"params second row lacks weight", params,
     R"({"view_id_start":1,"item_id_start":2,"costume":false,"items":[{)" HAT_MEMBERS
     R"(},{"sprite_name":"a","display_name":"b","position":"U","slot":"1","defense":"2","armor_level":"1","refineable":"1"}]})",
     "missing field `weight`"},
    {"params array of 3", params, "[1,2,true]",
     "invalid length 5, expected struct GenerateParams with 14 elements"},
    {"params array of 4", params, R"([1,2,true,"C "])",
     "invalid length 5, expected struct GenerateParams with 14 elements"},
    {"params array of 2", params, "[1,2]",
     "invalid length 2, expected struct GenerateParams with 14 elements"},
    {"params array of 6", params, R"([1,2,true,"C ","-",[]])",
     R"({"view_id_start":1,"item_id_start":2,"costume":true,"costume_prefix":"C ","spacing_prefix":"-","items":[],"descriptions":{},"append":false,"list":"","rewrite":false,"moves":false,"moves_asked":"","edits":"","edits_asked":""})"},
    {"params array of 11", params, R"([1,2,true,"C ","-",[],{},false,"",false,false,"","","",0])",
     "invalid length 15, expected fewer elements in array"},
};

// The test body lives in decode_cases.cpp and is joined to this table through the fixture.
// GoogleTest accepts only letters, digits and underscores in a case's name and wants each name
// once, so the labels go through case_name and have to stay distinct.
INSTANTIATE_TEST_SUITE_P(Headgear, RecordDecoding, ::testing::ValuesIn(kHeadgearCases),
                         [](const auto& info) { return test::case_name(info.param.label); });

// The generate commands take their params through Args::record with these decoders.
TEST(HeadgearParamsArgument, FailsWithTheInvalidArgsText) {
    // The error is the whole message, prefix included. A missing key and a null value are told
    // apart: the first is reported by the argument lookup, the second by the record's decoder.
    struct Case {
        const char* args;
        const char* error;
    } cases[] = {
        {R"({})",
         "invalid args `params` for command `generate_all`: command generate_all missing required key "
         "params"},
        {R"({"params":null})",
         "invalid args `params` for command `generate_all`: invalid type: null, expected struct "
         "GenerateParams"},
        {R"({"params":{"view_id_start":1,"item_id_start":2,"costume":false}})",
         "invalid args `params` for command `generate_all`: missing field `items`"},
    };
    for (const Case& c : cases) {
        nlohmann::json json = nlohmann::json::parse(c.args);
        Args args("generate_all", json);
        try {
            (void)args.record<GenerateParams>("params");
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.args;
        } catch (const ArgError& error) {
            // Made a std::string because comparing two char pointers would compare addresses, not
            // the texts.
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
    // The array form by position: 7 and 8 are the two ids, true is costume, then come both
    // prefixes and an empty item list. The fields after items take their defaults.
    nlohmann::json good = nlohmann::json::parse(R"({"params":[7,8,true,"C ","-",[]]})");
    GenerateParams decoded = Args("generate_all", good).record<GenerateParams>("params");
    EXPECT_EQ(decoded.view_id_start, 7u);
    // Index 3 of the array; a shift by one position would put another value here or fail to
    // decode.
    EXPECT_EQ(decoded.costume_prefix, "C ");
}

}  // namespace
}  // namespace tovik::test
