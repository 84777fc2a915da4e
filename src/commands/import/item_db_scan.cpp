/*
 * Collects item entries from lines fed one at a time. An "- Id:" line stores the entry gathered so
 * far and starts a new one, which the later keys fill in, a repeated key replacing the earlier
 * value. finish() must end the run, since no further "- Id:" line stores the last entry.
 */
#include "commands/import/item_db_scan.hpp"

#include <string>

#include "commands/import/unicode_text.hpp"
#include "commands/import/yaml_scalar.hpp"
#include "lib/text.hpp"

namespace tovik {

std::uint32_t item_id_value(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so value cannot wrap however long the text is; 4294967296 gives
        // 0.
        if (value > UINT32_MAX) return 0;
    }
    return static_cast<std::uint32_t>(value);
}

void ItemDbScanner::flush() {
    // An entry that never got an AegisName is dropped.
    if (!pending_.aegis_name.empty()) entries_.push_back(pending_);
}

void ItemDbScanner::feed(std::string_view raw_line) {
    std::string_view line = trim_white_space(raw_line);
    // The shortest keys, such as "Type:", are five bytes long.
    if (line.size() < 5) return;
    auto value_after = [&](std::string_view prefix) -> std::optional<std::string> {
        if (!line.starts_with(prefix)) return std::nullopt;
        return yaml_scalar_value(line.substr(prefix.size()), false);
    };
    if (auto id = value_after("- Id:")) {
        flush();
        pending_ = ItemDbEntry{item_id_value(*id), {}, {}, {}};
    } else if (auto aegis = value_after("AegisName:")) {
        pending_.aegis_name = std::move(*aegis);
    } else if (auto name = value_after("Name:")) {
        pending_.display_name = std::move(*name);
    } else if (auto type = value_after("Type:")) {
        pending_.item_type = std::move(*type);
    }
}

std::vector<ItemDbEntry> ItemDbScanner::finish() {
    flush();
    pending_ = {};
    return std::move(entries_);
}

}  // namespace tovik
