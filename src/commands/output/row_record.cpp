#include "commands/output/row_record.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <optional>

#include "commands/output/output.hpp"
#include "lib/file_io.hpp"
#include "lib/text.hpp"

namespace tovik::output {
namespace {

// Format 1 (still read): "row <list> <file> <item> <key> <hash>" per row, fields in hexadecimal.
// Format 2: "list <list>" and "file <file>" lines name the group of the rows after them, each row
// is "<item> <key> <hash>" (or "<item> <key> <hash> kept=<hash>" for a hand edit kept, RecordedRow::kept),
// and "end <rows>" closes the record (a record cut short is no record).
// Lines are told apart by their number of fields, which hold no space: a field's space, '%',
// control bytes and DEL are written %XX, every other byte as it is.
constexpr std::string_view kHeadOne = "tovik-rows 1";
constexpr std::string_view kHead = "tovik-rows 2";
constexpr std::string_view kKept = "kept=";

constexpr bool needs_escape(unsigned char c) {
    return c <= ' ' || c == '%' || c == 0x7F;
}

constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < 256; ++c) table[c] = needs_escape(static_cast<unsigned char>(c));
    return table;
}();

// Decoding writes each field over its own bytes (the decoded form is never longer), so the rows
// view the buffer they were read from.
using Field = std::optional<std::string_view>;

Field unescape_in_place(char* at, std::size_t size) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(at[i]);
        if (c == '%') {
            const int byte = percent_escape_at(std::string_view(at, size), i);
            if (byte < 0) return std::nullopt;
            at[out++] = static_cast<char>(byte);
            i += 2;
        } else if (kEscaped[c]) {
            return std::nullopt;  // written escaped by every writer: the record is damaged
        } else {
            at[out++] = static_cast<char>(c);
        }
    }
    return std::string_view(at, out);
}

Field unhex_in_place(char* at, std::size_t size) {
    if (size % 2 != 0) return std::nullopt;
    for (std::size_t i = 0; i < size; i += 2) {
        const int high = hex_digit_value(at[i]), low = hex_digit_value(at[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        at[i / 2] = static_cast<char>(high * 16 + low);
    }
    return std::string_view(at, size / 2);
}

std::optional<std::uint64_t> hash_of(std::string_view hex) {
    std::uint64_t hash = 0;
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), hash, 16);
    if (hex.empty() || error != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    return hash;
}

// The line's fields split at each space; nullopt past `N`.
template <std::size_t N>
struct Fields {
    std::array<std::pair<char*, std::size_t>, N> at{};
    std::size_t count = 0;
    std::string_view text(std::size_t i) const { return {at[i].first, at[i].second}; }
};

template <std::size_t N>
std::optional<Fields<N>> split(char* line, std::size_t size) {
    Fields<N> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && line[i] != ' ') continue;
        if (fields.count == N) return std::nullopt;
        fields.at[fields.count++] = {line + start, i - start};
        start = i + 1;
    }
    return fields;
}

// The same text as the last view: that view, so rows of one list or file share it.
std::string_view interned(std::string_view last, std::string_view now) {
    return !last.empty() && last == now ? last : now;
}

bool parse_format_one(char* at, char* end, std::vector<RecordedRow>& rows) {
    std::string_view list, file;
    while (at < end) {
        char* line_end = static_cast<char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (!line_end) return false;
        std::optional<Fields<6>> fields = split<6>(at, static_cast<std::size_t>(line_end - at));
        if (!fields || fields->count != 6 || fields->text(0) != "row") return false;
        Field values[4];
        for (std::size_t i = 0; i < 4; ++i)
            if (!(values[i] = unhex_in_place(fields->at[i + 1].first, fields->at[i + 1].second)))
                return false;
        std::optional<std::uint64_t> hash = hash_of(fields->text(5));
        if (!hash) return false;
        list = interned(list, *values[0]);
        file = interned(file, *values[1]);
        rows.push_back({list, file, *values[2], *values[3], *hash});
        at = line_end + 1;
    }
    return true;
}

bool parse_format_two(char* at, char* end, std::vector<RecordedRow>& rows) {
    Field list, file;
    while (at < end) {
        char* line_end = static_cast<char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (!line_end) return false;
        std::optional<Fields<4>> fields = split<4>(at, static_cast<std::size_t>(line_end - at));
        if (!fields || fields->count < 2) return false;
        if (fields->count >= 3) {
            if (!list || !file) return false;
            Field item = unescape_in_place(fields->at[0].first, fields->at[0].second);
            Field key = item ? unescape_in_place(fields->at[1].first, fields->at[1].second) : std::nullopt;
            std::optional<std::uint64_t> hash = hash_of(fields->text(2));
            std::optional<std::uint64_t> kept = std::uint64_t{0};
            if (fields->count == 4)
                kept = fields->text(3).starts_with(kKept) ? hash_of(fields->text(3).substr(kKept.size()))
                                                          : std::nullopt;
            if (!key || !hash || !kept || (fields->count == 4 && *kept == 0)) return false;
            rows.push_back({*list, *file, *item, *key, *hash, *kept});
        } else if (fields->text(0) == "list" || fields->text(0) == "file") {
            Field& group = fields->text(0) == "list" ? list : file;
            group = unescape_in_place(fields->at[1].first, fields->at[1].second);
            if (!group) return false;
        } else if (fields->text(0) == "end") {
            std::size_t count = 0;
            const std::string_view digits = fields->text(1);
            auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
            return error == std::errc() && stop == digits.data() + digits.size() && count == rows.size() &&
                   line_end + 1 == end;
        } else {
            return false;
        }
        at = line_end + 1;
    }
    return false;  // no end line: cut short
}

void append_escaped(std::string& out, std::string_view bytes) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (!kEscaped[c]) continue;
        out.append(bytes, plain, i - plain);
        out += '%';
        out += hex_digit(c >> 4, HexCase::Upper);
        out += hex_digit(c, HexCase::Upper);
        plain = i + 1;
    }
    out.append(bytes, plain, std::string_view::npos);
}

}  // namespace

std::uint64_t row_hash(std::string_view row) {
    row = trim_white_space(row);
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\r' && i + 1 < row.size() && row[i + 1] == '\n') continue;
        hash ^= static_cast<unsigned char>(row[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

RowRecord RowRecord::parse(std::string bytes) {
    std::optional<RowRecord> record = read(std::move(bytes));
    return record ? std::move(*record) : RowRecord{};
}

std::optional<RowRecord> RowRecord::read(std::string bytes) {
    RowRecord record;
    record.bytes_ = std::make_unique<std::string>(std::move(bytes));
    std::string& all = *record.bytes_;
    std::size_t head_end = all.find('\n');
    if (head_end == std::string::npos) return std::nullopt;
    // Every field's CR is written escaped: a CR is a line end's, and then every line's.
    if (head_end > 0 && all[head_end - 1] == '\r') {
        const auto lines = std::count(all.begin(), all.end(), '\n');
        std::size_t out = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!(all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n')) all[out++] = all[i];
        if (static_cast<std::size_t>(lines) != all.size() - out) return std::nullopt;
        all.resize(out);
        head_end = all.find('\n');
    }
    const std::string_view head(all.data(), head_end);
    char* const rows_at = all.data() + head_end + 1;
    char* const end = all.data() + all.size();
    record.rows_.reserve(static_cast<std::size_t>(std::count(rows_at, end, '\n')));  // a row a line at most
    const bool read = head == kHead      ? parse_format_two(rows_at, end, record.rows_)
                      : head == kHeadOne ? parse_format_one(rows_at, end, record.rows_)
                                         : false;
    if (!read) return std::nullopt;
    record.measure();
    return record;
}

// About the bytes the rows take written again.
void RowRecord::measure() {
    text_size_ = kHead.size() + 1;
    for (const RecordedRow& row : rows_)
        text_size_ += row.item.size() + row.key.size() + (row.kept ? 41 : 19);  // spaces, hashes, end
}

RowRecordWriter::RowRecordWriter() {
    text_ += kHead;
    text_ += '\n';
}

void RowRecordWriter::add(const RecordedRow& row) {
    auto group = [&](std::string_view word, std::string& last, std::string_view now) {
        if (grouped_ && last == now) return;
        text_ += word;
        text_ += ' ';
        append_escaped(text_, now);
        text_ += '\n';
        last = now;
    };
    group("list", list_, row.list);
    group("file", file_, row.file);
    grouped_ = true;
    append_escaped(text_, row.item);
    text_ += ' ';
    append_escaped(text_, row.key);
    text_ += ' ';
    auto put_hash = [&](std::uint64_t value) {
        char hash[16];
        auto [end, error] = std::to_chars(hash, hash + sizeof hash, value, 16);
        text_.append(hash, end);
    };
    put_hash(row.hash);
    if (row.kept != 0) {
        text_ += ' ';
        text_ += kKept;
        put_hash(row.kept);
    }
    text_ += '\n';
    ++rows_;
}

std::string RowRecordWriter::text() && {
    text_ += "end ";
    text_ += std::to_string(rows_);
    text_ += '\n';
    return std::move(text_);
}

FolderRecord read_folder_record(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / std::string(kRecordName);
    FolderRecord out;
    // As every merge input: a named pipe is not waited on, and a record read whole is bounded.
    Result<files::OpenedFile> opened = open_merge_input(file, kMaxReadFileBytes);
    if (opened && !opened->handle.is_open()) return out;
    out.state = FolderRecord::Unreadable;
    if (!opened) {
        out.why = opened.error();
        return out;
    }
    opened->handle.reset();
    Result<std::string> text = read_whole_file(file);
    if (!text) {
        out.why = text.error();
        return out;
    }
    std::optional<RowRecord> rows = RowRecord::read(std::move(*text));
    if (!rows) {
        out.why = "it is cut short or not a record this program writes";
        return out;
    }
    out.state = FolderRecord::Read;
    out.rows = std::move(*rows);
    return out;
}

RowRecord read_row_record(const std::filesystem::path& folder) {
    return std::move(read_folder_record(folder).rows);
}

}  // namespace tovik::output
