// The one output engine of the generators. A generator declares its files and, per file, how the
// file merges and a row writer (row index in, the row's text appended); the engine does the rest:
// the kind folder, one run at a time per folder, the merge with what is there, streaming the rows
// into a staging folder, and one commit once every file is staged (journal.hpp). Every error
// names its file.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/output/journal.hpp"
#include "commands/output/output.hpp"
#include "lib/app.hpp"
#include "lib/result.hpp"

namespace tovik::generate {

// Appends the text of row `index` to `out`. Pure: rows are checked before the run starts.
using RowWriter = std::function<void(std::size_t index, std::string& out)>;

// How the rows of a block stand in a file, so that a merge can find them again by their key.
enum class RowShape {
    None,       // not looked for: every merge adds the rows
    LuaFields,  // fields of the block's table, or bare fields ("NAME = 5,", "[40068] = { ... },")
    YamlList,   // list items ("  - Id: 40068" and the lines below it): the first key's value
    Lines,      // one row a line: its first word ("//" and "#" lines are no rows)
};

// Fixed text, then the rows (every row of the run, in order).
struct RowBlock {
    std::string lead;
    RowWriter row;
    // The client's table these rows belong to. Set: a merge into a file that holds the table (the
    // client's own file, in its own encoding) puts the rows inside it (client_tables.hpp).
    std::string table = {};
    RowShape shape = RowShape::None;
};

enum class MergeMode {
    Fresh,          // always written anew: `opening`, the blocks, `closing`
    AppendRows,     // append_rows: the kept text (or `opening` when the file is new), the blocks
    BraceTable,     // insert_before_last_brace by `cut`, after the client tables' comma rule
    TerminatorRow,  // insert_before_terminator_row
};

struct OutputFileSpec {
    std::string name;
    MergeMode mode = MergeMode::AppendRows;
    std::string opening;  // Fresh and AppendRows: the start of a new file; BraceTable: the header line
    std::vector<RowBlock> blocks;
    std::string closing;  // Fresh only
    CutRule cut = CutRule::LastBrace;
};

// A file of one block of rows (most files).
inline OutputFileSpec rows_file(std::string name, MergeMode mode, std::string opening, RowWriter row,
                                CutRule cut = CutRule::LastBrace) {
    OutputFileSpec spec;
    spec.name = std::move(name);
    spec.mode = mode;
    spec.opening = std::move(opening);
    spec.blocks.push_back({.lead = {}, .row = std::move(row)});
    spec.cut = cut;
    return spec;
}

// The same file, its rows belonging to the client's table `table`.
inline OutputFileSpec in_client_table(OutputFileSpec spec, std::string table) {
    spec.blocks.front().table = std::move(table);
    return spec;
}

// The same file, its rows found again by `shape` when a later run merges into it.
inline OutputFileSpec keyed_by(OutputFileSpec spec, RowShape shape) {
    for (RowBlock& block : spec.blocks) block.shape = shape;
    return spec;
}

// The keys of rows per file name (RowShape): what a run wrote, what a run replaces.
using RowKeys = std::map<std::string, std::vector<std::string>>;

// What a run did besides writing.
struct RunReport {
    // Set: nothing was written, as the files hold rows the run would drop; the text asks.
    std::optional<std::string> question;
    RowKeys written;                  // the keys of the rows the run wrote, per file
    std::optional<std::string> note;  // what the run left out, for the user
};

// A file copied whole below the run's folder (the garments' robe sprites), committed with the
// listed files.
struct CopiedFile {
    std::filesystem::path relative;         // checked components below the folder
    std::optional<std::string_view> bytes;  // the content; lives as long as the run. nullopt: `source`
    std::filesystem::path source;
    std::string error;         // put before a write or read error
    std::string folder_error;  // "{}" the folder, "{}" why it cannot be made
};

struct OutputRun {
    std::string kind = {};  // kind folder under `generated`; empty: `generated` itself
    bool append = false;
    std::size_t rows = 0;
    std::vector<OutputFileSpec> files = {};
    std::vector<CopiedFile> copied = {};
    FolderArgument folder_argument = FolderArgument::OsPath;
    // Rows an earlier run of the same list wrote: merged over, they go or give way to this run's.
    const RowKeys* replaces = nullptr;
    // Without append: rewrite files that hold rows of no one's list without asking first.
    bool rewrite = false;
    RunReport* report = nullptr;
    // How long a run waits for another run on the same folder to finish.
    std::chrono::milliseconds lock_wait = std::chrono::seconds(10);
};

// Writes the run's files and opens the folder. Nothing is replaced unless every file was staged.
Result<void> write_output_run(App& app, const OutputRun& run);

}  // namespace tovik::generate
