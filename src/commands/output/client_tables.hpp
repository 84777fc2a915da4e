// Rows merged into the game client's own Lua tables. A client file may hold several tables
// (spriterobename.lub: RobeNameTable, then RobeTopLayer, ...), its last row often has no comma,
// and its names are often CP949: each row goes inside the table it belongs to, the row before it
// gets its comma, and every other byte of the file stays as it was.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/output/output.hpp"
#include "commands/output/run_description.hpp"
#include "lib/result.hpp"

namespace tovik::output {

enum class TextEncoding { Utf8, Cp949 };

// UTF-8 when the bytes are UTF-8 (plain ASCII included), else CP949 when they are that; nullopt
// when they are neither.
std::optional<TextEncoding> client_text_encoding(std::string_view bytes);

// The UTF-8 rows in `encoding`. Fails, naming the file and the row, when a row holds a character
// the encoding cannot hold.
Result<std::string> encode_rows(std::string_view rows, TextEncoding encoding,
                                const std::filesystem::path& file);

// A table constructor assigned to a global name at the top of a Lua chunk ("Name = { ... }").
struct LuaTable {
    std::size_t open = 0;      // just past its opening brace
    std::size_t close = 0;     // its closing brace
    std::size_t last_end = 0;  // the end of the last token before that brace
    bool needs_comma = false;  // that token ends a field, so a row after it needs a ","
};

// The last such table named `name` (the one the client ends up with), read as Lua reads the
// text: strings and comments are skipped. nullopt when there is none.
std::optional<LuaTable> find_lua_table(std::string_view text, std::string_view name);

// One field of a table constructor, or of a text of bare fields (the generators' own fragments).
struct LuaField {
    std::size_t begin = 0;              // its line's start when only blanks stand before it there
    std::size_t end = 0;                // past its separator and, when only blanks follow, its line break
    std::string key;                    // NAME of "NAME = v", the text inside "[...] = v", a positional
                                        // table's first value ("{ 5, ... }": "5")
    std::optional<std::string> number;  // v of "NAME = v" when v is a number: an id table's id
    bool table_value = false;           // v of "NAME = v" is a table constructor
    bool named_value = false;           // a value without a key that starts with a name ("f(x)", "a.b")
};

// The fields of text[from, to). `whole`: the text ends at `to`; else it is a window of a longer
// text, cut at a line end, and a field still open there is left for the next window (which
// starts at `resume`, where the reader's state is plain: just past the last field read).
struct LuaFieldScan {
    enum Status { Done, More, NotFields } status = Done;
    std::vector<LuaField> fields;
    std::size_t resume = 0;
    std::size_t stop = 0;  // NotFields: where the piece that is no field starts
};
LuaFieldScan scan_lua_fields(std::string_view text, std::size_t from, std::size_t to, bool whole);

// The fields of the table named `table` (the last one, as find_lua_table), or of the whole text
// when `table` is empty. nullopt when the table is missing or the text is not a list of fields
// (then `stop`, when given, is where the piece that is no field starts).
std::optional<std::vector<LuaField>> lua_fields(std::string_view text, std::string_view table,
                                                std::size_t* stop = nullptr);

// Where the first token of `text` starts (comments and white space passed over); nullopt when it
// holds none.
std::optional<std::size_t> first_token(std::string_view text);

// `rows` (whole lines) put on their own lines just before the table's closing brace, in the
// text's line ends, after the comma the last old row needs.
std::string insert_table_rows(std::string_view text, const LuaTable& table, std::string_view rows);

// The file's new text by its mode: the rows merged into `existing` (nullopt: a new file). nullopt
// for MergeMode::ClientTables, whose blocks merge_client_tables puts into their tables.
std::optional<std::string> merge_by_mode(const OutputFileSpec& spec, const ExistingText& existing,
                                         std::string_view rows);

// With merging on, the new text of a file whose rows belong to a client table (RowBlock::table):
// each block's rows inside its table, in the file's encoding; a CP949 file without the tables
// merged by the file's mode. nullopt: the ordinary merge applies (a new or blank file, a file
// without client tables in UTF-8, or a file whose rows name no client table).
Result<std::optional<std::string>> merge_client_tables(const OutputFileSpec& spec,
                                                       const std::filesystem::path& file, std::size_t rows);

// The same merge into `text`, the file's current bytes (not blank).
Result<std::optional<std::string>> merge_client_text(const OutputFileSpec& spec,
                                                     const std::filesystem::path& file,
                                                     const std::string& text, std::size_t rows);

}  // namespace tovik::output
