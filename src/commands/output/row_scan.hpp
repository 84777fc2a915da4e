// Rows of a file found by their shape (RowShape): read from a whole text, or from a file through
// windows of a few MiB, so that a long file never sits whole in memory. Rows are line-bounded: a
// window ends at a line end, and a row still open there is read again by the next window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/output/row_meaning.hpp"
#include "commands/output/run_description.hpp"
#include "lib/result.hpp"
#include "platform/files.hpp"

namespace tovik::output {

// One row of a text: its bytes are text[begin, end).
struct Row {
    std::size_t begin = 0, end = 0;
    std::string key = {};                    // as the reader compares it
    std::optional<std::string> number = {};  // the value of "NAME = v" when it is a number, as compared
    std::string name = {};                   // a YAML item's AegisName, as written
    bool yaml = false;                       // a YAML item, named by its Id and AegisName
    bool table_value = false;                // a Lua field "NAME = { ... }"
    std::size_t past_blanks = 0;             // past the blank lines after it (a dropped row takes them)
    std::size_t block = 0;                   // the file's block whose table it stands in
    bool named_value = false;                // a Lua value without a key that starts with a name
};

// Where a text stops being a list of rows of its shape: the byte, its line (from 1) and that line.
struct NotRow {
    std::uint64_t at = 0;
    std::uint64_t line = 0;
    std::string text = {};
};

// The line (from 1) of byte `at` of `text`, and that line; `lines_before`: the lines before text.
NotRow not_row_at(std::string_view text, std::size_t at, std::uint64_t base = 0,
                  std::uint64_t lines_before = 0);

// The same for byte `at` of the file `in`, read again up to there. Read errors name `file`.
Result<NotRow> not_row_in_file(const files::Handle& in, const std::filesystem::path& file, std::uint64_t at);

// The rows of a whole text; nullopt when it is not a list of rows of that shape. `table`: the
// fields of that Lua table when the text holds it. With `not_row` the reading is strict (see
// ScanOptions::strict) and says there where the text stops being rows.
std::optional<std::vector<Row>> rows_of(std::string_view text, RowShape shape, std::string_view table,
                                        NotRow* not_row = nullptr);

// What reading a whole file found besides its rows.
struct FileScan {
    bool blank = true;       // the file holds only white space
    bool not_utf8 = false;   // reading stopped: the bytes are not UTF-8
    bool not_rows = false;   // not a list of rows of the shape: it has none
    bool too_long = false;   // reading stopped at a row longer than ScanOptions::max_row
    NotRow not_row = {};     // where either stopped the reading: its `at` (not_row_in_file tells the rest)
    bool gaps_blank = true;  // only white space stands outside its rows
    // Reading stopped at a field "NAME = { ... }" of one of these names (a client's table).
    std::string table;
};

// Each row with the window it stands in: row offsets are into `window`, whose first byte is the
// file's byte `base`.
using RowVisitor = std::function<void(const Row& row, std::string_view window, std::uint64_t base)>;

struct ScanOptions {
    std::size_t window = std::size_t{4} << 20;
    // For bare Lua fields: the names of client tables that stop the reading.
    std::vector<std::string> tables = {};
    // Bytes that are not UTF-8 stop the reading (else they are read as they are).
    bool utf8 = true;
    // The rows are the program's own, so that rows of another shape make the text no list of
    // rows: a Lua value without a key that starts with a name (a call such as "print(x)"), a YAML
    // item without a key or at another indent than the list's. Else they are read as rows, or
    // passed over.
    bool strict = false;
    // A row (or line) longer than this stops the reading: a window never grows past it.
    std::size_t max_row = std::size_t{16} << 20;
};

// Reads the file `in` (at its start) in windows of at least `options.window` bytes (more when one
// row is longer) and hands every row to `visit`, in order. Read errors name `file`.
Result<FileScan> scan_file_rows(const files::Handle& in, const std::filesystem::path& file, RowShape shape,
                                const ScanOptions& options, const RowVisitor& visit);

}  // namespace tovik::output
