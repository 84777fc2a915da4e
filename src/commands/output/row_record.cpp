#include "commands/output/row_record.hpp"

#include <array>
#include <charconv>
#include <optional>

#include "lib/file_io.hpp"
#include "lib/text.hpp"

namespace tovik::generate {
namespace {

constexpr std::string_view kHead = "tovik-rows 1";

// Fields are hexadecimal: names and keys may hold any byte.
void append_hex(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
}

std::optional<std::string> bytes_of(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (error != std::errc() || end != hex.data() + i + 2) return std::nullopt;
        out += static_cast<char>(value);
    }
    return out;
}

std::optional<RecordedRow> parse_line(std::string_view line) {
    std::array<std::string_view, 6> fields;
    std::size_t count = 0;
    for (std::size_t at = 0; at <= line.size(); ++count) {
        std::size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        if (count == fields.size()) return std::nullopt;
        fields[count] = line.substr(at, end - at);
        at = end + 1;
    }
    if (count != fields.size() || fields[0] != "row") return std::nullopt;
    RecordedRow row;
    std::optional<std::string> list = bytes_of(fields[1]), file = bytes_of(fields[2]),
                               item = bytes_of(fields[3]), key = bytes_of(fields[4]);
    if (!list || !file || !item || !key) return std::nullopt;
    auto [end, error] = std::from_chars(fields[5].data(), fields[5].data() + fields[5].size(), row.hash, 16);
    if (error != std::errc() || end != fields[5].data() + fields[5].size()) return std::nullopt;
    row.list = std::move(*list);
    row.file = std::move(*file);
    row.item = std::move(*item);
    row.key = std::move(*key);
    return row;
}

}  // namespace

std::uint64_t row_hash(std::string_view row) {
    row = trim_white_space(row);
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : row) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::vector<RecordedRow> read_row_record(const std::filesystem::path& folder) {
    Result<std::string> text = read_whole_file(folder / std::string(kRecordName));
    if (!text) return {};
    std::vector<RecordedRow> rows;
    std::string_view all = *text;
    std::size_t at = all.find('\n');
    if (at == std::string_view::npos || all.substr(0, at) != kHead) return {};
    for (++at; at < all.size();) {
        std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos) return {};
        std::optional<RecordedRow> row = parse_line(all.substr(at, end - at));
        if (!row) return {};
        rows.push_back(std::move(*row));
        at = end + 1;
    }
    return rows;
}

std::string row_record_text(const std::vector<RecordedRow>& rows) {
    // Sized first: the record has a line for every row of every file.
    std::size_t size = kHead.size() + 1;
    for (const RecordedRow& row : rows)
        size += 4 + 2 * (row.list.size() + row.file.size() + row.item.size() + row.key.size()) + 4 + 17;
    std::string text;
    text.reserve(size);
    text += kHead;
    text += '\n';
    char hash[17];
    for (const RecordedRow& row : rows) {
        auto [end, error] = std::to_chars(hash, hash + 16, row.hash, 16);
        text += "row ";
        for (const std::string* field : {&row.list, &row.file, &row.item, &row.key}) {
            append_hex(text, *field);
            text += ' ';
        }
        text.append(hash, end);
        text += '\n';
    }
    return text;
}

}  // namespace tovik::generate
