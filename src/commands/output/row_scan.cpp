#include "commands/output/row_scan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "commands/output/client_tables.hpp"
#include "commands/output/file_failures.hpp"
#include "lib/file_io.hpp"
#include "lib/text.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;

bool blank(std::string_view text) {
    return trim_white_space(text).empty();
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Past a byte order mark at the start of the text (read as white space), else `at`.
std::size_t past_mark(std::string_view text, std::size_t at) {
    return at == 0 && text.substr(0, 3) == kByteOrderMark ? 3 : at;
}

std::string_view unquoted(std::string_view value) {
    value = trim_white_space(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    if (std::size_t comment = value.find(" #"); comment != std::string_view::npos)
        value = trim_white_space(value.substr(0, comment));
    return value;
}

// "Id: 5" of a YAML mapping line (or of a flow mapping's piece) applied to the row.
// An item without an Id (item_packages.yml's "- Item: Box") is keyed by its first key's value.
void yaml_field(Row& row, std::string_view pair, bool& has_id) {
    std::size_t colon = pair.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view key = unquoted(pair.substr(0, colon));
    std::string_view value = unquoted(pair.substr(colon + 1));
    if (key == "Id" && !value.empty()) {
        row.key = lua_key_text(value);
        has_id = true;
    } else if (row.key.empty() && !has_id && !value.empty()) {
        row.key = std::string(value);
    }
    if (key == "AegisName") row.name = std::string(value);
}

// The items of a YAML list in any of the forms rAthena reads: block items with Id anywhere among
// their keys, or flow mappings ("- {Id: 1, AegisName: A}"). `item_indent`, the list's indent,
// goes from one window to the next. An item still open at the end of a window that is not the
// text's end is left for the next window: where it ends is not known yet.
// `stray`, when given, is set to the first item that stands at another indent than the list's
// outside an item (one the list's reading would pass over or take into another item).
// What the lines of one item so far say of the next: inside a block scalar ("Script: |") deeper
// lines are its text; after a key with a plain value a deeper line continues that value, and
// one that holds a key (a "Locations:" line deleted above "Head_Top: true") is no YAML.
struct YamlNesting {
    std::optional<std::size_t> block_at;   // the indent of the key whose block scalar is open
    std::optional<std::size_t> scalar_at;  // the indent of the last key with a plain value

    // False for a line rAthena's YAML reader refuses there.
    bool take(std::size_t indent, std::string_view rest) {
        if (block_at && indent > *block_at) return true;
        block_at.reset();
        if (rest.front() == '#') return true;
        if (scalar_at && indent > *scalar_at) {
            const bool holds_key = rest.find(": ") != std::string_view::npos || rest.back() == ':' ||
                                   rest.substr(0, 2) == "- " || rest == "-";
            if (holds_key) return false;
            return true;  // a plain value going on
        }
        scalar_at.reset();
        // A sequence entry's keys stand after its "- ".
        while (rest.substr(0, 2) == "- ") {
            const std::size_t past = rest.find_first_not_of(' ', 2);
            if (past == std::string_view::npos) return true;
            indent += past;
            rest.remove_prefix(past);
        }
        if (rest == "-") return true;
        const std::size_t colon = rest.find(": ");
        std::string_view value =
            colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 2);
        if (colon == std::string_view::npos && rest.back() != ':') return true;
        if (std::size_t comment = value.find(" #"); comment != std::string_view::npos)
            value = value.substr(0, comment);
        value = trim_white_space(value);
        if (value.empty() || value.front() == '{' || value.front() == '[') return true;
        if (value.front() == '|' || value.front() == '>')
            block_at = indent;
        else
            scalar_at = indent;
        return true;
    }
};

std::size_t yaml_window(std::string_view text, std::size_t from, bool at_end,
                        std::optional<std::size_t>& item_indent, std::vector<Row>& rows,
                        std::optional<std::size_t>* stray = nullptr) {
    std::size_t content_indent = 0;
    bool open = false, has_id = false;
    YamlNesting nesting;
    for (std::size_t at = past_mark(text, from); at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(at, end - at);
        const std::size_t indent = indent_of(line);
        std::string_view rest = trim_white_space(line);
        const bool starts_item = rest.substr(0, 2) == "- " || rest == "-";
        if (starts_item && (!item_indent || indent == *item_indent)) {
            item_indent = indent;
            rows.push_back({.begin = at, .end = end, .yaml = true});
            open = true;
            has_id = false;
            std::string_view body = trim_white_space(rest.substr(1));
            content_indent = indent + 2;
            if (!body.empty() && body.front() == '{') {
                body.remove_prefix(1);
                if (std::size_t close = body.rfind('}'); close != std::string_view::npos)
                    body = body.substr(0, close);
                for (std::size_t piece = 0; piece <= body.size();) {
                    std::size_t comma = body.find(',', piece);
                    if (comma == std::string_view::npos) comma = body.size();
                    yaml_field(rows.back(), body.substr(piece, comma - piece), has_id);
                    piece = comma + 1;
                }
            } else if (!body.empty()) {
                content_indent = static_cast<std::size_t>(body.data() - line.data());
                yaml_field(rows.back(), body, has_id);
            }
            nesting = {};
            if (!body.empty() && body.front() != '{') nesting.take(content_indent, body);
        } else if (open && (rest.empty() || indent > *item_indent)) {
            // A list under a scalar item ("- note" above the items) takes the items into it.
            if (starts_item && stray && !*stray && indent == content_indent) *stray = rows.back().begin;
            if (!rest.empty() && !nesting.take(indent, rest) && stray && !*stray) *stray = at;
            rows.back().end = end;
            if (indent == content_indent && !rest.empty()) yaml_field(rows.back(), rest, has_id);
        } else {
            if (starts_item && stray && !*stray) *stray = at;
            open = false;
        }
        at = end;
    }
    if (open && !at_end) {
        const std::size_t resume = rows.back().begin;
        rows.pop_back();
        return resume;
    }
    return text.size();
}

// The unique name of an rAthena NPC line ("prontera,150,150,4\tshop\tName::unique\t..."), or
// nullopt for a line of another shape (a script's body, a comment).
std::optional<std::string_view> npc_name(std::string_view line) {
    const std::size_t type = line.find('\t');
    if (type == std::string_view::npos) return std::nullopt;
    const std::size_t name = line.find('\t', type + 1);
    if (name == std::string_view::npos) return std::nullopt;
    const std::size_t end = line.find('\t', name + 1);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view full = line.substr(name + 1, end - name - 1);
    if (std::size_t unique = full.find("::"); unique != std::string_view::npos)
        full.remove_prefix(unique + 2);
    // rAthena keeps NPC_NAME_LENGTH bytes of it.
    return full.substr(0, 50);
}

// `in_comment`: the lines are inside a script's block comment ("/* ... */"), whose lines are no
// NPC's, from one window to the next.
void line_window(std::string_view text, std::size_t from, std::vector<Row>& rows, bool script,
                 bool& in_comment) {
    for (std::size_t at = past_mark(text, from); at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = trim_white_space(text.substr(at, end - at));
        if (script && (in_comment || line.substr(0, 2) == "/*")) {
            const std::size_t close = line.find("*/", in_comment ? 0 : 2);
            in_comment = close == std::string_view::npos;
            at = end;
            continue;
        }
        if (!line.empty() && line.substr(0, 2) != "//" && line.front() != '#') {
            std::optional<std::string_view> name = script ? npc_name(line) : std::nullopt;
            std::size_t word = line.find_first_of(" \t");
            rows.push_back({.begin = at,
                            .end = end,
                            .key = name ? std::string(*name) : lua_key_text(line.substr(0, word))});
        }
        at = end;
    }
}

// The value of "[k] = v" when it is a number.
std::optional<std::string> bracket_value(std::string_view field) {
    field
    = trim_white_space(field);
    while (!field.empty() && (field.back() == ',' || field.back() == ';')) field
    .remove_suffix(1);
    std::size_t close = field
    .find(']');
    if (field.empty() || field.front() != '[' || close == std::string_view::npos) return std::nullopt;
    std::string_view rest = trim_white_space(field.substr(close + 1));
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    // A table is no number: no copy of it.
    if (std::string_view value = trim_white_space(rest.substr(1)); !value.empty() && value.front() == '{')
        return std::nullopt;
    std::string value = lua_key_text(rest.substr(1));
    if (value.empty() || value.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
    return value;
}

void add_lua_rows(std::string_view text, std::vector<LuaField>& fields, std::vector<Row>& rows) {
    for (LuaField& field : fields) {
        Row row {
            .begin = field
            .begin, .end = field
            .end, .key = lua_key_text(field.key), .table_value = field
            .table_value, .named_value = field
            .named_value
        };
        if (field.number)
            row.number = lua_key_text(*field.number);
        else
            row.number = bracket_value(text.substr(field.begin, field.end - field.begin));
        rows.push_back(std::move(row));
    }
}

// Sets each row's past_blanks; the index of the first row where the window ends before it is
// known (rows.size() when all are).
std::size_t mark_past_blanks(std::string_view text, std::vector<Row>& rows, bool at_end) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::size_t next = rows[i].end;
        for (;;) {
            std::size_t line_end = text.find('\n', next);
            if (line_end == std::string_view::npos) {
                if (!at_end) return i;
                break;
            }
            if (!blank(text.substr(next, line_end - next))) break;
            next = line_end + 1;
        }
        rows[i].past_blanks = next;
    }
    return rows.size();
}

// The first row that is of another shape than the program's own (ScanOptions::strict): a Lua
// value without a key that starts with a name, a YAML item without a key.
std::optional<std::size_t> foreign_row(const std::vector<Row>& rows, RowShape shape) {
    for (const Row& row : rows)
        if ((shape == RowShape::YamlList && row.key.empty()) ||
            (shape == RowShape::LuaFields && row.named_value))
            return row.begin;
    return std::nullopt;
}

}  // namespace

NotRow not_row_at(std::string_view text, std::size_t at, std::uint64_t base, std::uint64_t lines_before) {
    at = std::min(at, text.size());
    NotRow out;
    out.at = base + at;
    out.line =
        lines_before + 1 + static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + at, '\n'));
    std::size_t begin = at;
    while (begin > 0 && text[begin - 1] != '\n') --begin;
    if (base == 0) begin = past_mark(text, begin);
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    // Only the start of a long line is shown, cut between two characters.
    auto cut = [](std::string_view bytes, std::size_t size) {
        if (bytes.size() <= size) return bytes;
        while (size > 0 && (static_cast<unsigned char>(bytes[size]) & 0xC0) == 0x80) --size;
        return bytes.substr(0, size);
    };
    std::string_view line = trim_white_space(cut(text.substr(begin, end - begin), 240));
    out.text = line.size() > 60 ? std::string(cut(line, 57)) + "..." : std::string(line);
    return out;
}

Result<NotRow> not_row_in_file(const files::Handle& in, const fs::path& file, std::uint64_t at) {
    std::uint64_t lines = 0, offset = 0, line_start = 0;
    std::string chunk(std::size_t{1} << 16, '\0');
    while (offset < at) {
        auto got = files::read_at(
            in, chunk.data(), static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), at - offset)),
            offset);
        if (!got) return read_failed(file, got.error().code);
        if (*got == 0) break;
        for (std::size_t i = 0; i < *got; ++i)
            if (chunk[i] == '\n') {
                ++lines;
                line_start = offset + i + 1;
            }
        offset += *got;
    }
    // The line itself, as far as it is shown.
    auto got = files::read_at(in, chunk.data(), 512, line_start);
    if (!got) return read_failed(file, got.error().code);
    return not_row_at(std::string_view(chunk.data(), *got), static_cast<std::size_t>(at - line_start),
                      line_start, lines);
}

std::optional<std::vector<Row>> rows_of(std::string_view text, RowShape shape, std::string_view table,
                                        NotRow* not_row) {
    std::vector<Row> rows;
    auto stop = [&](std::size_t at) -> std::optional<std::vector<Row>> {
        if (not_row) *not_row = not_row_at(text, at);
        return std::nullopt;
    };
    switch (shape) {
        case RowShape::None:
            return std::nullopt;
        case RowShape::LuaFields: {
            const bool in_table = !table.empty() && find_lua_table(text, table);
            std::size_t at = 0;
            std::optional<std::vector<LuaField>> fields = lua_fields(text, in_table ? table : "", &at);
            if (!fields) return stop(at);
            add_lua_rows(text, *fields, rows);
            // Inside a table a value may be any expression; the program's own bare rows have keys.
            if (std::optional<std::size_t> foreign = foreign_row(rows, shape);
                not_row && !in_table && foreign)
                return stop(*foreign);
            break;
        }
        case RowShape::YamlList: {
            std::optional<std::size_t> item_indent, stray;
            yaml_window(text, 0, true, item_indent, rows, not_row ? &stray : nullptr);
            std::optional<std::size_t> foreign = not_row ? foreign_row(rows, shape) : std::nullopt;
            if (stray || foreign)
                return stop(std::min(stray.value_or(text.size()), foreign.value_or(text.size())));
            break;
        }
        case RowShape::Lines:
        case RowShape::ScriptLines: {
            bool in_comment = false;
            line_window(text, 0, rows, shape == RowShape::ScriptLines, in_comment);
            break;
        }
    }
    mark_past_blanks(text, rows, true);
    return rows;
}

namespace {

// The rows of one window text[from, ...): what comes after the last of them is read again by the
// next window, from `resume`.
struct WindowRows {
    std::vector<Row> rows;
    std::size_t resume = 0;
    bool not_rows = false;
    std::size_t stop = 0;  // not_rows: where the piece that is no row starts
};

WindowRows window_rows(std::string_view text, std::size_t from, bool at_end, RowShape shape,
                       std::optional<std::size_t>& item_indent, bool& in_comment,
                       const ScanOptions& options) {
    WindowRows out;
    out.resume = text.size();
    switch (shape) {
        case RowShape::None:
            break;
        case RowShape::LuaFields: {
            LuaFieldScan scan = scan_lua_fields(text, from, text.size(), at_end);
            add_lua_rows(text, scan.fields, out.rows);
            out.resume = scan.resume;
            if (scan.status == LuaFieldScan::NotFields) {
                out.not_rows = true;
                out.stop = scan.stop;
            }
            break;
        }
        case RowShape::YamlList: {
            std::optional<std::size_t> stray;
            out.resume =
                yaml_window(text, from, at_end, item_indent, out.rows, options.strict ? &stray : nullptr);
            // An item left for the next window may hold the stray line: it is read again there.
            if (stray && *stray < out.resume) {
                out.not_rows = true;
                out.stop = *stray;
            }
            break;
        }
        case RowShape::Lines:
        case RowShape::ScriptLines:
            line_window(text, from, out.rows, shape == RowShape::ScriptLines, in_comment);
            break;
    }
    // A row whose following blank lines run past the window waits for the next one.
    if (std::size_t known = mark_past_blanks(text, out.rows, at_end); known < out.rows.size()) {
        out.resume = out.rows[known].begin;
        out.rows.resize(known);
    }
    if (options.strict)
        if (std::optional<std::size_t> foreign = foreign_row(out.rows, shape);
            foreign && (!out.not_rows || *foreign < out.stop)) {
            out.not_rows = true;
            out.stop = *foreign;
        }
    return out;
}

// Where the last code point of `bytes` starts when it may be cut short (within its last four
// bytes); bytes.size() when the last byte is ASCII.
std::size_t last_sequence_start(std::string_view bytes) {
    for (std::size_t back = 0; back < 4 && back < bytes.size(); ++back)
        if ((static_cast<unsigned char>(bytes[bytes.size() - 1 - back]) & 0xC0) != 0x80)
            return bytes.size() - 1 - back;
    return bytes.size();
}

// The buffer a file is read into, window by window.
struct ScanWindow {
    std::string buffer;
    std::size_t size = 0;     // the least the window holds
    std::uint64_t base = 0;   // the file's offset of buffer[0]
    std::size_t used = 0;     // bytes of the buffer read
    std::size_t start = 0;    // where the next window's rows start (one byte before it is kept)
    std::size_t checked = 0;  // the bytes checked as UTF-8
    std::size_t bounded = 0;  // the lines before this offset are checked against max_row
    bool ended = false;
};

Result<void> read_more(ScanWindow& w, const files::Handle& in, const fs::path& file,
                       const ScanOptions& options, FileScan& scan) {
    if (w.buffer.size() - w.used < w.size / 2 + 1)
        w.buffer.resize(std::max(w.buffer.size() * 2, w.used + w.size + 1));
    auto got = files::read(in, w.buffer.data() + w.used, w.buffer.size() - w.used);
    if (!got) return read_failed(file, got.error().code);
    w.ended = *got == 0;
    w.used += *got;
    // Checked up to the last code point start: a sequence cut between two reads reads whole.
    const std::size_t cut = w.ended ? w.used : last_sequence_start(std::string_view(w.buffer.data(), w.used));
    std::string_view fresh(w.buffer.data() + w.checked, cut - w.checked);
    if (options.utf8 && !is_valid_utf8(fresh)) scan.not_utf8 = true;
    if (w.base == 0 && w.checked == 0) fresh.remove_prefix(past_mark(fresh, 0));
    if (scan.blank && !blank(fresh)) scan.blank = false;
    w.checked = cut;
    return {};
}

// Where the first line of text[from, end of text) starts that is longer than `max_row`.
std::optional<std::size_t> long_line(std::string_view text, std::size_t from, std::size_t max_row) {
    for (std::size_t at = from; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (end - at > max_row) return at;
        at = end + 1;
    }
    return std::nullopt;
}

// The name of the table of `tables` whose field ("NAME = {") `text` starts with, comments and
// white space aside.
std::optional<std::string> opening_table(std::string_view text, const std::vector<std::string>& tables) {
    const std::optional<std::size_t> at = first_token(text);
    if (!at) return std::nullopt;
    for (const std::string& table : tables) {
        std::string_view rest = text.substr(*at);
        if (rest.substr(0, table.size()) != table) continue;
        rest = trim_white_space(rest.substr(table.size()));
        if (rest.substr(0, 1) == "=" && trim_white_space(rest.substr(1)).substr(0, 1) == "{") return table;
    }
    return std::nullopt;
}

// Visits the window's rows, noting whether only blanks stand between them; false, `scan.table`
// set, at a row whose value is a table of `tables` (the file is then read whole).
bool visit_rows(const WindowRows& rows, std::string_view text, std::size_t start, std::uint64_t base,
                const std::vector<std::string>& tables, const RowVisitor& visit, FileScan& scan) {
    std::size_t gap = start;
    for (const Row& row : rows.rows) {
        if (row.table_value && std::find(tables.begin(), tables.end(), row.key) != tables.end()) {
            scan.table = row.key;
            return false;
        }
        if (scan.gaps_blank && !blank(text.substr(gap, row.begin - gap))) scan.gaps_blank = false;
        gap = row.end;
        visit(row, text, base);
    }
    if (scan.gaps_blank && rows.resume > gap && !blank(text.substr(gap, rows.resume - gap)))
        scan.gaps_blank = false;
    return true;
}

}  // namespace

Result<FileScan> scan_file_rows(const files::Handle& in, const fs::path& file, RowShape shape,
                                const ScanOptions& options, const RowVisitor& visit) {
    FileScan scan;
    ScanWindow w;
    w.size = std::max<std::size_t>(options.window, 1);
    w.buffer.assign(w.size + 1, '\0');
    std::optional<std::size_t> item_indent;
    bool in_comment = false;
    auto stop_at = [&](std::size_t at) { scan.not_row.at = w.base + at; };
    // A window grows to hold one row, never past the longest row allowed; a client's table that
    // is longer (400,000 rows of accessoryid.txt) is read whole instead.
    auto grow = [&]() -> bool {
        if (w.used - w.start > options.max_row) {
            if (std::optional<std::string> table = opening_table(
                    std::string_view(w.buffer.data() + w.start, w.used - w.start), options.tables)) {
                scan.table = std::move(*table);
                return false;
            }
            scan.too_long = true;
            stop_at(w.start);
            return false;
        }
        w.size = std::min(w.size * 2, options.max_row + 1);
        return true;
    };
    for (;;) {
        while (!w.ended && !scan.not_utf8 && w.used - w.start < w.size)
            if (Result<void> got = read_more(w, in, file, options, scan); !got) return got.take_error();
        if (scan.not_utf8) return scan;
        if (scan.not_rows) {
            // Read on only to check the rest of the bytes.
            if (w.ended) return scan;
            std::memmove(w.buffer.data(), w.buffer.data() + w.checked, w.used - w.checked);
            w.used -= w.checked;
            w.checked = w.start = 0;
            continue;
        }
        std::string_view text(w.buffer.data(), w.used);
        std::size_t cut = w.used;
        if (!w.ended) {
            const std::size_t line_end = text.rfind('\n');
            if (line_end == std::string_view::npos || line_end < w.start) {
                if (!grow()) return scan;  // one line longer than the window
                continue;
            }
            cut = line_end + 1;
        }
        const bool at_end = w.ended && cut == w.used;
        text = text.substr(0, cut);
        // Every line is bounded, whatever the window holds.
        if (std::optional<std::size_t> at = long_line(text, std::max(w.bounded, w.start), options.max_row)) {
            scan.too_long = true;
            stop_at(*at);
            return scan;
        }
        w.bounded = cut;
        WindowRows rows = window_rows(text, w.start, at_end, shape, item_indent, in_comment, options);
        if (rows.not_rows) {
            // The rows before it are read still: what they are tells whether one wraps others.
            for (const Row& row : rows.rows)
                if (row.end <= rows.stop) visit(row, text, w.base);
            scan.not_rows = true;
            stop_at(rows.stop);
            continue;
        }
        if (!visit_rows(rows, text, w.start, w.base, options.tables, visit, scan)) return scan;
        if (at_end) return scan;
        if (rows.resume <= w.start) {
            if (!grow()) return scan;  // one row longer than the window
            continue;
        }
        // Keep the byte before the next window: a field's start reads its line's start there.
        const std::size_t drop = rows.resume - 1;
        std::memmove(w.buffer.data(), w.buffer.data() + drop, w.used - drop);
        w.base += drop;
        w.used -= drop;
        w.checked -= drop;
        w.bounded -= drop;
        w.start = 1;
    }
}

}  // namespace tovik::output
