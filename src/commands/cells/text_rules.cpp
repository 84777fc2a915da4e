/*
 * Splits text into lines and comma-separated names, and reads whole numbers strictly, giving
 * nullopt instead of a partial or wrapped value. The line splitters and
 * without_leading_underscores return views, so the caller's text must outlive them, while
 * normalized_lines and the name functions return copies. Both number readers strip the sign first
 * and leave the rest to all_digits.
 */
#include "commands/cells/text_rules.hpp"

#include <charconv>
#include <limits>

namespace tovik::cells {
namespace {

bool all_digits(std::string_view text) {
    // Without this an empty text would pass, and a lone "+" would be read as 0.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool is_blank(std::string_view text) {
    return trim_white_space(text).empty();
}

std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t feed = text.find('\n', start);
        size_t end = feed == std::string_view::npos ? text.size() : feed;
        std::string_view line = text.substr(start, end - start);
        // Only a line ended by a feed loses its carriage return; "a\r" at the very end keeps it.
        if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
    return lines;
}

std::vector<std::string_view> normalized_line_views(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // "\r\n" is stepped over as one break, so "a\r\n\rb" gives "a", "" and "b".
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> normalized_lines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string_view line : normalized_line_views(text)) lines.emplace_back(line);
    return lines;
}

std::string_view without_leading_underscores(std::string_view text) {
    size_t first = text.find_first_not_of('_');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::vector<std::string> comma_names(std::string_view text) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // With no comma left the count is still huge, and substr cuts it to the end of the text.
        std::string_view piece = trim_white_space(text.substr(start, comma - start));
        if (!piece.empty()) names.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return names;
}

std::set<std::string> flag_names(std::string_view text) {
    std::vector<std::string> names = comma_names(text);
    return {names.begin(), names.end()};
}

std::optional<std::int32_t> read_i32_text(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (!all_digits(text)) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked on each digit, so the next multiplication cannot overflow 64 bits. 2^31 itself
        // passes here because -2147483648 needs it.
        if (magnitude > std::uint64_t{1} << 31) return std::nullopt;
    }
    // Negated in 64 bits, since 2147483648 does not fit a positive int32.
    if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    return static_cast<std::int32_t>(magnitude);
}

std::optional<std::uint32_t> read_u32_text(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (!all_digits(text)) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The digits are already checked, so this catches values out of range, such as 4294967296.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace tovik::cells
