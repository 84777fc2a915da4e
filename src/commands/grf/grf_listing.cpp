// The listing answer written by hand, straight from the file table.
#include "commands/grf/grf_listing.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>

#include "commands/grf/grf_texts.hpp"
#include "lib/euc_kr.hpp"
#include "lib/json_columns.hpp"
#include "lib/json_string_writer.hpp"
#include "lib/text.hpp"

namespace tovik {

std::vector<GrfFileInfo> collect_grf_file_infos(const std::vector<GrfEntry>& entries) {
    std::vector<GrfFileInfo> infos;
    infos.reserve(entries.size());
    for (const GrfEntry& e : entries) infos.push_back(GrfFileInfo{e.name, std::nullopt, e.real_size});
    return infos;
}

namespace {

// What one listing may answer with, as the sprite commands.
constexpr std::uint64_t kMaxListingAnswerBytes = 256ull << 20;
constexpr std::string_view kListingTooLarge =
    "The GRF lists {} files, whose listing comes to more than the 256 MiB a listing answers with";

constexpr char kNoCollation[] = "The listing's order cannot be set up (no collation data)";
constexpr std::string_view kNoCollationLibrary = "The listing's order cannot be set up: {}";

// The listing token's member, ASCII only: "token":"{length}:{hex}".
constexpr std::size_t kTokenRoom = 80;
void append_token(AnswerWriter& out, std::string_view token) {
    out.append("\"token\":\"");
    out.append(token);
    out.append("\"");
}

// What the listing's JSON around each name takes: {"path":"",...,"uncompressed_size":4294967295},
constexpr std::size_t kListingBytesPerEntry = 68;
// And the columns' answer: "", a folder's place and a size, each with its comma.
constexpr std::size_t kColumnsBytesPerEntry = 32;

template <std::size_t N>
char* put(char* w, const char (&text)[N]) {
    std::memcpy(w, text, N - 1);
    return w + N - 1;
}

// One entry of the listing at `w`; returns the end.
char* put_listing_entry(char* w, std::string_view name, std::uint32_t real_size) {
    w = put(w, "{\"path\":");
    w = put_json_string(w, name);
    w = put(w, ",\"path_translated\":null,\"uncompressed_size\":");
    w = std::to_chars(w, w + 10, real_size).ptr;
    *w++ = '}';
    return w;
}

// What one entry's answer takes besides its name, and how much more a name of EUC-KR takes.
struct ListingCosts {
    std::uint64_t per_entry;
    std::uint64_t korean_per_byte_halves;  // in halves of the name's bytes
};

// Each file record's name (decoded from EUC-KR unless plain) and size, as `visit` takes them.
template <class Visit>
class ListedNames {
   public:
    explicit ListedNames(Visit visit) : visit_(std::move(visit)) {}
    void operator()(const GrfTableRecord& r) {
        if (r.ascii_name) {
            visit_(std::string_view(r.raw_name), r.real_size);
        } else {
            decoded_ = decode_euc_kr(r.raw_name);
            visit_(std::string_view(decoded_), r.real_size);
        }
    }

   private:
    Visit visit_;
    std::string decoded_;
};

// Each file record's name and size, in table order.
template <class Visit>
void for_each_listed(std::string_view table, Visit visit) {
    ListedNames<Visit> listed(std::move(visit));
    walk_grf_table(table, [&](const GrfTableRecord& r) {
        if (grf_is_file(r.flags)) listed(r);
        return true;
    });
}

// A first walk finds a broken table before anything is written and sizes the answer: a whole one
// is neither copied as it grows nor held twice, a streamed one needs one piece, and neither
// passes the answer budget. `file(record)` sees each file record of that walk.
// Gives the archive with its inflated table, and the answer's length about.
struct ListingTable {
    GrfArchive archive;
    std::uint64_t estimate = 0;
    std::uint64_t files = 0;
};
template <class File>
Result<ListingTable> checked_listing_table(const ByteSource& source, ListingCosts costs, std::uint64_t fixed,
                                           GrfToken token, File file) {
    auto archive = read_grf_table(source, token);
    if (!archive) return archive.take_error();
    const std::string_view table = archive->table;
    std::uint64_t estimate = fixed;
    std::uint64_t files = 0;
    GrfWalk walk = walk_grf_table(table, [&](const GrfTableRecord& r) {
        if (!grf_is_file(r.flags)) return true;
        ++files;
        estimate += costs.per_entry + r.raw_name.size() +
                    (r.ascii_name ? 0 : r.raw_name.size() * costs.korean_per_byte_halves / 2);
        file(r);
        return true;
    });
    if (walk != GrfWalk::Complete) return make_error(grf_walk_error(walk, grf_text::kReaderUnterminated));
    if (estimate > kMaxListingAnswerBytes)
        return make_error(fill_text(kListingTooLarge, {std::to_string(files)}));
    return ListingTable{std::move(archive).value(), estimate, files};
}

Result<GrfArchive> table_for_listing(const ByteSource& source, ListingCosts costs, std::uint64_t fixed,
                                     GrfToken token, AnswerWriter& out) {
    auto listing = checked_listing_table(source, costs, fixed, token, [](const GrfTableRecord&) {});
    if (!listing) return listing.take_error();
    out.expect(static_cast<std::size_t>(listing->estimate));
    return std::move(listing->archive);
}

// One JSON array of `open`, an item per listed file (`put` writes it at a room of `room(name)`
// bytes and gives its end), commas between, and `close`.
template <class Room, class Put>
void write_listed_array(std::string_view table, AnswerWriter& out, std::string_view open, Room room, Put put,
                        std::string_view close) {
    ArrayItems items(out, open);
    for_each_listed(table, [&](std::string_view name, std::uint32_t real_size) {
        items.add(room(name), [&](char* w) { return put(w, name, real_size); });
    });
    items.close(close);
}

}  // namespace

Result<void> write_grf_listing(const ByteSource& source, AnswerWriter& out) {
    // Names decoded from EUC-KR take at most half as much again, but for broken bytes.
    auto archive = table_for_listing(source, {kListingBytesPerEntry, 1}, 2, GrfToken::Skip, out);
    if (!archive) return archive.take_error();
    write_listed_array(
        archive->table, out, "[",
        [](std::string_view name) { return json_string_room(name.size()) + kListingBytesPerEntry; },
        put_listing_entry, "]");
    return {};
}

namespace {

// Where a listed name's folder ends: after its last backslash (0 for a name without one).
std::size_t folder_end(std::string_view name) {
    // memrchr takes many bytes a step where rfind takes one: every listed name passes here.
    const void* cut = name.empty() ? nullptr : ::memrchr(name.data(), '\\', name.size());
    return cut ? static_cast<std::size_t>(static_cast<const char*>(cut) - name.data()) + 1 : 0;
}

}  // namespace

// A name's quotes and a few escaped separators, its folder's place and its size; a character of
// EUC-KR (two bytes) becomes six. A folder written once takes no more than the names it stands for.
constexpr ListingCosts kColumnsCosts{kColumnsBytesPerEntry, 4};

Result<void> write_grf_listing_columns(const ByteSource& source, AnswerWriter& out) {
    auto archive = table_for_listing(source, kColumnsCosts, 64 + kTokenRoom, GrfToken::Make, out);
    if (!archive) return archive.take_error();
    // One walk writes the names (decoding each once) and keeps the rest for after them.
    FolderPlaces folders;
    std::vector<std::uint32_t> folder_of;
    std::vector<std::uint32_t> sizes;
    write_listed_array(
        archive->table, out, "{\"names\":[",
        [](std::string_view name) { return json_string_room(name.size()); },
        [&](char* w, std::string_view name, std::uint32_t real_size) {
            const std::size_t cut = folder_end(name);
            folder_of.push_back(folders.place_of(name.substr(0, cut)));
            sizes.push_back(real_size);
            return put_ascii_json_string(w, name.substr(cut));
        },
        "],");
    const auto put_number = [](char* w, std::uint32_t n) { return std::to_chars(w, w + 10, n).ptr; };
    write_array(out, "\"folder\":[", folder_of, 10, put_number, "],");
    write_array(out, "\"sizes\":[", sizes, 10, put_number, "],");
    std::size_t longest = 0;
    for (const std::string& folder : folders.names()) longest = std::max(longest, folder.size());
    write_array(
        out, "\"folders\":[", folders.names(), json_string_room(longest),
        [](char* w, const std::string& folder) { return put_ascii_json_string(w, folder); }, "],");
    append_token(out, archive->listing_token);
    out.append("}");
    return {};
}

namespace {

// The first files in an order, kept as they come in a heap whose top is the last of them: a
// file after it is passed over at one comparison, one before it takes its place at about
// log(count), whatever order the table lists them in.
class FirstInOrder {
   public:
    struct Row {
        std::string path;
        std::uint32_t index;
        std::uint32_t size;
    };
    FirstInOrder(std::size_t count, const TextOrder& order) : count_(count), order_(order) {}
    void offer(std::string_view path, std::uint32_t index, std::uint32_t size) {
        if (count_ == 0) return;
        // Of equal names the earlier in the table comes first, as a stable sort leaves them: a
        // later one equal to the last kept is passed over.
        if (rows_.size() == count_) {
            if (!order_.before(path, rows_.front().path)) return;
            std::pop_heap(rows_.begin(), rows_.end(), before_);
            rows_.back() = Row{std::string(path), index, size};
        } else {
            rows_.push_back(Row{std::string(path), index, size});
        }
        std::push_heap(rows_.begin(), rows_.end(), before_);
    }
    // The rows kept, in order; once.
    const std::vector<Row>& rows() {
        std::sort_heap(rows_.begin(), rows_.end(), before_);
        return rows_;
    }

   private:
    // Whether row a comes before row b: by name, then by place in the table.
    struct Before {
        const TextOrder& order;
        bool operator()(const Row& a, const Row& b) const {
            if (order.before(a.path, b.path)) return true;
            if (order.before(b.path, a.path)) return false;
            return a.index < b.index;
        }
    };
    std::size_t count_;
    const TextOrder& order_;
    Before before_{order_};
    std::vector<Row> rows_;
};

}  // namespace

Result<void> write_grf_listing_first_rows(const ByteSource& source, std::size_t count,
                                          const std::string& locale, TextOrders* orders, AnswerWriter& out) {
    // Refused exactly when the whole listing is. No rows asked for (a page that wants the token
    // and the count) sort nothing: no collation is set up and no name decoded.
    std::unique_ptr<TextOrder> order;
    if (count > 0 && orders) order = orders->open(locale);
    std::optional<FirstInOrder> first;
    if (order) first.emplace(count, *order);
    std::uint32_t index = 0;
    ListedNames offer(
        [&](std::string_view name, std::uint32_t real_size) { first->offer(name, index++, real_size); });
    auto listing = checked_listing_table(source, kColumnsCosts, 64 + kTokenRoom, GrfToken::Make,
                                         [&](const GrfTableRecord& r) {
                                             if (first) offer(r);
                                         });
    if (!listing) return listing.take_error();
    if (count > 0 && !order) {
        const std::string library = orders ? orders->unavailable() : std::string();
        return make_error(library.empty() ? std::string(kNoCollation)
                                          : fill_text(kNoCollationLibrary, {library}));
    }
    static const std::vector<FirstInOrder::Row> kNoRows;
    const std::vector<FirstInOrder::Row>& rows = first ? first->rows() : kNoRows;
    std::size_t longest = 0;
    for (const auto& row : rows) longest = std::max(longest, row.path.size());
    out.append("{");
    append_token(out, listing->archive.listing_token);
    out.append(",\"total\":" + std::to_string(listing->files) + ",");
    const auto put_number = [](char* w, std::uint32_t n) { return std::to_chars(w, w + 10, n).ptr; };
    write_array(
        out, "\"indices\":[", rows, 10, [&](char* w, const auto& row) { return put_number(w, row.index); },
        "],");
    write_array(
        out, "\"paths\":[", rows, json_string_room(longest),
        [](char* w, const auto& row) { return put_ascii_json_string(w, row.path); }, "],");
    write_array(
        out, "\"sizes\":[", rows, 10, [&](char* w, const auto& row) { return put_number(w, row.size); },
        "]}");
    return {};
}

Result<std::string> grf_listing_json(const ByteSource& source) {
    AnswerWriter out;
    auto written = write_grf_listing(source, out);
    if (!written) return written.take_error();
    return out.take();
}

}  // namespace tovik
