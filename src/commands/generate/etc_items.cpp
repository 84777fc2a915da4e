// The etc item generator: server item YAML entries, client item-info entries and item move rows.
#include <algorithm>
#include <array>
#include <set>

#include "commands/cells/server_values.hpp"
#include "commands/cells/text_rules.hpp"
#include "commands/generate/escape.hpp"
#include "commands/generate/generators.hpp"
#include "commands/generate/item_entries.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"
#include "commands/output/row_refusals.hpp"
#include "etc_item_names.hpp"
#include "lib/text.hpp"

namespace tovik::generate {

using namespace cells;
using namespace output;

namespace {

namespace names = output_files::etc;

constexpr std::string_view kKind = "etc";

constexpr std::string_view kMoveTableHeader =
    "// ItemID | Drop | Trade | Storage | Cart | SelltoNPC | Mail | Auction | Guild Storage\n";
constexpr std::string_view kUnidentifiedEtcDescription = "...";
// The keys of the server's Flags and Trade blocks, declared once for the page and the generator.
constexpr std::string_view kFlagBlock = "flag";
constexpr std::string_view kTradeBlock = "trade";
constexpr std::string_view kTakesTrue = "true";
constexpr std::string_view kFlagTakesOther =
    "etc row {}: the flag \"{}\" takes {} in rAthena, not true; leave it out of the flags";
constexpr std::string_view kFlagUnknown = "etc row {}: the flag \"{}\" is not one rAthena knows ({})";
constexpr std::string_view kFlagIsTrade =
    "etc row {}: \"{}\" is a trade restriction, not an item flag; choose it under Trade Restrictions";
constexpr std::string_view kTradeTakesOther =
    "etc row {}: the trade restriction \"{}\" takes {} in rAthena, not true; leave it out of the trade "
    "restrictions";
constexpr std::string_view kTradeUnknown =
    "etc row {}: the trade restriction \"{}\" is not one rAthena knows ({})";

// Exact match on both block and name, case included. A name that stands under the other block is
// not found, which is how check_row tells a trade restriction typed among the flags from an
// unknown word.
const etc_names::Key* find_key(std::string_view block, std::string_view name) {
    for (const etc_names::Key& key : etc_names::kAll)
        if (key.block == block && key.name == name) return &key;
    return nullptr;
}

// "BuyingStore, DeadBranch, ..." for the keys of `block` that take true.
std::string true_keys(std::string_view block) {
    std::string out;
    for (const etc_names::Key& key : etc_names::kAll)
        if (key.block == block && key.takes == kTakesTrue)
            out += (out.empty() ? "" : ", ") + std::string(key.name);
    return out;
}

// The same restrictions in the order of the move table's columns.
constexpr std::array<std::string_view, 8> kMoveColumns = {"NoDrop", "NoTrade", "NoStorage", "NoCart",
                                                          "NoSell", "NoMail",  "NoAuction", "NoGuildStorage"};

// The row's cells as numbers and names, read once by read_values and shared by the checks and the
// writers of all three files, so these cannot disagree on a value.
struct EtcValues {
    std::uint32_t item_id = 0;
    std::int32_t buy = 0;
    std::int32_t sell = 0;
    std::int32_t weight = 10;
    std::set<std::string> trade;
};

// Buy is shown even at 0, Sell only above 0: buy 0, sell 50 and weight 10 give the class line,
// then Buy 0, Sell 50 and Weight 10.
std::vector<std::string> etc_kind_lines(const EtcValues& values) {
    std::vector<std::string> lines;
    lines.emplace_back("Class:^6666CC Etc^000000");
    lines.push_back("Buy:^009900 " + std::to_string(values.buy) + "^000000");
    if (values.sell > 0) lines.push_back("Sell:^009900 " + std::to_string(values.sell) + "^000000");
    lines.push_back("Weight:^009900 " + std::to_string(values.weight) + "^000000");
    return lines;
}

// Prices by case: buy 0 with sell 50 writes Sell: 50 alone, buy 100 with sell 50 writes both, and
// buy 0 with sell 0 writes Buy: 0. entry may be nullptr, and then no script is written.
void append_yaml_entry(std::string& out, const EtcRow& row, const EtcValues& values,
                       const ItemDescription* entry) {
    append_yaml_entry_head(out, values.item_id, without_leading_underscores(row.sprite_name),
                           row.display_name);
    out += "    Type: Etc\n";
    // Buy 0 beside a sell price trips rAthena's resale check; without Buy it takes twice the sell price.
    if (values.buy != 0 || values.sell <= 0) out += "    Buy: " + std::to_string(values.buy) + "\n";
    if (values.sell > 0) out += "    Sell: " + std::to_string(values.sell) + "\n";
    out += "    Weight: " + std::to_string(values.weight) + "\n";
    // A blank cell would leave a Flags key with nothing under it, so the key is not written for
    // one.
    if (!is_blank(row.flags)) {
        out += "    Flags:\n";
        for (const std::string& flag : comma_names(row.flags)) append_yaml_flag(out, flag);
    }
    if (!values.trade.empty()) {
        out += "    Trade:\n";
        // Going through the key table, not the set, writes the keys in the table's order rather
        // than alphabetically. A name missing from the table would be passed over here, so
        // check_row refuses it beforehand.
        for (const etc_names::Key& key : etc_names::kAll)
            if (key.block == kTradeBlock && values.trade.count(std::string(key.name)))
                append_yaml_flag(out, key.name);
    }
    if (entry) append_yaml_script(out, entry->script);
    out += "\n";
}

// As the server's own writer of the table: 1 marks a restriction, and an item free to move in
// every way has no row (the client reads a row as the item's restrictions).
void append_move_row(std::string& out, const EtcRow& row, const EtcValues& values) {
    // Only names in kMoveColumns count: an item whose restrictions are all outside those eight
    // columns gets a Trade block in the server entry but no row here.
    bool restricted = false;
    for (std::string_view column : kMoveColumns)
        restricted = restricted || values.trade.count(std::string(column));
    if (!restricted) return;
    out += std::to_string(values.item_id);
    // The cells follow kMoveColumns, which must keep the column order of kMoveTableHeader: NoDrop
    // with NoSell gives 1 0 0 0 1 0 0 0 after the id.
    for (std::string_view column : kMoveColumns)
        out += values.trade.count(std::string(column)) ? "\t1" : "\t0";
    out += "\t// ";
    // A line break in the name would end the trailing comment and start a stray row, so breaks and
    // tabs become spaces.
    for (char c : row.display_name) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    out += '\n';
}

// Records refusals and goes on, so a row with several faults has them all gathered. index counts
// from 0, while number, used in the messages, counts from 1.
void check_row(const EtcRow& row, const EtcValues& values, size_t index, RowRefusals& refused) {
    const std::string number = std::to_string(index + 1);
    refused.check(index, check_aegis_name(kKind, index, without_leading_underscores(row.sprite_name)));
    refused.check(index, check_not_negative(kKind, index, "buy price", values.buy));
    refused.check(index, check_not_negative(kKind, index, "weight", values.weight));
    // The server reads only its own keys under Flags: any other name there would restrict nothing.
    for (const std::string& flag : comma_names(row.flags)) {
        // A known flag that takes something other than true is told apart from a trade key put in
        // the wrong cell and from an unknown word; the message for the last lists the flags that
        // are accepted.
        const etc_names::Key* key = find_key(kFlagBlock, flag);
        if (key && key->takes == kTakesTrue) continue;
        if (key)
            refused.add(index, make_error(fill_text(kFlagTakesOther, {number, flag, key->takes})));
        else if (find_key(kTradeBlock, flag))
            refused.add(index, make_error(fill_text(kFlagIsTrade, {number, flag})));
        else
            refused.add(index, make_error(fill_text(kFlagUnknown, {number, flag, true_keys(kFlagBlock)})));
    }
    // An unknown name would leave an empty Trade block, or a restriction the server never applies.
    for (const std::string& name : values.trade) {
        // trade is a set, so a name given twice is reported once.
        const etc_names::Key* key = find_key(kTradeBlock, name);
        if (key && key->takes == kTakesTrue) continue;
        if (key)
            refused.add(index, make_error(fill_text(kTradeTakesOther, {number, name, key->takes})));
        else
            refused.add(index, make_error(fill_text(kTradeUnknown, {number, name, true_keys(kTradeBlock)})));
    }
}

EtcValues read_values(const GenerateEtcParams& params, size_t n) {
    const EtcRow& row = params.etc_items[n];
    EtcValues values;
    values.item_id = params.item_id_start + static_cast<std::uint32_t>(n);
    // A cell that does not read as a number takes the fallback rather than refusing the row: 0 for
    // the prices, 10 for the weight.
    values.buy = read_i32_text(row.buy).value_or(0);
    values.sell = read_i32_text(row.sell).value_or(0);
    values.weight = read_i32_text(row.weight).value_or(10);
    values.trade = flag_names(row.trade);
    return values;
}

}  // namespace

// The steps run in a fixed order: ids checked, rows read and checked, descriptions found, then the
// run written. A bad id range returns at once; faults in rows are gathered and handed to the run.
Result<void> generate_etc_items(App& app, const GenerateEtcParams& params, const ScriptTranslator& translate,
                                RunReport* report) {
    const std::size_t count = params.etc_items.size();
    if (Result<void> ok = check_item_ids("etc item ids", params.item_id_start, count); !ok) return ok;
    std::vector<EtcValues> values;
    values.reserve(count);
    // Refused rows are still checked against the files with the others: one refusal names all.
    RowRefusals refused;
    for (size_t n = 0; n < count; ++n) {
        values.push_back(read_values(params, n));
        check_row(params.etc_items[n], values[n], n, refused);
    }
    const std::vector<const ItemDescription*> entries =
        find_descriptions(params.descriptions, params.item_id_start, count);

    // The row writers capture locals by reference and are called while the run writes, so values
    // and entries must stay alive and unchanged until write_output_run returns. Index n means the
    // same row in params, values and entries.
    RowWriter item_db_row = [&](size_t n, std::string& out) {
        append_yaml_entry(out, params.etc_items[n], values[n], entries[n]);
    };
    RowWriter item_info_row = [&](size_t n, std::string& out) {
        const EtcRow& row = params.etc_items[n];
        DescriptionBlock block = build_description_block(entries[n], etc_kind_lines(values[n]), translate);
        ItemInfoEntry info;
        info.item_id = values[n].item_id;
        info.unidentified_display_name = row.display_name;
        info.unidentified_resource_name = row.sprite_name;
        info.unidentified_description = kUnidentifiedEtcDescription;
        info.identified_display_name = row.display_name;
        info.identified_resource_name = row.sprite_name;
        // info holds a pointer to block, which must live until append_item_info_entry is done.
        info.description = &block;
        append_item_info_entry(out, info);
    };
    RowWriter move_row = [&](size_t n, std::string& out) {
        append_move_row(out, params.etc_items[n], values[n]);
    };

    OutputRun run = item_list_run(kKind, params);
    run.rows = count;
    run.files = {
        {names::item_db, {.blocks = {{.row = item_db_row, .shape = RowShape::YamlList}}}},
        {names::item_info,
         {.blocks = {{.row = item_info_row, .shape = RowShape::LuaFields}}, .id_what = "item id"}},
        {names::move_rules,
         {.opening = std::string(kMoveTableHeader),
          .blocks = {{.row = move_row, .shape = RowShape::Lines}},
          .id_what = "item id"}},
    };
    run.item_of = [&](size_t n) {
        return std::string(without_leading_underscores(params.etc_items[n].sprite_name));
    };
    run.report = report;
    // Must come before write_output_run, which is given the run but not refused itself.
    hand_refusals(refused, run);
    return write_output_run(app, run);
}

}  // namespace tovik::generate
