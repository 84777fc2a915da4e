// Small text helpers shared by the statement handlers.
#include "commands/describe/sentence_text.hpp"

#include <algorithm>
#include <charconv>

namespace tovik::describe::sentences {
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

std::string_view strip_prefix_repeated(std::string_view text, std::string_view prefix) {
    while (!prefix.empty() && text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return text;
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

}  // namespace tovik::describe::sentences
