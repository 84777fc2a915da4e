// Rows a merge finds again in a file by their key (RowShape), judged by what the folders hold:
// the folder's record says which rows the program wrote and for which list (row_record.hpp). A
// list row of the same item as a row the program wrote takes that row's place; the list's own
// rows that are no longer in it go; every other holder of a key the list needs is a clash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/output/keyed_run.hpp"
#include "commands/output/run_description.hpp"
#include "lib/result.hpp"
#include "platform/files.hpp"

namespace tovik::output {

// How one keyed file is written.
struct KeyedFile {
    // Set: the file's whole new text (the client's own tables, and the table modes: small files).
    std::optional<std::string> text;
    // Else, when `streamed`: the file's own bytes copied from `source` (closed: it is written anew,
    // `opening` first) with `edits` (in order, apart), then the rows that took no old row's place.
    bool streamed = false;
    files::Handle source;
    files::FileInfo seen;  // the file as it was read: staging refuses it when it changed since
    std::vector<KeyedEdit> edits;
    std::vector<std::vector<std::string>> rows;  // per block, each row's bytes as the file takes them
    std::vector<bool> placed;                    // rows (of the first block) written in an old row's place
};

// What a run writes, before anything is staged.
struct KeyedPlan {
    std::vector<KeyedFile> files;  // per file of the run; neither text nor streamed: unkeyed
    std::string record;            // the folder's record after the run (row_record.hpp)
    // The folder's record could not be read: the commit keeps it aside (row_record.hpp).
    bool unreadable_record = false;
    // A run without append met rows changed by hand that stay as they stand: it is planned again
    // as a merge, the only write that keeps them.
    bool merge_again = false;
    // What is left of the planned files' rows once their bytes are taken, freed with the plan.
    std::vector<keyed::Blocks> spent;
};

// Fills run.report (the keys written; the question, when a rewrite would drop rows that are not
// this list's or rows would move to other ids). Every clash of the whole run is one error, after
// the lines of the run's own row refusal (which stands alone when nothing clashes).
Result<KeyedPlan> plan_keyed_run(const std::filesystem::path& folder, const OutputRun& run);

}  // namespace tovik::output
