// Small text helpers shared by the statement handlers.
#include "commands/describe/sentence_text.hpp"

#include <algorithm>
#include <charconv>

namespace tovik::describe::sentences {
std::string fill(std::string_view line_template, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(line_template.size() + 32);
    auto next = args.begin();
    std::size_t pos = 0;
    while (true) {
        std::size_t mark = line_template.find("{}", pos);
        if (mark == std::string_view::npos || next == args.end()) break;
        out.append(line_template.substr(pos, mark - pos));
        out.append(*next++);
        pos = mark + 2;
    }
    out.append(line_template.substr(pos));
    return out;
}

std::optional<Halves> split_first(std::string_view text, char separator) {
    std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return Halves{text.substr(0, at), text.substr(at + 1)};
}

std::vector<std::string_view> split_trimmed(std::string_view text, char separator, std::size_t max_pieces) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < max_pieces) {
        std::size_t at = text.find(separator);
        if (at == std::string_view::npos) break;
        pieces.push_back(trim_white_space(text.substr(0, at)));
        text.remove_prefix(at + 1);
    }
    pieces.push_back(trim_white_space(text));
    return pieces;
}

std::string_view strip_leading(std::string_view text, std::string_view chars) {
    std::size_t at = text.find_first_not_of(chars);
    return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

std::string_view strip_trailing(std::string_view text, std::string_view chars) {
    std::size_t at = text.find_last_not_of(chars);
    return at == std::string_view::npos ? std::string_view() : text.substr(0, at + 1);
}

std::string_view strip_both(std::string_view text, std::string_view chars) {
    return strip_trailing(strip_leading(text, chars), chars);
}

std::string_view strip_prefix_repeated(std::string_view text, std::string_view prefix) {
    while (!prefix.empty() && text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return text;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view needle) {
    return ascii_lower(text).find(ascii_lower(needle));
}

std::optional<std::uint32_t> read_unsigned32(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty() || text.find(from) == std::string_view::npos) return std::string(text);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t at = from.empty() ? std::string_view::npos : text.find(from, pos);
        if (at == std::string_view::npos) break;
        out.append(text.substr(pos, at - pos));
        out.append(to);
        pos = at + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace tovik::describe::sentences
