/*
 * Cuts the embedded TSV texts into rows on the first lookup and keeps them for the life of the
 * program. Later lookups by name return a reference to those kept rows, whose cells point into the
 * embedded text rather than own a copy.
 */
#include "commands/describe/tables.hpp"

#include <map>

namespace tovik::describe {
namespace {

std::vector<TableRow> parse_tsv(std::string_view text) {
    std::vector<TableRow> rows;
    bool header = true;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; npos + 1 would wrap to 0 and the loop would never end.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (header) {
            header = false;
            continue;
        }
        if (line.empty()) continue;
        TableRow row;
        // Empty cells are kept, so "a", tab, tab, "b" gives three cells and column positions hold.
        for (;;) {
            size_t tab = line.find('\t');
            row.push_back(line.substr(0, tab));
            if (tab == std::string_view::npos) break;
            line = line.substr(tab + 1);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

const std::vector<TableRow>& table_rows(std::string_view name) {
    static const std::map<std::string_view, std::vector<TableRow>, std::less<>> all = [] {
        std::map<std::string_view, std::vector<TableRow>, std::less<>> tables;
        for (const EmbeddedTable& table : embedded_tables())
            tables.emplace(table.name, parse_tsv(table.text));
        return tables;
    }();
    static const std::vector<TableRow> none;
    auto it = all.find(name);
    return it == all.end() ? none : it->second;
}

}  // namespace tovik::describe
