/*
 * Turns a row into a 64-bit value that does not change with spellings its reader ignores.
 * row_meaning picks the reading by shape: Lua rows are cut into tokens, the others into lines, and
 * both feed pieces tagged with a kind to one running hash. Lua numbers go through lua_key_text
 * first, which also serves callers that have a single key. Tokens and lines are views into the
 * row, so its bytes must stay in place until the value is made.
 */
#include "commands/output/row_meaning.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "lib/text.hpp"

namespace tovik::output {
namespace {

// FNV-1a over the pieces of a row's reading, each closed by a byte no piece holds.
class MeaningHash {
   public:
    void add(char kind, std::string_view piece) {
        // The kind goes in first, so the string "a" and the name a give different values.
        mix(static_cast<unsigned char>(kind));
        for (unsigned char c : piece) mix(c);
        // Without the closing byte the one word "awb" would hash like the two words "a" and "b",
        // since both would mix w, a, w, b.
        mix(0);
    }
    std::uint64_t value() const { return hash_; }

   private:
    void mix(unsigned char c) {
        hash_ ^= c;
        hash_ *= 1099511628211ull;
    }
    std::uint64_t hash_ = 1469598103934665603ull;
};

// The white space between Lua tokens and YAML words.
bool is_space_byte(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9');
}

struct LuaToken {
    char kind = 0;  // 'n' name, 'd' number, 's' string, 'p' punctuation
    std::string_view text;
};

// The tokens of Lua text; a comment or white space is none.
std::vector<LuaToken> lua_tokens(std::string_view text) {
    std::vector<LuaToken> out;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (is_space_byte(c)) {
            ++at;
        } else if (text.substr(at, 2) == "--") {
            // A "--[[" that is never closed leaves npos here and is then skipped as a comment to
            // the end of its line.
            const std::size_t long_end =
                text.substr(at, 4) == "--[[" ? text.find("]]", at + 4) : std::string_view::npos;
            if (long_end != std::string_view::npos) {
                at = long_end + 2;
            } else {
                const std::size_t line_end = text.find('\n', at);
                at = line_end == std::string_view::npos ? text.size() : line_end + 1;
            }
        } else if (c == '"' || c == '\'') {
            // A backslash steps over the byte after it, so an escaped quote does not end the
            // string; a bare line feed does.
            std::size_t end = at + 1;
            while (end < text.size() && text[end] != c && text[end] != '\n') end += text[end] == '\\' ? 2 : 1;
            // A backslash as the text's last byte carries `end` one past the text, and this brings
            // it back before the length is taken.
            end = std::min(end, text.size());
            // The quotes are left out, so "a" and 'a' are one token; escapes stay as written.
            out.push_back({'s', text.substr(at + 1, end - at - 1)});
            at = end + 1;
        } else if ((c >= '0' && c <= '9') ||
                   (c == '.' && at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9')) {
            std::size_t end = at + 1;
            // A sign belongs to the number only right after an exponent letter: 1e-5 is one token,
            // 1-5 is three.
            while (end < text.size() && (is_name_char(text[end]) || text[end] == '.' ||
                                         ((text[end] == '+' || text[end] == '-') &&
                                          (text[end - 1] == 'e' || text[end - 1] == 'E' ||
                                           text[end - 1] == 'p' || text[end - 1] == 'P'))))
                ++end;
            out.push_back({'d', text.substr(at, end - at)});
            at = end;
        } else if (is_name_start(c)) {
            std::size_t end = at + 1;
            while (end < text.size() && is_name_char(text[end])) ++end;
            out.push_back({'n', text.substr(at, end - at)});
            at = end;
        } else {
            // One byte at a time, so "==" becomes two "=" tokens.
            out.push_back({'p', text.substr(at, 1)});
            ++at;
        }
    }
    return out;
}

bool is_lua_name(std::string_view text) {
    return !text.empty() && is_name_start(text.front()) &&
           std::all_of(text.begin(), text.end(), is_name_char);
}

std::uint64_t lua_meaning(std::string_view row) {
    const std::vector<LuaToken> tokens = lua_tokens(row);
    MeaningHash hash;
    std::size_t end = tokens.size();
    // The separator after the last field: "," and ";" alike, or none.
    if (end > 0 && tokens[end - 1].kind == 'p' &&
        (tokens[end - 1].text == "," || tokens[end - 1].text == ";"))
        --end;
    for (std::size_t i = 0; i < end; ++i) {
        const LuaToken& token = tokens[i];
        // A field key ["NAME"] = is NAME =.
        const bool field_start =
            i == 0 || (tokens[i - 1].kind == 'p' &&
                       (tokens[i - 1].text == "{" || tokens[i - 1].text == "," || tokens[i - 1].text == ";"));
        // Only a bracket where a field can start is a key: in t["a"] it follows a name and stays
        // an index. A string that is no name, as in ["a b"], keeps its brackets too.
        if (field_start && token.kind == 'p' && token.text == "[" && i + 3 < end &&
            tokens[i + 1].kind == 's' && is_lua_name(tokens[i + 1].text) && tokens[i + 2].text == "]" &&
            tokens[i + 3].text == "=") {
            hash.add('n', tokens[i + 1].text);
            // With the loop's own step this lands on the "=", so `["Id"] = 5` and `Id = 5` both
            // hash the name Id, "=" and 5.
            i += 2;
            continue;
        }
        const bool separator = token.kind == 'p' && (token.text == "," || token.text == ";");
        // "{ a = 1, }" is "{ a = 1 }".
        if (separator && i + 1 < end && tokens[i + 1].kind == 'p' && tokens[i + 1].text == "}") continue;
        if (separator) {
            hash.add('p', ",");
        } else if (token.kind == 'd') {
            // Only bare numbers are rewritten; the string "0x10" keeps its text and its own kind.
            hash.add('d', lua_key_text(token.text));
        } else {
            hash.add(token.kind, token.text);
        }
    }
    return hash.value();
}

// Lines without their line ends and surrounding blanks; YAML lines keep their indentation's rank
// among the row's indentations (a re-indented item nests as before).
std::uint64_t lines_meaning(std::string_view row, bool yaml) {
    // Lines are gathered first and hashed afterwards, because an indentation's rank is known only
    // once every line's indentation has been seen.
    std::vector<std::pair<std::size_t, std::string_view>> lines;
    std::vector<std::size_t> indents;
    for (std::size_t at = 0; at < row.size();) {
        std::size_t end = row.find('\n', at);
        end = end == std::string_view::npos ? row.size() : end + 1;
        const std::string_view line = row.substr(at, end - at);
        const std::string_view rest = trim_white_space(line);
        at = end;
        // Skipped before the indentation is noted, so that a blank line or a YAML comment line
        // cannot shift the ranks of the others.
        if (rest.empty() || (yaml && rest.front() == '#')) continue;
        lines.emplace_back(indent_of(line), rest);
        indents.push_back(indent_of(line));
    }
    std::sort(indents.begin(), indents.end());
    // std::unique drops only equal neighbours, hence the sort before it.
    indents.erase(std::unique(indents.begin(), indents.end()), indents.end());
    MeaningHash hash;
    for (const auto& [indent, rest] : lines) {
        if (yaml) {
            // Indentations 2, 4, 4, 8 rank as 0, 1, 1, 2, and so do 0, 2, 2, 4.
            const auto rank = std::lower_bound(indents.begin(), indents.end(), indent) - indents.begin();
            hash.add('i', std::to_string(rank));
            // "-   Id: 1" is "- Id: 1": the blanks after an item's dash only place its keys.
            std::string_view line = rest;
            // The blank after the dash is required, so a value such as -5 is not split.
            if (line.size() > 1 && line.front() == '-' && is_space_byte(line[1])) {
                line.remove_prefix(1);
                while (!line.empty() && is_space_byte(line.front())) line.remove_prefix(1);
                // The dash is still hashed, or an item's first line would equal the same key
                // without a dash at that rank.
                hash.add('l', "-");
            }
            hash.add('l', line);
            continue;
        }
        for (std::size_t at = 0; at < rest.size();) {
            while (at < rest.size() && is_space_byte(rest[at])) ++at;
            std::size_t end = at;
            while (end < rest.size() && !is_space_byte(rest[end])) ++end;
            if (end > at) hash.add('w', rest.substr(at, end - at));
            at = end;
        }
        // The empty piece marks the line's end: "a b" on one line differs from "a" and "b" on two.
        hash.add('l', {});
    }
    return hash.value();
}

}  // namespace

std::size_t indent_of(std::string_view line) {
    // A tab counts as one, the same as a space.
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
    return n;
}

std::uint64_t row_meaning(std::string_view row, RowShape shape) {
    switch (shape) {
        case RowShape::LuaFields:
            return lua_meaning(row);
        case RowShape::YamlList:
            return lines_meaning(row, true);
        case RowShape::Lines:
        case RowShape::ScriptLines:
        case RowShape::None:
            break;
    }
    return lines_meaning(row, false);
}

std::string lua_key_text(std::string_view text) {
    text = trim_white_space(text);
    // What is inside the quotes is returned unread: a quoted 0x10 stays 0x10, while a bare one
    // becomes 16. The size test keeps a lone quote from being its own closing one.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return std::string(text.substr(1, text.size() - 2));
    if (text.empty() ||
        !((text.front() >= '0' && text.front() <= '9') || text.front() == '.' || text.front() == '-'))
        return std::string(text);
    // An item id as the program writes it (every row of an item table) reads as it stands: up to
    // 15 digits, no leading zero, is a whole number that a double holds exactly.
    if (text.size() <= 15 && (text.front() != '0' || text.size() == 1) &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(text);
    // strtoull and strtod need a terminating null, which a view does not promise.
    const std::string number(text);
    char* end = nullptr;
    // Only an unsigned prefix counts here; -0x10 goes on to strtod, which reads hexadecimal itself
    // and gives -16.
    const bool hex =
        number.size() > 2 && (number.compare(0, 2, "0x") == 0 || number.compare(0, 2, "0X") == 0);
    if (hex) {
        const unsigned long long value = std::strtoull(number.c_str() + 2, &end, 16);
        // Digits that stop early, as in 0x1p4, leave the text as it was written.
        if (end == number.c_str() + number.size()) return std::to_string(value);
        return number;
    }
    const double value = std::strtod(number.c_str(), &end);
    // 3e4 passes and becomes 30000, while 0.5 is returned as spelled. The bound is 2^53, up to
    // which a double holds each whole number exactly, and it also keeps the cast below in range.
    if (end != number.c_str() + number.size() || !std::isfinite(value) || value != std::floor(value) ||
        std::fabs(value) > 9007199254740992.0)
        return number;
    return std::to_string(static_cast<long long>(value));
}

}  // namespace tovik::output
