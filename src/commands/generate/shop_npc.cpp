// The shop NPC generator: one rAthena `shop` script line per shop, in generated/shop_npc.txt.
// The file is the list's shops, written anew; lines it did not write (a shop added by hand,
// another list's) are kept when the user adds to them, keyed by the NPC's unique name.
#include "commands/cells/server_values.hpp"
#include "commands/generate/generators.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"
#include "commands/output/row_refusals.hpp"
#include "lib/text.hpp"

namespace tovik::generate {

using namespace cells;
using namespace output;

namespace {

// The script's fields are split at tabs and its lines at line breaks; the map's place at commas.
constexpr std::string_view kFieldBreaksLine =
    "shop {}: the {} holds a tab or a line break, which would break its script line";
constexpr std::string_view kMapHoldsComma =
    "shop {}: the map \"{}\" holds a comma, which would shift the NPC's position fields";

// rAthena keys an NPC by its unique name (after the first "::", else the whole name), cut to
// NPC_NAME_LENGTH bytes; an empty unique name or one holding "::" it renames with a warning.
constexpr std::size_t kNpcNameBytes = 50;
constexpr std::string_view kNoName =
    "shop {}: the shop has no name, and rAthena renames an NPC without one, so no later run could find "
    "its line; give it a name";
constexpr std::string_view kNoUniqueName =
    "shop {}: the unique name after \"::\" is empty, and rAthena renames an NPC without one, so no later "
    "run could find its line; write a name after the \"::\" or leave the \"::\" out";
constexpr std::string_view kUniqueHoldsColons =
    "shop {}: the unique name \"{}\" holds \"::\", and rAthena renames such an NPC (only the first "
    "\"::\" parts the shown name from the unique one)";
constexpr std::string_view kNameTooLong =
    "shop {}: the {} is {} bytes, and rAthena cuts an NPC's names to 50 bytes (with a warning), so two "
    "shops could become one; shorten it";

constexpr std::string_view kNoItems =
    "shop {}: the shop has no items, and rAthena skips a shop without items";
// rAthena's map name for an NPC that stands on no map (a shop opened by scripts).
constexpr std::string_view kFloatingMap = "-";

bool breaks_line(std::string_view text) {
    return text.find_first_of("\t\n\r") != std::string_view::npos;
}

void check_shop(const ShopEntryDto& shop, size_t index, RowRefusals& refused) {
    std::string number = std::to_string(index + 1);
    if (breaks_line(shop.shop_name))
        refused.add(index, make_error(fill_text(kFieldBreaksLine, {number, "shop name"})));
    if (breaks_line(shop.map)) refused.add(index, make_error(fill_text(kFieldBreaksLine, {number, "map"})));
    if (shop.map.find(',') != std::string::npos)
        refused.add(index, make_error(fill_text(kMapHoldsComma, {number, shop.map})));
    const std::size_t colons = shop.shop_name.find("::");
    const std::string_view shown = std::string_view(shop.shop_name).substr(0, colons);
    const std::string_view unique =
        colons == std::string::npos ? shown : std::string_view(shop.shop_name).substr(colons + 2);
    if (shop.shop_name.empty())
        refused.add(index, make_error(fill_text(kNoName, {number})));
    else if (unique.empty())
        refused.add(index, make_error(fill_text(kNoUniqueName, {number})));
    else if (unique.find("::") != std::string_view::npos)
        refused.add(index, make_error(fill_text(kUniqueHoldsColons, {number, std::string(unique)})));
    const char* what = colons == std::string::npos ? "name" : "shown name";
    for (auto [part, name] : {std::pair{shown, what}, std::pair{unique, "unique name"}}) {
        if (part.size() > kNpcNameBytes)
            refused.add(index,
                        make_error(fill_text(kNameTooLong, {number, name, std::to_string(part.size())})));
        if (colons == std::string::npos) break;
    }
    if (shop.items.empty()) refused.add(index, make_error(fill_text(kNoItems, {number})));
    for (size_t k = 0; k < shop.items.size(); ++k)
        refused.check(index, check_item_id("shop " + number + ", item " + std::to_string(k + 1),
                                           shop.items[k].item_id));
}

// Every fault of every shop, one error.
Result<void> check_shops(const std::vector<ShopEntryDto>& shops) {
    RowRefusals refused;
    for (size_t i = 0; i < shops.size(); ++i) check_shop(shops[i], i, refused);
    if (!refused.empty()) return refused.error();
    return {};
}

// One line, closed: the rows of a line-keyed merge each end their own line.
void append_shop_line(std::string& out, const ShopEntryDto& shop) {
    // A floating shop has no position: rAthena reads "-" alone in the place field.
    if (shop.map == kFloatingMap)
        out += shop.map;
    else
        out += shop.map + "," + std::to_string(shop.x) + "," + std::to_string(shop.y) + "," +
               std::to_string(shop.direction);
    out += "\tshop\t" + shop.shop_name + "\t" + std::to_string(shop.sprite_id) + ",";
    for (size_t k = 0; k < shop.items.size(); ++k) {
        if (k > 0) out += ',';
        out += std::to_string(shop.items[k].item_id) + ":" + std::to_string(shop.items[k].price);
    }
    out += '\n';
}

}  // namespace

Result<std::string> shop_npc_text(const std::vector<ShopEntryDto>& shops) {
    if (Result<void> checked = check_shops(shops); !checked) return checked.take_error();
    std::string text;
    for (const ShopEntryDto& shop : shops) append_shop_line(text, shop);
    return text;
}

Result<void> generate_shop_npc(App& app, const GenerateShopNpcParams& params, RunReport* report) {
    if (Result<void> checked = check_shops(params.shops); !checked) return checked;
    // No kind folder: the shop file stands in `generated` itself.
    OutputRun run = list_run("", "shop", params);
    run.rows = params.shops.size();
    run.folder_argument = FolderArgument::Utf8OrDot;
    run.report = report;
    run.files = {
        {output_files::shop::shop_npcs,
         {.blocks = {{.row = [&](size_t n, std::string& out) { append_shop_line(out, params.shops[n]); },
                      .shape = RowShape::ScriptLines}}}},
    };
    return write_output_run(app, run);
}

}  // namespace tovik::generate
