// The etc item generator: server item YAML entries, client item-info entries and item move rows.
#include <array>
#include <set>

#include "commands/generate/escape.hpp"
#include "commands/generate/generators.hpp"
#include "commands/generate/item_entries.hpp"
#include "commands/generate/output.hpp"
#include "commands/generate/text_rules.hpp"

namespace tovik::generate {
namespace {

constexpr std::string_view kMoveTableHeader =
    "// ItemID | Drop | Trade | Storage | Cart | SelltoNPC | Mail | Auction | Guild Storage\n";
constexpr std::string_view kUnidentifiedEtcDescription = "...";

// Trade restrictions in the order of the server's Trade block.
constexpr std::array<std::string_view, 8> kTradeKeys = {"NoDrop",    "NoTrade",        "NoSell", "NoCart",
                                                        "NoStorage", "NoGuildStorage", "NoMail", "NoAuction"};
// The same restrictions in the order of the move table's columns.
constexpr std::array<std::string_view, 8> kMoveColumns = {"NoDrop", "NoTrade", "NoStorage", "NoCart",
                                                          "NoSell", "NoMail",  "NoAuction", "NoGuildStorage"};

struct EtcValues {
    std::uint32_t item_id = 0;
    std::int32_t buy = 0;
    std::int32_t sell = 0;
    std::int32_t weight = 10;
    std::set<std::string> trade;
};

std::vector<std::string> etc_kind_lines(const EtcValues& values) {
    std::vector<std::string> lines;
    lines.emplace_back("Class:^6666CC Etc^000000");
    lines.push_back("Buy:^009900 " + std::to_string(values.buy) + "^000000");
    if (values.sell > 0) lines.push_back("Sell:^009900 " + std::to_string(values.sell) + "^000000");
    lines.push_back("Weight:^009900 " + std::to_string(values.weight) + "^000000");
    return lines;
}

void append_yaml_entry(std::string& out, const EtcRow& row, const EtcValues& values,
                       const ItemDescription* entry) {
    out += "  - Id: " + std::to_string(values.item_id) + "\n";
    append_yaml_field(out, "    ", "AegisName", without_leading_underscores(row.sprite_name));
    append_yaml_field(out, "    ", "Name", row.display_name);
    out += "    Type: Etc\n";
    out += "    Buy: " + std::to_string(values.buy) + "\n";
    if (values.sell > 0) out += "    Sell: " + std::to_string(values.sell) + "\n";
    out += "    Weight: " + std::to_string(values.weight) + "\n";
    if (!is_blank(row.flags)) {
        out += "    Flags:\n";
        for (const std::string& flag : comma_names(row.flags)) append_yaml_flag(out, flag);
    }
    if (!values.trade.empty()) {
        out += "    Trade:\n";
        for (std::string_view key : kTradeKeys)
            if (values.trade.count(std::string(key))) append_yaml_flag(out, key);
    }
    if (entry) append_yaml_script(out, entry->script);
    out += "\n";
}

void append_move_row(std::string& out, const EtcRow& row, const EtcValues& values) {
    out += std::to_string(values.item_id);
    for (std::string_view column : kMoveColumns)
        out += values.trade.count(std::string(column)) ? "\t0" : "\t1";
    out += "\t// ";
    for (char c : row.display_name) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    out += '\n';
}

}  // namespace

Result<void> generate_etc_items(App& app, const GenerateEtcParams& params,
                                const ScriptTranslator& translate) {
    if (Result<void> ok = check_id_range("item ids", params.item_id_start, params.etc_items.size()); !ok)
        return ok;
    Result<std::filesystem::path> folder = generated_output_dir(app, "etc");
    if (!folder) return folder.take_error();
    Result<std::vector<ExistingText>> existing =
        read_existing_texts(*folder, {"item_db.yml", "iteminfo.lua", "itemmoveinfov5.txt"}, params.append);
    if (!existing) return existing.take_error();

    std::string item_db, item_info, moves;
    for (size_t n = 0; n < params.etc_items.size(); ++n) {
        const EtcRow& row = params.etc_items[n];
        EtcValues values;
        values.item_id = params.item_id_start + static_cast<std::uint32_t>(n);
        values.buy = read_i32_text(row.buy).value_or(0);
        values.sell = read_i32_text(row.sell).value_or(0);
        values.weight = read_i32_text(row.weight).value_or(10);
        values.trade = flag_names(row.trade);
        const ItemDescription* entry = find_description(params.descriptions, values.item_id);

        append_yaml_entry(item_db, row, values, entry);

        DescriptionBlock block = build_description_block(entry, etc_kind_lines(values), translate);
        ItemInfoEntry info;
        info.item_id = values.item_id;
        info.unidentified_display_name = row.display_name;
        info.unidentified_resource_name = row.sprite_name;
        info.unidentified_description = kUnidentifiedEtcDescription;
        info.identified_display_name = row.display_name;
        info.identified_resource_name = row.sprite_name;
        info.description = &block;
        append_item_info_entry(item_info, info);

        append_move_row(moves, row, values);
    }

    std::vector<OutputFile> files;
    files.push_back({"item_db.yml", std::move(item_db), append_rows_start(std::move((*existing)[0]), "")});
    files.push_back({"iteminfo.lua", std::move(item_info), append_rows_start(std::move((*existing)[1]), "")});
    files.push_back({"itemmoveinfov5.txt", std::move(moves),
                     append_rows_start(std::move((*existing)[2]), kMoveTableHeader)});
    Result<void> written = write_output_files(*folder, files);
    if (!written) return written;
    open_output_folder(app, *folder);
    return {};
}

}  // namespace tovik::generate
