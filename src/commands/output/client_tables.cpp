#include "commands/output/client_tables.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/output/output.hpp"
#include "commands/output/table_rows.hpp"
#include "lib/euc_kr.hpp"
#include "lib/file_io.hpp"
#include "lib/text.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNeitherEncoding =
    "{} is neither UTF-8 nor CP949 text; convert it to UTF-8 or turn off merging";
constexpr std::string_view kRowNotEncodable =
    "{}: the new row \"{}\" holds a character that this file's encoding (CP949) cannot hold; nothing was "
    "changed";
constexpr std::string_view kTableMissing =
    "{}: the file holds the table \"{}\" but not \"{}\", so the new rows have no place; nothing was changed";
constexpr std::string_view kTerminatorRow = "{ 0, 0, 0, 0 }";

bool is_name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9');
}

// The level of a long bracket "[", "="..., "[" at `at` (-1 when there is none there).
int long_bracket_level(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '[') return -1;
    std::size_t i = at + 1;
    while (i < text.size() && text[i] == '=') ++i;
    if (i < text.size() && text[i] == '[') return static_cast<int>(i - at - 1);
    return -1;
}

// Just past the "]", "="..., "]" that closes a long bracket of `level` opened at `at`.
std::size_t long_bracket_end(std::string_view text, std::size_t at, int level) {
    std::string close = "]" + std::string(static_cast<std::size_t>(level), '=') + "]";
    std::size_t found = text.find(close, at + static_cast<std::size_t>(level) + 2);
    return found == std::string_view::npos ? std::string_view::npos : found + close.size();
}

// Just past the quoted string opened at `at`, or npos when it is not closed on its line.
// Item descriptions make most of a client table's bytes, so the plain bytes between escapes are
// passed at once rather than one at a time.
std::size_t quoted_end(std::string_view text, std::size_t at) {
    const char quote = text[at];
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* from = begin + at + 1;
    const char* closing = nullptr;  // the first quote at or past `from`; `end` when there is none
    while (from < end) {
        // Looked for again only when an escape passed it: a string of many escapes stays linear.
        if (!closing || closing < from) {
            closing =
                static_cast<const char*>(std::memchr(from, quote, static_cast<std::size_t>(end - from)));
            if (!closing) closing = end;
        }
        const auto* escape =
            static_cast<const char*>(std::memchr(from, '\\', static_cast<std::size_t>(closing - from)));
        const char* const plain_end = escape ? escape : closing;
        if (std::memchr(from, '\n', static_cast<std::size_t>(plain_end - from)))
            return std::string_view::npos;
        if (!escape)
            return closing == end ? std::string_view::npos : static_cast<std::size_t>(closing - begin) + 1;
        if (end - escape < 2) return std::string_view::npos;
        from = escape + 2;  // the escaped byte is passed, whatever it is
    }
    return std::string_view::npos;
}

struct Token {
    std::size_t begin = 0;
    std::size_t end = 0;
    char kind = 0;  // 'a' a name, '0' a number, '"' a string, '=' an assignment, else the character
};

// The next token at or after `at`, comments and white space skipped; nullopt at the end of the
// text or at a string or comment that is never closed.
std::optional<Token> next_token(std::string_view text, std::size_t at) {
    std::size_t i = at;
    // A byte order mark at the start of the text is white space.
    if (i == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    for (;;) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n' ||
                                   text[i] == '\f' || text[i] == '\v'))
            ++i;
        if (i + 1 >= text.size() || text[i] != '-' || text[i + 1] != '-') break;
        if (int level = long_bracket_level(text, i + 2); level >= 0) {
            i = long_bracket_end(text, i + 2, level);
            if (i == std::string_view::npos) return std::nullopt;
        } else {
            i = text.find('\n', i);
            if (i == std::string_view::npos) return std::nullopt;
        }
    }
    if (i >= text.size()) return std::nullopt;
    const char c = text[i];
    std::size_t end = i + 1;
    char kind = c;
    if (is_name_start(c)) {
        while (end < text.size() && is_name_char(text[end])) ++end;
        kind = 'a';
    } else if (c >= '0' && c <= '9') {
        while (end < text.size() &&
               (is_name_char(text[end]) || text[end] == '.' ||
                ((text[end] == '+' || text[end] == '-') && (text[end - 1] == 'e' || text[end - 1] == 'E'))))
            ++end;
        kind = '0';
    } else if (c == '"' || c == '\'') {
        end = quoted_end(text, i);
        kind = '"';
    } else if (int level = long_bracket_level(text, i); level >= 0) {
        end = long_bracket_end(text, i, level);
        kind = '"';
    } else if ((c == '=' || c == '~' || c == '<' || c == '>') && end < text.size() && text[end] == '=') {
        ++end;
        kind = 'o';  // a comparison
    }
    if (end == std::string_view::npos) return std::nullopt;
    return Token{i, end, kind};
}

std::string_view line_break_of(std::string_view text) {
    std::size_t first = text.find('\n');
    return first != std::string_view::npos && first > 0 && text[first - 1] == '\r' ? "\r\n" : "\n";
}

// `rows` (whole lines, "\n" ends) put before `at` in the text's line ends: at the start of its
// line when only blanks (after `floor`) stand before it there, else after a line break of their own.
std::string insert_lines(std::string_view text, std::size_t at, std::string_view rows, std::size_t floor) {
    const std::string_view line_break = line_break_of(text);
    std::string lines = line_break == "\n" ? std::string(rows) : replace_all(rows, "\n", line_break);
    std::size_t line_start = at;
    while (line_start > floor && (text[line_start - 1] == ' ' || text[line_start - 1] == '\t')) --line_start;
    if (line_start == 0 || text[line_start - 1] == '\n')
        at = line_start;
    else
        lines.insert(0, line_break);
    std::string out;
    out.reserve(text.size() + lines.size() + 1);
    out += text.substr(0, at);
    out += lines;
    out += text.substr(at);
    return out;
}

}  // namespace

std::optional<TextEncoding> client_text_encoding(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return TextEncoding::Utf8;
    // CP949 exactly when its reading writes back to the same bytes.
    if (encode_euc_kr(euc_kr_to_utf8(bytes)) == bytes) return TextEncoding::Cp949;
    return std::nullopt;
}

Result<std::string> encode_rows(std::string_view rows, TextEncoding encoding, const fs::path& file) {
    if (encoding == TextEncoding::Utf8) return std::string(rows);
    std::string encoded;
    for (std::size_t at = 0; at < rows.size();) {
        std::size_t end = rows.find('\n', at);
        end = end == std::string_view::npos ? rows.size() : end + 1;
        std::string_view line = rows.substr(at, end - at);
        std::string bytes = encode_euc_kr(line);
        // The encoder writes "&#N;" for what it cannot hold: such a line does not read back.
        if (euc_kr_to_utf8(bytes) != line)
            return make_error(fill_text(kRowNotEncodable, {path_text(file), trim_white_space(line)}));
        encoded += bytes;
        at = end;
    }
    return encoded;
}

std::optional<LuaTable> find_lua_table(std::string_view text, std::string_view name) {
    std::optional<LuaTable> found;
    int depth = 0;
    bool inside_named = false;  // within a top-level table assigned to `name`
    LuaTable current;
    std::vector<Token> recent;  // the last four top-level tokens
    for (std::optional<Token> token = next_token(text, 0); token; token = next_token(text, token->end)) {
        if (depth == 0) {
            recent.push_back(*token);
            if (recent.size() > 4) recent.erase(recent.begin());
        }
        if (token->kind == '{') {
            // "name = {", the name not a field of another table ("a.name", "a:name").
            const std::size_t n = recent.size();
            if (depth == 0 && n >= 3 && recent[n - 2].kind == '=' && recent[n - 3].kind == 'a' &&
                text.substr(recent[n - 3].begin, recent[n - 3].end - recent[n - 3].begin) == name &&
                (n < 4 || (recent[0].kind != '.' && recent[0].kind != ':')))
                inside_named = true;
            if (depth == 0 && inside_named) current.open = token->end;
            ++depth;
        } else if (token->kind == '}') {
            if (depth == 0) return found;  // not Lua: leave the text alone
            if (--depth == 0 && inside_named) {
                current.close = token->begin;
                found = current;
                inside_named = false;
                continue;
            }
        }
        if (inside_named) {
            current.last_end = token->end;
            current.needs_comma = token->kind != '{' && token->kind != ',' && token->kind != ';';
        }
    }
    return found;
}

namespace {

bool is_blank_char(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Words that begin a statement: a text holding one is code, not a list of fields.
bool is_statement_word(std::string_view word) {
    static constexpr std::string_view kWords[] = {"function", "local",  "return", "if",  "for",
                                                  "while",    "repeat", "do",     "end", "break"};
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

}  // namespace

namespace {

// Just past the bracket that closes the one whose inside starts at `at` (braces, brackets and
// parentheses counted alike, as the field reader counts them), or npos when the text ends first
// or a string or comment there is never closed. Only what can hide or hold a bracket is read:
// strings, comments, long brackets and numbers (whose exponent may hold a "-").
std::size_t nested_end(std::string_view text, std::size_t at) {
    int depth = 1;
    std::size_t i = at;
    const std::size_t size = text.size();
    while (i < size) {
        const char c = text[i];
        switch (c) {
            case '{':
            case '(':
                ++depth;
                ++i;
                break;
            case '}':
            case ')':
            case ']':
                ++i;
                if (--depth == 0) return i;
                break;
            case '[':
                if (int level = long_bracket_level(text, i); level >= 0) {
                    i = long_bracket_end(text, i, level);
                    if (i == std::string_view::npos) return i;
                } else {
                    ++depth;
                    ++i;
                }
                break;
            case '"':
            case '\'':
                i = quoted_end(text, i);
                if (i == std::string_view::npos) return i;
                break;
            case '-':
                if (i + 1 < size && text[i + 1] == '-') {
                    if (int level = long_bracket_level(text, i + 2); level >= 0) {
                        i = long_bracket_end(text, i + 2, level);
                    } else {
                        i = text.find('\n', i);
                    }
                    if (i == std::string_view::npos) return i;
                } else {
                    ++i;
                }
                break;
            default:
                if (c >= '0' && c <= '9') {
                    ++i;
                    while (i < size && (is_name_char(text[i]) || text[i] == '.' ||
                                        ((text[i] == '+' || text[i] == '-') &&
                                         (text[i - 1] == 'e' || text[i - 1] == 'E'))))
                        ++i;
                } else if (is_name_start(c)) {
                    ++i;
                    while (i < size && is_name_char(text[i])) ++i;
                } else {
                    ++i;
                }
        }
    }
    return std::string_view::npos;
}

// The field that `tokens` (at least one) make, ending at `end`: from its line's start when only
// blanks come before it there, to past the line's end when only blanks follow. nullopt: a
// statement, not a field.
std::optional<LuaField> field_of(std::string_view text, const std::vector<Token>& tokens, std::size_t end,
                                 std::size_t from, std::size_t to) {
    auto word = [&](const Token& t) { return text.substr(t.begin, t.end - t.begin); };
    const Token& first = tokens.front();
    LuaField entry;
    entry.begin = first.begin;
    std::size_t line = first.begin;
    while (line > from && is_blank_char(text[line - 1])) --line;
    if (line == 0 || text[line - 1] == '\n' || (line == 3 && text.substr(0, 3) == "\xEF\xBB\xBF"))
        entry.begin = line;
    entry.end = end;
    std::size_t after = end;
    while (after < to && is_blank_char(text[after])) ++after;
    if (after < to && text[after] == '\n') entry.end = after + 1;
    if (first.kind == 'a' && tokens.size() >= 2 && tokens[1].kind == '=') {
        if (is_statement_word(word(first))) return std::nullopt;
        entry.key = std::string(word(first));
        if (tokens.size() == 3 && tokens[2].kind == '0') entry.number = std::string(word(tokens[2]));
        entry.table_value = tokens.size() >= 3 && tokens[2].kind == '{';
    } else if (first.kind == '[' && tokens.size() >= 3) {
        std::size_t close = 1;
        int inner = 0;
        for (; close < tokens.size(); ++close) {
            if (tokens[close].kind == '[') ++inner;
            if (tokens[close].kind == ']' && inner-- == 0) break;
        }
        if (close == tokens.size()) return std::nullopt;
        entry.key = std::string(trim_white_space(text.substr(first.end, tokens[close].begin - first.end)));
    } else if (first.kind == '{' && tokens.size() >= 2) {
        entry.key = std::string(word(tokens[1]));
    } else if (first.kind == 'a' && is_statement_word(word(first))) {
        return std::nullopt;
    } else {
        entry.key = std::string(word(first));
        entry.named_value = first.kind == 'a';
    }
    return entry;
}

}  // namespace

LuaFieldScan scan_lua_fields(std::string_view text, std::size_t from, std::size_t to, bool whole) {
    LuaFieldScan scan;
    scan.resume = from;
    std::vector<Token> tokens;  // of the field being read
    tokens.reserve(8);          // a row's field has a handful
    int depth = 0;
    auto close_field = [&](std::size_t end) -> bool {
        if (tokens.empty()) return true;
        std::optional<LuaField> entry = field_of(text, tokens, end, from, to);
        if (!entry) return false;
        scan.fields.push_back(std::move(*entry));
        scan.resume = scan.fields.back().end;
        tokens.clear();
        return true;
    };
    auto not_fields = [&](std::size_t at) {
        scan.status = LuaFieldScan::NotFields;
        scan.stop = tokens.empty() ? at : tokens.front().begin;
        return scan;
    };
    std::optional<Token> token = next_token(text, from);
    for (; token && token->begin < to; token = next_token(text, token->end)) {
        const char kind = token->kind;
        if (depth == 0 && (kind == ',' || kind == ';')) {
            if (!close_field(token->end)) return not_fields(token->begin);
            continue;
        }
        if (kind == '}' || kind == ')' || kind == ']') {
            if (depth == 0) return not_fields(token->begin);
            --depth;
        }
        tokens.push_back(*token);
        if (kind == '{' && tokens.size() > 1) {
            // The inside of a value's table: only its closing bracket matters here.
            const std::size_t close = nested_end(text, token->end);
            if (close == std::string_view::npos || close > to) {
                token.reset();
                ++depth;
                break;
            }
            tokens.push_back(Token{close - 1, close, text[close - 1]});
            token->end = close;
            continue;
        }
        if (kind == '{' || kind == '(' || kind == '[') ++depth;
    }
    // The text ended inside a field: in a window of a longer text the rest comes later.
    if (!whole) {
        scan.status = LuaFieldScan::More;
        return scan;
    }
    if (depth != 0) return not_fields(to);
    if (!tokens.empty() && !close_field(tokens.back().end)) return not_fields(to);
    scan.resume = to;
    return scan;
}

std::optional<std::size_t> first_token(std::string_view text) {
    std::optional<Token> token = next_token(text, 0);
    if (!token) return std::nullopt;
    return token->begin;
}

std::optional<std::vector<LuaField>> lua_fields(std::string_view text, std::string_view table,
                                                std::size_t* stop) {
    std::size_t from = 0, to = text.size();
    if (!table.empty()) {
        std::optional<LuaTable> found = find_lua_table(text, table);
        if (!found) return std::nullopt;
        from = found->open;
        to = found->close;
    }
    LuaFieldScan scan = scan_lua_fields(text, from, to, true);
    if (scan.status == LuaFieldScan::NotFields) {
        if (stop) *stop = scan.stop;
        return std::nullopt;
    }
    return std::move(scan.fields);
}

std::string insert_table_rows(std::string_view text, const LuaTable& table, std::string_view rows) {
    if (rows.empty()) return std::string(text);
    std::string out = insert_lines(text, table.close, rows, table.last_end);
    if (table.needs_comma) out.insert(table.last_end, 1, ',');
    return out;
}

std::optional<std::string> merge_by_mode(const OutputFileSpec& spec, const ExistingText& existing,
                                         std::string_view rows) {
    switch (spec.mode) {
        case MergeMode::AppendRows:
            return append_rows(existing, spec.opening, rows);
        case MergeMode::BraceTable:
            return merge_table_rows(existing, spec.opening, rows, spec.cut);
        case MergeMode::TerminatorRow:
            return insert_before_terminator_row(existing, rows);
        case MergeMode::ClientTables:
            break;
    }
    return std::nullopt;
}

Result<std::optional<std::string>> merge_client_tables(const OutputFileSpec& spec, const fs::path& file,
                                                       std::size_t rows) {
    const bool has_tables = std::any_of(spec.blocks.begin(), spec.blocks.end(),
                                        [](const RowBlock& block) { return !block.table.empty(); });
    if (!has_tables) return std::optional<std::string>();
    Result<ExistingText> existing = read_existing_bytes(file);
    if (!existing) return existing.take_error();
    if (!*existing) return std::optional<std::string>();
    return merge_client_text(spec, file, **existing, rows);
}

Result<std::optional<std::string>> merge_client_text(const OutputFileSpec& spec, const fs::path& file,
                                                     const std::string& text, std::size_t rows) {
    std::optional<TextEncoding> encoding = client_text_encoding(text);
    if (!encoding) return make_error(fill_text(kNeitherEncoding, {path_text(file)}));

    struct Placed {
        std::string rows;
        std::optional<LuaTable> table;
        std::string_view name;
    };
    std::vector<Placed> placed;
    for (const RowBlock& block : spec.blocks) {
        std::string written;
        for (std::size_t n = 0; n < rows; ++n) block.row(n, written);
        Result<std::string> encoded = encode_rows(written, *encoding, file);
        if (!encoded) return encoded.take_error();
        std::optional<LuaTable> table =
            block.table.empty() ? std::nullopt : find_lua_table(text, block.table);
        placed.push_back({std::move(*encoded), table, block.table});
    }
    std::string all;
    for (const Placed& p : placed) all += p.rows;
    // The transparent list ends at its terminator row: the rows go on lines of their own before it.
    if (std::size_t p = text.rfind(kTerminatorRow);
        spec.mode == MergeMode::TerminatorRow && p != std::string::npos)
        return std::optional<std::string>(all.empty() ? text : insert_lines(text, p, all, 0));
    const auto found = std::find_if(placed.begin(), placed.end(), [](const Placed& p) { return p.table; });
    const auto missing = std::find_if(placed.begin(), placed.end(), [](const Placed& p) { return !p.table; });
    if (found != placed.end() && missing != placed.end())
        return make_error(fill_text(kTableMissing, {path_text(file), found->name, missing->name}));
    if (found == placed.end()) {
        // No client table to go into: a UTF-8 file merges as every other file does.
        if (*encoding == TextEncoding::Utf8) return std::optional<std::string>();
        return merge_by_mode(spec, text, all);
    }
    // From the end of the text backwards, so each insertion leaves the earlier offsets as they are.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.table->close > b.table->close; });
    std::string merged = text;
    for (const Placed& p : placed) merged = insert_table_rows(merged, *p.table, p.rows);
    return std::optional<std::string>(std::move(merged));
}

}  // namespace tovik::output
