// The one output engine of the generators. A generator describes its run (run_description.hpp):
// its files and, per file, how the file merges and a row writer (row index in, the row's text
// appended); the engine does the rest: the kind folder, one run at a time per folder, the merge
// with what is there, streaming the rows into a staging folder, and one commit once every file
// is staged (journal.hpp). Every error names its file.
#pragma once

#include "commands/output/run_description.hpp"
#include "lib/app.hpp"
#include "lib/result.hpp"

namespace tovik::output {

// Writes the run's files and opens the folder. Nothing is replaced unless every file was staged.
Result<void> write_output_run(App& app, const OutputRun& run);

}  // namespace tovik::output
