/*
 * Puts text into forms that Lua and YAML can hold, and refuses names and id ranges that cannot be
 * written. The character tests at the top feed two deciders: is_lua_identifier for names, and
 * plain_reads_back, which picks between bare text and double_quoted for both YAML scalar
 * functions. The append functions add to the end of the caller's buffer and leave what it holds
 * alone. Nothing is remembered between calls, so their order matters only for the text being
 * built.
 */
#include "commands/generate/escape.hpp"

#include <array>
#include <cstdio>

#include "lib/text.hpp"

namespace tovik::generate {
namespace {

constexpr std::array<std::string_view, 21> kLuaReservedWords = {
    "and",   "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "if",   "in",
    "local", "nil",   "not", "or",   "repeat", "return", "then",  "true", "until",    "while"};

constexpr std::string_view kNotLuaIdentifier = "{} row {}: \"{}\" is not a Lua identifier";
constexpr std::string_view kIdRangePassesLimit = "{} from {} for {} rows pass 4294967295";

// Plain ASCII ranges, so the answer does not change with the locale, and a byte of 0x80 or above,
// as in UTF-8 letters, is not part of a name.
bool is_name_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9');
}

// Characters that start a YAML indicator wherever they stand first.
constexpr std::string_view kAlwaysIndicators = ",[]{}#&*!|>'\"%@`";

bool is_always_indicator(char c) {
    return kAlwaysIndicators.find(c) != std::string_view::npos;
}

bool is_yaml_space(char c) {
    return c == ' ' || c == '\t';
}

// Plain scalars a YAML reader takes for null rather than for the text.
constexpr std::array<std::string_view, 4> kNullWords = {"null", "Null", "NULL", "~"};

bool plain_reads_back(std::string_view text) {
    if (text.empty()) return true;
    // The null words have at most 4 characters, so the size and first character spare other text
    // the comparisons: "Nullify" is passed over by its size.
    if (text.size() <= 4 && (text[0] == 'n' || text[0] == 'N' || text[0] == '~'))
        for (std::string_view word : kNullWords)
            if (text == word) return false;
    // A reader strips white space at the ends of a plain scalar, so the text would come back
    // shorter. front() and back() need the empty text to have left already.
    if (is_yaml_space(text.front()) || is_yaml_space(text.back())) return false;
    char first = text.front();
    if (is_always_indicator(first)) return false;
    // "-", "?" and ":" start an indicator only when a space or the end follows.
    if ((first == '-' || first == '?' || first == ':') && (text.size() == 1 || is_yaml_space(text[1])))
        return false;
    if (text.back() == ':') return false;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r' || (c < 0x20 && c != '\t') || c == 0x7F) return false;
        // A colon before white space splits key from value: "a: b" must be quoted, while "a:b" may
        // stay bare.
        if (c == ':' && i + 1 < text.size() && is_yaml_space(text[i + 1])) return false;
        // After white space, # opens a comment: "a #1" would lose its end, "a#1" keeps it.
        if (c == '#' && i > 0 && is_yaml_space(text[i - 1])) return false;
    }
    return true;
}

std::string double_quoted(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    // Five places hold the backslash, the x, two digits and the closing null: byte
                    // 0x01 becomes \x01.
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    out += hex;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace

void append_lua_escaped(std::string& out, std::string_view text) {
    // The client's tables are mostly description text: a byte that needs no escape is told by one
    // look-up, and those bytes are appended a run at a time. Each escape is a backslash and this.
    static constexpr std::array<char, 256> kEscaped = [] {
        std::array<char, 256> escaped{};
        escaped['\\'] = '\\';
        escaped['"'] = '"';
        escaped['\n'] = 'n';
        escaped['\r'] = 'r';
        return escaped;
    }();
    // Start of the run not yet copied. For a"b the quote at index 1 copies a, adds the escape and
    // moves this to 2; the last append then copies b. When the final byte is escaped this equals
    // the size, and that append adds nothing.
    size_t plain_from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char escaped = kEscaped[static_cast<unsigned char>(text[i])];
        if (escaped == 0) continue;
        out.append(text, plain_from, i - plain_from);
        out += '\\';
        out += escaped;
        plain_from = i + 1;
    }
    out.append(text, plain_from);
}

std::string escape_lua_string(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    append_lua_escaped(out, text);
    return out;
}

bool is_lua_identifier(std::string_view text) {
    if (text.empty() || !is_name_start(text[0])) return false;
    for (char c : text)
        if (!is_name_char(c)) return false;
    for (std::string_view word : kLuaReservedWords)
        if (text == word) return false;
    return true;
}

bool continues_lua_identifier(std::string_view text) {
    for (char c : text)
        if (!is_name_char(c)) return false;
    return true;
}

Result<void> check_lua_identifier(std::string_view identifier, std::string_view row_kind,
                                  std::size_t row_index) {
    if (is_lua_identifier(identifier)) return {};
    return make_error(fill_text(kNotLuaIdentifier, {row_kind, std::to_string(row_index + 1), identifier}));
}

Result<void> check_id_range(std::string_view what, std::uint32_t start, std::size_t count) {
    // The last id is start + count - 1, summed in 64 bits so that it does not wrap at 32:
    // 4294967290 with 6 rows ends on 4294967295 and passes, with 7 it fails. Zero rows are tested
    // first, as count - 1 would wrap.
    if (count == 0 || std::uint64_t{start} + (count - 1) <= std::uint64_t{0xFFFFFFFF}) return {};
    return make_error(fill_text(kIdRangePassesLimit, {what, std::to_string(start), std::to_string(count)}));
}

std::string yaml_scalar(std::string_view text) {
    if (plain_reads_back(text)) return std::string(text);
    return double_quoted(text);
}

void append_yaml_value(std::string& out, std::string_view text) {
    if (text.empty())
        out += "\"\"";
    else if (plain_reads_back(text))
        out += text;
    else
        out += double_quoted(text);
}

void append_yaml_literal_block(std::string& out, std::string_view indent, std::string_view key,
                               std::span<const std::string_view> lines) {
    // The first non-empty line decides, since a reader takes the block's indentation from it: {"",
    // " x"} needs the indicator, {"x", " y"} does not.
    bool needs_indicator = false;
    for (std::string_view line : lines) {
        if (!line.empty() && is_yaml_space(line.front())) {
            needs_indicator = true;
            break;
        }
        if (!line.empty()) break;
    }
    out += indent;
    out += key;
    out += needs_indicator ? ": |2\n" : ": |\n";
    for (std::string_view line : lines) {
        out += indent;
        out += "  ";
        out += line;
        out += '\n';
    }
}

void append_yaml_literal_block(std::string& out, std::string_view indent, std::string_view key,
                               const std::vector<std::string>& lines) {
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    append_yaml_literal_block(out, indent, key, views);
}

}  // namespace tovik::generate
