// The name tables of the translator as the TSV text of data/*.tsv, embedded at build time.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "lib/embedded_text.hpp"

namespace tovik::describe {

using EmbeddedTable = EmbeddedText;

// Every embedded table (generated source).
std::span<const EmbeddedTable> embedded_tables();

using TableRow = std::vector<std::string_view>;

// The rows of one table without its header line, cells cut at tabs; views into static text.
// An unknown table has no rows.
const std::vector<TableRow>& table_rows(std::string_view name);

}  // namespace tovik::describe
