// The headgear generator: accessory id and name rows, client item-info entries and server item
// YAML entries, numbered from the view and item id starts.
#include <array>
#include <memory>
#include <optional>

#include "commands/cells/server_values.hpp"
#include "commands/cells/text_rules.hpp"
#include "commands/describe/translate.hpp"
#include "commands/generate/escape.hpp"
#include "commands/generate/generators.hpp"
#include "commands/generate/item_entries.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"
#include "commands/output/row_refusals.hpp"
#include "lib/text.hpp"

namespace tovik::generate {

using namespace cells;
using namespace output;

namespace {

namespace names = output_files::headgear;

// Serves both as the output folder's kind and as the word refusals use for a row, since
// item_list_run passes it on for both.
constexpr std::string_view kKind = "headgear";

// The four characters U+00C7 U+00EF U+00B8 U+00A7 as the client expects them, in UTF-8.
constexpr std::string_view kUnidentifiedMaskResource = "\xC3\x87\xC3\xAF\xC2\xB8\xC2\xA7";
constexpr std::string_view kUnidentifiedMaskName = "Unidentified Mask";

// One position code of a row and the equip slots it stands for. The views point at string
// literals, so the table owns no text.
struct Locations {
    std::string_view code;
    std::vector<std::string_view> slots;  // without the "Costume_" prefix
};

// Built once on the first call and kept for the program's life, which lets locations_of hand out
// references into it. The "U" entry must stay first, because locations_of falls back to index 0.
const std::array<Locations, 7>& location_table() {
    static const std::array<Locations, 7> table = {{
        {"U", {"Head_Top"}},
        {"M", {"Head_Mid"}},
        {"L", {"Head_Low"}},
        {"UM", {"Head_Top", "Head_Mid"}},
        {"UL", {"Head_Top", "Head_Low"}},
        {"ML", {"Head_Mid", "Head_Low"}},
        {"UML", {"Head_Top", "Head_Mid", "Head_Low"}},
    }};
    return table;
}

// Matches the code exactly, case included. Anything unlisted, such as "MU", "um" or an empty cell,
// gets the slots of "U", so a position is not refused here.
const std::vector<std::string_view>& locations_of(std::string_view code) {
    for (const Locations& entry : location_table())
        if (entry.code == code) return entry.slots;
    return location_table()[0].slots;
}

// Unreadable text counts as 0 and large numbers are capped: "3" gives 3 and "9" gives 4. The
// server entry and the client entry both take their slots from here, so the two files agree.
std::uint32_t slot_count(std::string_view text) {
    return std::min<std::uint32_t>(read_u32_text(text).value_or(0), 4);
}

// Filled with the row's number counted from 1, then its cell text as typed.
constexpr std::string_view kArmorLevelAbove =
    "headgear row {}: the armour level \"{}\" is above 2, the highest rAthena knows";

// Unreadable text and 0 both become 1. There is no upper cap: "3" comes back as 3, and
// server_fields turns it into a refusal.
std::uint32_t armor_level(std::string_view text) {
    std::uint32_t level = read_u32_text(text).value_or(0);
    return level == 0 ? 1 : level;
}

// The server's reading of a row's number texts, checked before anything is written.
struct ServerFields {
    // An empty optional leaves the line out of the entry. These are views, so the text they read
    // must live until the rows are written.
    std::optional<std::string_view> weight;
    std::optional<std::string_view> defense;
};

// Faults go into `refused` instead of ending the reading, so one row can report its weight,
// defence and armour level together.
ServerFields server_fields(const ItemRow& row, size_t index, RowRefusals& refused) {
    ServerFields fields;
    // A failed reading is recorded against the row. The value_or then flattens that failure and a
    // cell without a value into the same empty optional.
    fields.weight =
        refused.value(index, unsigned_text_field(kKind, index, "weight", row.weight)).value_or(std::nullopt);
    fields.defense = refused.value(index, unsigned_text_field(kKind, index, "defence", row.defense))
                         .value_or(std::nullopt);
    if (armor_level(row.armor_level) > kMaxArmorLevel)
        refused.add(index,
                    make_error(fill_text(kArmorLevelAbove, {std::to_string(index + 1), row.armor_level})));
    return fields;
}

// `entry` may be null, which leaves out the script. For a costume with sprite name "Hat" and
// position "UM", the AegisName is "Costume_Hat" and the flags are Costume_Head_Top and
// Costume_Head_Mid.
void append_yaml_entry(std::string& out, const ItemRow& row, const ServerFields& fields, bool costume,
                       std::uint32_t item_id, std::uint32_t view_id, const ItemDescription* entry) {
    if (costume)
        append_yaml_entry_head(out, item_id, "Costume_" + row.sprite_name, "Costume " + row.display_name);
    else
        append_yaml_entry_head(out, item_id, row.sprite_name, row.display_name);
    out += "    Type: Armor\n";
    // A cell of exactly "0" is left out just like one without a value.
    if (fields.weight && row.weight != "0") append_yaml_field(out, "    ", "Weight", *fields.weight);
    if (fields.defense && row.defense != "0") append_yaml_field(out, "    ", "Defense", *fields.defense);
    if (std::uint32_t slots = slot_count(row.slot); slots > 0)
        out += "    Slots: " + std::to_string(slots) + "\n";
    out += "    Locations:\n";
    for (std::string_view slot : locations_of(row.position))
        append_yaml_flag(out, costume ? "Costume_" + std::string(slot) : std::string(slot));
    // Only "1", ignoring white space around it, writes the line; any other text leaves it out.
    if (trim_white_space(row.refineable) == "1") out += "    Refineable: true\n";
    out += "    ArmorLevel: " + std::to_string(armor_level(row.armor_level)) + "\n";
    out += "    View: " + std::to_string(view_id) + "\n";
    if (entry) append_yaml_script(out, entry->script);
    out += "   \n";
}

ServerFields check_row(const ItemRow& row, size_t i, bool costume, RowRefusals& refused) {
    std::string_view accessory = without_leading_underscores(row.sprite_name);
    // The bare suffix is tested first; the full constant name is built and checked only when that
    // test fails, to record the refusal. Leading underscores are dropped as in generate_headgear,
    // so the name checked is the name written.
    if (!continues_lua_identifier(accessory))
        refused.check(i, check_lua_identifier("ACCESSORY_" + std::string(accessory), kKind, i));
    if (!costume) refused.check(i, check_aegis_name(kKind, i, row.sprite_name));
    return server_fields(row, i, refused);
}

// A bad id range ends the run at once, because it concerns the numbering as a whole. Faults of
// single rows are gathered beside the readings instead.
Result<RowReadings<ServerFields>> check_rows(const GenerateParams& params) {
    size_t count = params.items.size();
    if (Result<void> ok = check_item_ids("headgear item ids", params.item_id_start, count); !ok)
        return ok.take_error();
    // Ids are later made by adding the row index in 32 bits, so the last one has to fit: a start
    // of 4294967290 with 10 rows would need 4294967299 and wrap around.
    if (Result<void> ok = check_id_range("view ids", params.view_id_start, count); !ok)
        return ok.take_error();
    return read_rows_marking_refused(count, [&](size_t i, RowRefusals& refused) {
        return check_row(params.items[i], i, params.costume, refused);
    });
}

// One hat's entry of the client's item table.
void append_item_info(std::string& out, const GenerateParams& params, const ItemRow& row,
                      std::uint32_t item_id, std::uint32_t view_id, const ItemDescription* entry,
                      const ScriptTranslator& translate) {
    DescriptionBlock block =
        build_description_block(entry, headgear_kind_lines(row, params.costume), translate);
    // The client name takes the prefix from the params, while the server entry has a fixed
    // "Costume ". The entry below holds only a view of this text and a pointer to `block`, so both
    // must outlive the call.
    const std::string display_name =
        params.costume ? params.costume_prefix + row.display_name : row.display_name;
    // ClassNum is the view id, the same number the accessory id row and the server's View line
    // carry; that shared number ties the hat's entries together.
    append_item_info_entry(out, {.item_id = item_id,
                                 .indent_key = false,
                                 .unidentified_display_name = kUnidentifiedMaskName,
                                 .unidentified_resource_name = kUnidentifiedMaskResource,
                                 .unidentified_description = kUnidentifiedMagnifierLine,
                                 .identified_display_name = display_name,
                                 .identified_resource_name = row.sprite_name,
                                 .description = &block,
                                 .slot_count = slot_count(row.slot),
                                 .class_num = view_id,
                                 .costume = params.costume});
}

}  // namespace

// Checks and reads the rows, then describes four files whose writers all take the same row index
// n, so item id, view id, readings and description stay aligned. The writers capture locals by
// reference, so the run must be written before this function returns.
Result<void> generate_headgear(App& app, const GenerateParams& params, const ScriptTranslator& translate,
                               RunReport* report) {
    // Refused rows are still checked against the files with the others: one refusal names all.
    Result<RowReadings<ServerFields>> checked = check_rows(params);
    if (!checked) return checked.take_error();
    const std::vector<ServerFields>& fields = checked->rows;
    const std::size_t count = params.items.size();
    // Indexed by row like `fields`; a null pointer stands for a row without a description.
    const std::vector<const ItemDescription*> entries =
        find_descriptions(params.descriptions, params.item_id_start, count);
    auto item_id = [&](size_t n) { return params.item_id_start + static_cast<std::uint32_t>(n); };
    auto view_id = [&](size_t n) { return params.view_id_start + static_cast<std::uint32_t>(n); };
    auto accessory = [&](size_t n) { return without_leading_underscores(params.items[n].sprite_name); };
    // Must give the same name as append_yaml_entry writes, because the run uses it to name a row's
    // item.
    auto aegis_name = [&](size_t n) {
        return params.costume ? "Costume_" + params.items[n].sprite_name : params.items[n].sprite_name;
    };

    // With a view id start of 2000, row 2 with sprite name "_Hat" becomes "ACCESSORY_Hat = 2002,".
    RowWriter accessory_id_row = [&](size_t n, std::string& out) {
        out += "    ACCESSORY_";
        out += accessory(n);
        out += " = ";
        out += std::to_string(view_id(n));
        out += ",\n";
    };
    // The key refers to the constant written by accessory_id_row, so both must strip the sprite
    // name alike. "_Hat" gives the key ACCESSORY_Hat and the value "_Hat"; a plain "Hat" gives the
    // same pair.
    RowWriter accessory_name_row = [&](size_t n, std::string& out) {
        out += "    [ACCESSORY_IDs.ACCESSORY_";
        out += accessory(n);
        out += "] = \"_";
        append_lua_escaped(out, accessory(n));
        out += "\",\n";
    };
    RowWriter item_info_row = [&](size_t n, std::string& out) {
        append_item_info(out, params, params.items[n], item_id(n), view_id(n), entries[n], translate);
    };
    RowWriter item_db_row = [&](size_t n, std::string& out) {
        append_yaml_entry(out, params.items[n], fields[n], params.costume, item_id(n), view_id(n),
                          entries[n]);
    };

    OutputRun run = item_list_run(kKind, params);
    run.rows = count;
    // In the accessory id file the id is the value right of the equals sign, hence id_in_value; in
    // the item info file it is the key. The accessory name rows hold no number, so they declare no
    // id.
    run.files = {
        {names::accessory_ids,
         {.blocks = {{.row = accessory_id_row, .table = "ACCESSORY_IDs", .shape = RowShape::LuaFields}},
          .id_what = "view id",
          .id_in_value = true}},
        {names::accessory_names,
         {.blocks = {{.row = accessory_name_row, .table = "AccNameTable", .shape = RowShape::LuaFields}}}},
        {names::item_info,
         {.blocks = {{.row = item_info_row, .shape = RowShape::LuaFields}}, .id_what = "item id"}},
        {names::item_db, {.blocks = {{.row = item_db_row, .shape = RowShape::YamlList}}}},
    };
    run.item_of = [&](size_t n) { return aegis_name(n); };
    run.report = report;
    // Refusals must be handed over before the write, since check_rows succeeds even when single
    // rows were refused.
    hand_refusals(checked->refusals, run);
    return write_output_run(app, run);
}

Result<void> generate_all(const Args& args, App& app, AnswerWriter& out) {
    // The rows and their translations are freed after the answer.
    const auto params = std::make_shared<GenerateParams>(args.record<GenerateParams>(kParamsKey));
    out.leave(params);
    std::shared_ptr<void> lines;
    RunReport report;
    Result<void> done = work_while_translating(params->descriptions, translate_item_script, lines,
                                               [&](const ScriptTranslator& translate) {
                                                   return generate_headgear(app, *params, translate, &report);
                                               });
    // The holder can be handed over only once the work is done, as `lines` starts empty and is
    // passed to work_while_translating by reference. A failed result still goes on to
    // write_run_answer.
    out.leave(std::move(lines));
    return write_run_answer(out, std::move(done), report);
}

}  // namespace tovik::generate
