// Rows a merge finds again in a file by their key (RowShape), judged by what the folders hold:
// the folder's record says which rows the program wrote and for which list (row_record.hpp). A
// list row of the same item as a row the program wrote takes that row's place; the list's own
// rows that are no longer in it go; every other holder of a key the list needs is a clash.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/output/client_tables.hpp"
#include "commands/output/output_run.hpp"
#include "lib/result.hpp"

namespace tovik::generate {

// A Lua key or number as Lua reads it: `["NAME"]` and `NAME` are one key, `0x7530`, `30000.0`
// and `30000` one number (written in decimal).
std::string lua_key_text(std::string_view text);

// What a run writes, before anything is staged.
struct KeyedPlan {
    // Per file of the run, its whole new text; nullopt: the ordinary way (unkeyed files).
    std::vector<std::optional<std::string>> texts;
    std::string record;  // the folder's record after the run (row_record.hpp)
};

// Fills run.report (the keys written; the question, when a rewrite would drop rows that are not
// this list's or rows would move to other ids). Every clash of the whole run is one error, after
// the lines of the run's own row refusal (which stands alone when nothing clashes).
Result<KeyedPlan> plan_keyed_run(const std::filesystem::path& folder, const OutputRun& run);

// One error naming the first 50 refusals and how many more there are.
Error refusals_error(const std::vector<std::string>& refusals);

// "accessoryid.txt and accname.txt hold 2,692 rows that are not in this list. ..." for the
// counts per file (files of equal count named together, in order); nullopt when all are 0.
std::optional<std::string> rewrite_question(const std::vector<std::pair<std::string, std::size_t>>& counts);

}  // namespace tovik::generate
