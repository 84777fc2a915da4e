// Rows a merge finds again in a file by their key (RowShape): a row whose key is already there
// takes that row's place, rows an earlier run of the same list wrote go, and a row that would
// give a table's constant another id, or an id another constant, is refused.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/output/client_tables.hpp"
#include "commands/output/output_run.hpp"
#include "lib/result.hpp"

namespace tovik::generate {

// The rows of `text` in `shape` (LuaFields: inside `table` when the text holds it, else bare
// fields). nullopt when the text is not rows of that shape.
std::optional<std::vector<LuaField>> rows_in(std::string_view text, RowShape shape, std::string_view table);

// The keys of the run's rows in the file, in order (empty when no block is keyed).
std::vector<std::string> row_keys(const OutputFileSpec& spec, std::size_t rows);

// The file's rows that are neither the run's nor in `replaced`.
Result<std::size_t> count_other_rows(const OutputFileSpec& spec, const std::filesystem::path& file,
                                     std::size_t rows, const std::vector<std::string>& replaced);

// With merging on, the new text of a file with keyed blocks; nullopt when the ordinary merge
// applies (the file is new, or no block is keyed). Clashes are added to `refusals`.
Result<std::optional<std::string>> merge_keyed_rows(const OutputFileSpec& spec,
                                                    const std::filesystem::path& file, std::size_t rows,
                                                    const std::vector<std::string>& replaced,
                                                    std::vector<std::string>& refusals);

// Before a run stages anything: per file of the run, the text a keyed merge gives it (nullopt:
// the ordinary way). Fills run.report (the keys written; the question, when a rewrite would drop
// rows of no one's list). Every clash of the whole run is one error.
Result<std::vector<std::optional<std::string>>> plan_keyed_run(const std::filesystem::path& folder,
                                                               const OutputRun& run);

// One error naming the first 50 refusals and how many more there are.
Error refusals_error(const std::vector<std::string>& refusals);

// "accessoryid.txt and accname.txt hold 2,692 rows that are not in this list. ..." for the
// counts per file (files of equal count named together, in order); nullopt when all are 0.
std::optional<std::string> rewrite_question(const std::vector<std::pair<std::string, std::size_t>>& counts);

}  // namespace tovik::generate
