// The description of a generator's run: its files, how each merges with what is there, its row
// blocks and writers, and what the run reports besides writing. It includes nothing of the
// engine; the engine's entry is write_output_run (output_run.hpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/output/output_files.hpp"
#include "lib/file_io.hpp"
#include "lib/result.hpp"

namespace tovik::output {

enum class CutRule {
    // Drop the last "}" and everything after it (npcidentity.lub, jobname.lub, selectpackageitem.lub).
    LastBrace,
    // Strip trailing "}\n" pairs, then trailing white space (spriterobeid.lua, spriterobename.lua).
    TrailingBraceLines,
};

// How the folder is named to the file manager.
enum class FolderArgument {
    OsPath,     // the path as the operating system holds it
    Utf8OrDot,  // the path as UTF-8 text, or "." when it is not valid UTF-8
};

// Appends the text of row `index` to `out`. Pure: rows are checked before the run starts.
using RowWriter = std::function<void(std::size_t index, std::string& out)>;

// How the rows of a block stand in a file, so that a merge can find them again by their key. In
// the shapes of lines (YAML lists, lines, script lines) a kept last line without its line break
// gets one before the rows that follow it.
enum class RowShape {
    None,       // not looked for: every merge adds the rows
    LuaFields,  // fields of the block's table, or bare fields ("NAME = 5,", "[40068] = { ... },")
    YamlList,   // list items ("  - Id: 40068" and the lines below it, or "- {Id: 1, ...}"): the Id
    Lines,      // one row a line: its first word ("//" and "#" lines are no rows)
    // rAthena script lines: an NPC's line ("place\ttype\tname\t...") keyed by its unique name
    // (after "::" when the name has one), as the map-server keys NPCs; any other line as Lines.
    ScriptLines,
};

// Fixed text, then the rows (every row of the run, in order).
struct RowBlock {
    std::string lead = {};
    RowWriter row = {};
    // The client's table these rows belong to. Set: a merge into a file that holds the table (the
    // client's own file, in its own encoding) puts the rows inside it (client_tables.hpp).
    std::string table = {};
    // How a later run finds the rows again when it merges into the file.
    RowShape shape = RowShape::None;
};

enum class MergeMode {
    AppendRows,     // append_rows: the kept text (or `opening` when the file is new), the blocks
    BraceTable,     // insert_before_last_brace by `cut`, after the client tables' comma rule
    TerminatorRow,  // insert_before_terminator_row
    // The client's own tables, one a block (weapontable.lub): a new file is `opening`, then each
    // block's `lead` and its table ("Name = {\n", the rows, "}\n"); merged, each block's rows go
    // inside the file's table of its name.
    ClientTables,
};

// How a file is written and merged: what a generator says of it besides its row of the table of
// output files.
struct FileLayout {
    MergeMode mode = MergeMode::AppendRows;
    // AppendRows and ClientTables: the start of a new file; BraceTable: the header line.
    std::string opening = {};
    std::vector<RowBlock> blocks = {};
    CutRule cut = CutRule::LastBrace;
    // The kind of number the rows' ids are ("item id", "view id", "robe id", "monster id",
    // "NPC id"), for the first free start a clash names; empty: none. `id_in_value`: the id is
    // the value of "NAME = 2700", not the key.
    std::string id_what = {};
    bool id_in_value = false;
};

struct OutputFileSpec : FileLayout {
    std::string name;
    // An rAthena item database: its Id and AegisName are checked across every item database the
    // program writes (rAthena loads them into one table).
    bool item_database = false;

    OutputFileSpec() = default;
    // A file of the table of output files (output_files.hpp): its name and whether it is an item
    // database are its row's, and an item database's ids are item ids.
    OutputFileSpec(const output_files::Listed& file, FileLayout layout)
        : FileLayout(std::move(layout)), name(file.name), item_database(file.item_database) {
        if (item_database) id_what = "item id";
    }
};

// The keys of rows per file name (RowShape): what a run wrote.
using RowKeys = std::map<std::string, std::vector<std::string>>;

// What a question asks.
enum class QuestionKind {
    Rewrite,  // a rewrite would drop rows that are not this list's: Replace, Add to them or Cancel
    Moves,    // rows of the same items move to this list's ids: Move or Cancel
    // Rows this list wrote were changed by hand since: Write over, Keep the edits or Cancel.
    Edits,
};

// A row written before for one of the list's items that would take this list's id.
struct QuestionMove {
    std::size_t row = 0;  // the list's row, from 1
    std::string item;
    std::string what;  // the kind of id ("item", "view")
    std::string from;
    std::string to;
    std::vector<std::string> files;
};

// A row the list wrote that a person changed since, with the lines that differ: as they stand in
// the file and as the list would write them.
struct QuestionEdit {
    std::size_t row = 0;  // the list's row, from 1
    std::string item;
    std::string file;
    std::vector<std::string> standing;
    std::vector<std::string> written;
};

// The question in parts, for a dialog that lists them: one line on what happens, the files or
// moves it is about, and what the answers do.
struct QuestionParts {
    std::string summary;
    std::vector<std::pair<std::string, std::size_t>> other_rows;  // file, rows not this list's
    std::vector<QuestionMove> moves;                              // in the list's order
    std::vector<QuestionEdit> edits;                              // in the list's order
    std::string prompt;
};

// What a run did besides writing.
struct RunReport {
    // Set: nothing was written, as the run would drop or move rows; the text asks.
    std::optional<std::string> question;
    QuestionKind question_kind = QuestionKind::Rewrite;
    QuestionParts question_parts;
    std::string moves_asked;          // Moves: what names the moves asked, for the answer to send back
    std::string edits_asked;          // Edits: the same for the edits asked
    RowKeys written;                  // the keys of the rows the run wrote, per file
    std::optional<std::string> note;  // what the run left out, for the user
    // What the run is done with (its plan, every row rendered), for the caller to free once it
    // has answered.
    std::vector<std::shared_ptr<void>> leftovers;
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
    // The list's identity: the rows the folder's record gives to it are its own (row_record.hpp).
    // Merged over, they go or give way to this run's; no other row is ever dropped.
    std::string list = {};
    // The item of row n (its AegisName or sprite): a row the program wrote for the same item, for
    // any list, takes this row's place. Unset: the row's key.
    std::function<std::string(std::size_t)> item_of = {};
    // Rows of the same items may move to this run's ids (else the run asks first).
    bool moves = false;
    // The moves the answered question named (RunReport::moves_asked): other moves ask again, as
    // when another window moved the rows since. Empty: any moves.
    std::string moves_asked = {};
    // The answer to the question on rows changed by hand: "write" puts the list's rows over the
    // edits, "keep" leaves them as they stand (and merges, as only a merge keeps them); empty:
    // ask. `edits_asked` is RunReport::edits_asked of that question: other edits ask again.
    std::string edits = {};
    std::string edits_asked = {};
    // What a row is called in a refusal: "headgear" gives "headgear row 3: ...".
    std::string row_kind = "list";
    // Without append: rewrite files that hold rows of no one's list without asking first.
    bool rewrite = false;
    // The item databases of the other kind folders ("etc/item_db.yml"), whose Ids and AegisNames
    // this run's item database must not repeat.
    std::vector<std::string> other_item_databases = {};
    // The rows the generator's own checks refused, by row: left out, while the others are still
    // checked against the files, so that one refusal names every fault. `row_refusal` is their
    // error as the checks gave it, `row_refusal_lines` its lines ("headgear row 3: ...").
    std::vector<bool> refused_rows = {};
    std::optional<Error> row_refusal = {};
    std::vector<std::string> row_refusal_lines = {};
    RunReport* report = nullptr;
    // How long a run waits for another run on the same folder to finish.
    std::chrono::milliseconds lock_wait = std::chrono::seconds(10);
    // A keyed merge reads its files in windows of this many bytes (more for a longer row); the
    // files it must read whole (the client's own tables) may hold at most `whole_read_bound`.
    std::size_t merge_window = std::size_t{1} << 20;
    // No row the program writes is longer: a longer line of a merged file is refused, so that a
    // window never grows to hold it.
    std::size_t max_row = std::size_t{16} << 20;
    std::uint64_t whole_read_bound = kMaxReadFileBytes;
    // Called once the run is planned, before anything is staged (tests change files there).
    std::function<void()> planned = {};
    // Called, on the thread that stages the file, before each range of its kept bytes is copied
    // into its staged file (tests write into the file there, as another program would).
    std::function<void(const std::filesystem::path& file)> copying = {};
};

}  // namespace tovik::output
