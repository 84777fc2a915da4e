// The listing answer written by hand, straight from the file table.
#include "commands/grf/grf_listing.hpp"

#include <charconv>
#include <cstring>

#include "commands/grf/euc_kr.hpp"
#include "commands/grf/grf_texts.hpp"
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

// What the listing's JSON around each name takes: {"path":"",...,"uncompressed_size":4294967295},
constexpr std::size_t kListingBytesPerEntry = 68;

template <std::size_t N>
char* put(char* w, const char (&text)[N]) {
    std::memcpy(w, text, N - 1);
    return w + N - 1;
}

// One entry of the listing, with the comma before it unless it is the first.
void write_listing_entry(AnswerWriter& out, std::string_view name, std::uint32_t real_size, bool first) {
    char* w = out.room(json_string_room(name.size()) + kListingBytesPerEntry + 1);
    if (!first) *w++ = ',';
    w = put(w, "{\"path\":");
    w = put_json_string(w, name);
    w = put(w, ",\"path_translated\":null,\"uncompressed_size\":");
    w = std::to_chars(w, w + 10, real_size).ptr;
    *w++ = '}';
    out.wrote(w);
}

}  // namespace

Result<void> write_grf_listing(const ByteSource& source, AnswerWriter& out) {
    auto archive = read_grf_table(source);
    if (!archive) return archive.take_error();
    // A first walk finds a broken table before anything is written and sizes the answer (names
    // decoded from EUC-KR take at most half as much again, but for broken bytes): a whole one is
    // neither copied as it grows nor held twice, a streamed one needs one piece, and neither
    // passes the answer budget.
    std::uint64_t estimate = 2;
    std::uint64_t files = 0;
    GrfWalk walk = walk_grf_table(archive->table, [&](const GrfTableRecord& r) {
        if (!grf_is_file(r.flags)) return true;
        ++files;
        estimate += kListingBytesPerEntry + r.raw_name.size() + (r.ascii_name ? 0 : r.raw_name.size() / 2);
        return true;
    });
    if (walk != GrfWalk::Complete) return make_error(grf_walk_error(walk, grf_text::kReaderUnterminated));
    if (estimate > kMaxListingAnswerBytes)
        return make_error(fill_text(kListingTooLarge, {std::to_string(files)}));
    out.expect(out.streamed() ? 2 : static_cast<std::size_t>(estimate));
    out.append("[");
    bool first = true;
    std::string decoded;
    walk_grf_table(archive->table, [&](const GrfTableRecord& r) {
        if (!grf_is_file(r.flags)) return true;
        if (r.ascii_name) {
            write_listing_entry(out, r.raw_name, r.real_size, first);
        } else {
            decoded = decode_euc_kr(r.raw_name);
            write_listing_entry(out, decoded, r.real_size, first);
        }
        first = false;
        out.part_done();
        return true;
    });
    out.append("]");
    return {};
}

Result<std::string> grf_listing_json(const ByteSource& source) {
    AnswerWriter out;
    auto written = write_grf_listing(source, out);
    if (!written) return written.take_error();
    return out.take();
}

}  // namespace tovik
