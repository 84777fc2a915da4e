// The garment generator: robe sprite id and name tables, transparent item rows, the server's
// item entries, the client's item-info entries, then the robe sprite folders.
#include <algorithm>

#include "commands/cells/server_values.hpp"
#include "commands/cells/text_rules.hpp"
#include "commands/generate/constant_names.hpp"
#include "commands/generate/escape.hpp"
#include "commands/generate/generators.hpp"
#include "commands/generate/item_entries.hpp"
#include "commands/generate/robe_sprites.hpp"
#include "commands/generate/wear_descriptions.hpp"
#include "commands/generate/worn_item_files.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"
#include "commands/output/row_refusals.hpp"
#include "lib/file_io.hpp"

namespace tovik::generate {

using namespace cells;
using namespace output;

namespace {

namespace names = output_files::garment;
constexpr std::string_view kKind = "garment";

constexpr std::string_view kNoRobeTemplate =
    "The robe sprite folders were not written: {} holds no robe sprite template folder.";

// One row worked out for all the writers. row points into params.garments, so the params must
// outlive the list. aegis_name and server_name go to the server entry, client_name to the
// item-info entry, constant and resource_name to the robe tables.
struct Garment {
    const GarmentRow* row = nullptr;
    std::uint32_t item_id = 0;
    std::uint32_t robe_id = 0;
    bool costume = false;
    std::string aegis_name;
    std::string server_name;
    std::string client_name;
    std::string constant;
    std::string resource_name;
    std::uint32_t slots = 0;
    std::optional<std::string_view> weight;
    std::optional<std::string_view> defense;
};

// A bad id range fails the whole read, since the rows could not be numbered; a fault within one
// row is noted in refused, and that row's Garment is still filled and returned.
Result<RowReadings<Garment>> read_garments(const GenerateGarmentsParams& params) {
    size_t count = params.garments.size();
    if (Result<void> r = check_item_ids("garment item ids", params.item_id_start, count); !r)
        return r.take_error();
    if (Result<void> r = check_id_range("robe sprite ids", params.spriterobe_id_start, count); !r)
        return r.take_error();
    return read_rows_marking_refused(count, [&](size_t i, RowRefusals& refused) {
        const GarmentRow& row = params.garments[i];
        Garment g;
        g.row = &row;
        // Both ids advance with the row: starts of 30000 and 200 give row index 3 the item id
        // 30003 and the robe id 203.
        g.item_id = params.item_id_start + static_cast<std::uint32_t>(i);
        g.robe_id = params.spriterobe_id_start + static_cast<std::uint32_t>(i);
        g.costume = params.costume || row.costume_garment;
        // For a costume with sprite name Wing, display name Angel Wing and costume prefix "[C] ",
        // the three are Costume_Wing, Costume Angel Wing and [C] Angel Wing. The server's prefixes
        // are fixed; the client's comes from the params.
        g.aegis_name = g.costume ? "Costume_" + row.sprite_name : row.sprite_name;
        g.server_name = g.costume ? "Costume " + row.display_name : row.display_name;
        g.client_name = g.costume ? params.costume_prefix + row.display_name : row.display_name;
        g.constant = robe_constant_name(row.sprite_name);
        // The client reads the robe's sprite folder from this row: it is the folder's own name.
        g.resource_name = std::string(trim_white_space(row.sprite_name));
        // Text that does not read as a number counts as no slots, and larger numbers are cut to 4:
        // "7" gives 4.
        g.slots = std::min<std::uint32_t>(read_u32_text(row.slot).value_or(0), 4);
        // The constant is written unquoted, as a table key and after a dot, so anything but a Lua
        // name would break both robe tables.
        refused.check(i, check_lua_identifier(g.constant, kKind, i));
        refused.check(i, check_robe_folder_name(trim_white_space(row.sprite_name), i));
        refused.check(i, check_aegis_name(kKind, i, g.aegis_name));
        // A refused field leaves nullopt, so the Garment can still be finished and the remaining
        // checks on its row still run.
        g.weight =
            refused.value(i, unsigned_text_field(kKind, i, "weight", row.weight)).value_or(std::nullopt);
        g.defense =
            refused.value(i, unsigned_text_field(kKind, i, "defence", row.defense)).value_or(std::nullopt);
        return g;
    });
}

void append_server_entry(std::string& out, const Garment& g, const ItemDescription* entry) {
    const GarmentRow& row = *g.row;
    append_yaml_entry_head(out, g.item_id, g.aegis_name, g.server_name);
    out += "    Type: Armor\n";
    if (g.weight && row.weight != "0") append_yaml_field(out, "    ", "Weight", *g.weight);
    if (g.defense && row.defense != "0") append_yaml_field(out, "    ", "Defense", *g.defense);
    if (g.slots != 0) out += "    Slots: " + std::to_string(g.slots) + "\n";
    // Any other text, "true" included, leaves the entry without the Refineable key.
    if (trim_white_space(row.refineable) == "1") out += "    Refineable: true\n";
    // The same robe_id as in the robe id table and the item-info entry; this number ties the
    // server's item to the client's robe, so the three must agree.
    out += "    View: " + std::to_string(g.robe_id) + "\n";
    out += "    Locations:\n";
    append_yaml_flag(out, g.costume ? "Costume_Garment" : "Garment");
    // rAthena warns about every garment without an armour level; its own garments all have 1.
    out += "    ArmorLevel: 1\n";
    if (entry) append_yaml_script(out, entry->script);
    out += '\n';
}

// A garment's item-info entry but its description.
WornItemInfo garment_info(const Garment& g) {
    // Filled by position: slots and robe_id stand side by side and are of one type, so swapping
    // them here would go unnoticed by the compiler.
    return {g.item_id, g.client_name, g.row->sprite_name, g.slots, g.robe_id, g.costume};
}

DescriptionBlock garment_description(const Garment& g, const ItemDescription* entry,
                                     const ScriptTranslator& translate) {
    const GarmentRow& row = *g.row;
    bool has_text = entry && !entry->description.empty();
    // An entry with empty description text gets the placeholder line, just as a missing entry
    // does; its other fields still reach wear_description_block through entry.
    std::vector<std::string> user_lines = has_text ? normalized_lines(entry->description)
                                                   : std::vector<std::string>{std::string(kPlaceholderLine)};
    // A view into the entry or the constant, never into user_lines, so moving user_lines in the
    // call below leaves it valid.
    std::string_view text = has_text ? std::string_view(entry->description) : kPlaceholderLine;
    std::vector<std::string> kind_lines;
    kind_lines.emplace_back(g.costume ? "Class: ^6666CCCostume^000000" : "Class: ^6666CCGarment^000000");
    // Defence is hidden when empty or "0", while the weight line is written whatever the cell
    // holds.
    if (!row.defense.empty() && row.defense != "0")
        kind_lines.push_back("Defense:^CC0000 " + row.defense + "^000000");
    kind_lines.push_back("Weight:^009900 " + row.weight + "^000000");
    return wear_description_block(text, std::move(user_lines), entry, std::move(kind_lines), translate);
}

// The run's files; their rows read `list`, `entries` and `translate` while the run writes.
std::vector<OutputFileSpec> garment_files(const std::vector<Garment>& list,
                                          const std::vector<const ItemDescription*>& entries,
                                          const ScriptTranslator& translate) {
    // The client's own table names: its robe tables read these and no others.
    std::vector<OutputFileSpec> files = {
        {names::robe_ids,
         {.mode = MergeMode::BraceTable,
          .opening = "SPRITE_ROBE_IDs = {\n",
          .blocks = {{.row =
                          [&](size_t n, std::string& out) {
                              out +=
                                  "    " + list[n].constant + " = " + std::to_string(list[n].robe_id) + ",\n";
                          },
                      .table = "SPRITE_ROBE_IDs",
                      .shape = RowShape::LuaFields}},
          .cut = CutRule::TrailingBraceLines,
          .id_what = "robe id",
          .id_in_value = true}},
        {names::robe_names,
         {.mode = MergeMode::BraceTable,
          .opening = "RobeNameTable = {\n",
          .blocks = {{.row =
                          [&](size_t n, std::string& out) {
                              // The key goes through the constant defined in the robe id table, so
                              // both must spell it alike: constant ROBE_X with resource name
                              // x_wing gives [SPRITE_ROBE_IDs.ROBE_X] = "x_wing". The name stands
                              // in quotes and so needs escaping.
                              out += "    [SPRITE_ROBE_IDs." + list[n].constant + "] = \"" +
                                     escape_lua_string(list[n].resource_name) + "\",\n";
                          },
                      .table = "RobeNameTable",
                      .shape = RowShape::LuaFields}},
          .cut = CutRule::TrailingBraceLines}},
        {names::transparent_items,
         {.mode = MergeMode::TerminatorRow,
          .blocks = {{.row =
                          [&](size_t n, std::string& out) {
                              out += "\t{ " + std::to_string(list[n].robe_id) + ", 255, 255, 25500 },\n";
                          },
                      .table = "transparentItemlist",
                      .shape = RowShape::LuaFields}},
          .id_what = "robe id"}},
    };
    append_worn_item_files(
        files, names::item_db, names::item_info,
        WornItems<Garment>{list, entries, translate, append_server_entry, garment_description, garment_info});
    return files;
}

}  // namespace

RobeTemplateRoots default_robe_template_roots() {
    return {};
}

// Reading comes before writing: rows, resource folder, templates, sprites, and then the run. The
// early returns therefore leave the output files untouched.
Result<void> generate_garments(App& app, const GenerateGarmentsParams& params,
                               const ScriptTranslator& translate, const RobeTemplateRoots& templates,
                               RunReport* report) {
    Result<RowReadings<Garment>> garments = read_garments(params);
    if (!garments) return garments.take_error();
    Result<std::filesystem::path> resource_dir = app.resources->resource_dir();
    if (!resource_dir) return resource_dir.take_error();
    // Templates and SPR files are read before any file is written, so a bad one changes nothing.
    Result<std::optional<RobeTemplates>> robe_templates = find_robe_templates(*resource_dir, templates);
    if (!robe_templates) return robe_templates.take_error();
    std::vector<RobeSprite> sprites;
    // Without templates there is nothing to copy, so the SPR files are not read and a bad one
    // cannot stop the run.
    if (*robe_templates) {
        Result<std::vector<RobeSprite>> loaded = load_robe_sprites(params.garments);
        if (!loaded) return loaded.take_error();
        sprites = std::move(*loaded);
    }
    // list refers into garments, and the file rows refer to list and entries, so none of them may
    // be moved or changed before write_output_run returns.
    const std::vector<Garment>& list = garments->rows;
    const std::vector<const ItemDescription*> entries =
        find_descriptions(params.descriptions, params.item_id_start, list.size());

    OutputRun run = item_list_run(kKind, params);
    run.rows = list.size();
    run.item_of = [&](size_t n) { return list[n].aegis_name; };
    run.report = report;
    run.files = garment_files(list, entries, translate);
    // Missing templates are not a failure: the run keeps its tables and entries, gets no robe
    // folders to copy, and the note says so when the caller gave a report.
    if (*robe_templates)
        run.copied = robe_sprite_files(**robe_templates, sprites);
    else if (report)
        report->note =
            fill_text(kNoRobeTemplate, {path_text(*resource_dir / "sprite_template" / "data" / "sprite")});
    // Attached before the write, as the run is what carries the refused rows into
    // write_output_run.
    hand_refusals(garments->refusals, run);
    return write_output_run(app, run);
}

}  // namespace tovik::generate
