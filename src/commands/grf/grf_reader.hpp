// GRF archives, version 0x200: the header, the file table and one entry's data, each read
// with positioned reads and checked against the file's length before use.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/grf/byte_source.hpp"
#include "commands/grf/inflate.hpp"
#include "lib/result.hpp"

namespace tovik {

inline constexpr std::size_t kGrfHeaderSize = 46;
inline constexpr std::uint32_t kGrfVersion = 0x200;
inline constexpr std::string_view kGrfMagic{"Master of Magic\0", 16};
// A fixed-width little-endian field of the header or of a table record.
struct GrfField {
    const char* name;
    std::size_t offset;
    std::size_t width;
};

// The 46-byte header, in file order.
inline constexpr GrfField kGrfHeaderLayout[] = {
    {"magic", 0, 16}, {"key_area", 16, 14},    {"file_table_offset", 30, 4},
    {"seed", 34, 4},  {"seeded_count", 38, 4}, {"version", 42, 4}};
// The fixed part of a table record after its name's zero byte, in file order.
inline constexpr GrfField kGrfRecordLayout[] = {{"compressed_size", 0, 4},
                                                {"aligned_size", 4, 4},
                                                {"real_size", 8, 4},
                                                {"flags", 12, 1},
                                                {"data_offset", 13, 4}};
enum class GrfRecordField { CompressedSize, AlignedSize, RealSize, Flags, DataOffset };
constexpr const GrfField& grf_record_field(GrfRecordField field) {
    return kGrfRecordLayout[static_cast<std::size_t>(field)];
}

template <std::size_t N>
constexpr bool contiguous(const GrfField (&layout)[N], std::size_t total) {
    std::size_t at = 0;
    for (const GrfField& f : layout) {
        if (f.offset != at) return false;
        at += f.width;
    }
    return at == total;
}

inline constexpr std::size_t kGrfRecordTail = 17;
static_assert(contiguous(kGrfRecordLayout, kGrfRecordTail), "a table record's fixed part is 17 bytes");
static_assert(contiguous(kGrfHeaderLayout, kGrfHeaderSize), "the GRF header is 46 bytes");
inline constexpr std::uint64_t kGrfTableOffsetField = kGrfHeaderLayout[2].offset;

struct GrfHeader {
    std::string magic;                    // 16 bytes
    std::string key_area;                 // 14 bytes, carried unchanged
    std::uint32_t file_table_offset = 0;  // from byte 46
    std::uint32_t seed = 0;
    std::uint32_t seeded_count = 0;
    std::uint32_t version = 0;
};

// The 46 header bytes into fields (no checks).
GrfHeader decode_grf_header(std::string_view bytes46);

struct GrfTableHead {
    std::uint64_t position = 0;  // absolute
    std::uint32_t compressed_length = 0;
    std::uint32_t uncompressed_length = 0;
};

// One record of the inflated table; raw_name views the table bytes.
struct GrfTableRecord {
    std::string_view raw_name;
    bool ascii_name = false;  // raw_name is plain ASCII
    std::uint32_t compressed_size = 0;
    std::uint32_t aligned_size = 0;
    std::uint32_t real_size = 0;
    std::uint8_t flags = 0;
    std::uint32_t data_offset = 0;  // from byte 46
};

inline bool grf_is_file(std::uint8_t flags) {
    return (flags & 1) != 0;
}

// The 17 fixed bytes of a record, as the walk reads them back.
std::string encode_grf_record_tail(const GrfTableRecord& record);

enum class GrfWalk { Complete, Unterminated };

// Walks the records in table order; `visit` returns false to stop early. A trailing record
// cut short ends the walk without an error (archives are seen with such a tail).
template <class Visit>
GrfWalk walk_grf_table(std::string_view table, Visit&& visit);

struct GrfEntry {
    std::string raw_name;  // as stored, without the zero byte
    std::string name;      // raw_name by decode_euc_kr
    std::uint64_t absolute_offset = 0;
    std::uint32_t aligned_size = 0;
    std::uint32_t real_size = 0;
    std::uint8_t flags = 0;
};

struct GrfArchive {
    GrfHeader header;
    ByteBuffer table;  // the inflated file table
    std::vector<GrfEntry> entries;
};

// The texts a caller gives the shared header and table checks (reader and rename writer word
// the same faults apart).
struct GrfCheckTexts {
    bool version_named;  // "Unsupported GRF version 0x{} (only 0x200 is supported)"
    const char* version;
    const char* table_offset_out;
    const char* table_data_out;
    const char* table_inflate;  // prefix of the inflater's text
    const char* unterminated;
};
extern const GrfCheckTexts kGrfReaderTexts;
extern const GrfCheckTexts kGrfWriterTexts;

// The header and the file table, checked, as read from the archive.
struct GrfTableRead {
    std::uint64_t length = 0;  // of the archive
    GrfHeader header;
    std::uint64_t table_pos = 0;
    std::string table_head;  // the table's 8 length bytes
    ByteBuffer stream;       // its zlib stream
    std::uint64_t end = 0;   // just past the stream
    ByteBuffer table;        // inflated
};
Result<GrfTableRead> read_checked_grf_table(const ByteSource& source, const GrfCheckTexts& texts);

// Header and table checks of the reader (steps up to the inflated table).
Result<GrfArchive> read_grf_table(const ByteSource& source);
// The file entries of the archive, in table order.
Result<GrfArchive> parse_grf(const ByteSource& source);
// One entry's inflated bytes, whatever their length against real_size, up to `limit`.
Result<std::string> read_grf_entry(const ByteSource& source, const GrfEntry& entry,
                                   std::uint64_t limit = kMaxInflatedBytes);

// The inflation step of read_grf_entry, of stored bytes already read.
Result<std::string> inflate_grf_entry(const GrfEntry& entry, std::string_view stored,
                                      std::uint64_t limit = kMaxInflatedBytes);

// inflate_grf_entry up to `limit`; empty when the entry gives more.
Result<std::optional<std::string>> inflate_grf_entry_within(const GrfEntry& entry, std::string_view stored,
                                                            std::uint64_t limit);
// "Decompress '{name}': {why}".
std::string grf_entry_decompress_text(const GrfEntry& entry, const std::string& why);

// Stored bytes of neighbouring entries read in one piece.
class StoredWindow {
   public:
    // Pieces are read up to this long when the entries that follow lie within them.
    static constexpr std::uint64_t kBytes = 1 << 20;
    // The entry's stored bytes (valid until the next call), checked against the file's length
    // as read_grf_entry checks them, with its texts. When they are not in the piece held,
    // the piece read runs from the entry up to `read_to` (the end of the entries that follow).
    Result<std::string_view> stored(const ByteSource& source, const GrfEntry& entry, std::uint64_t read_to);

   private:
    std::uint64_t start_ = 0;
    ByteBuffer bytes_;
};

// Commands that answer with an entry's bytes hold them, their base64 and the JSON at once:
// they take entries up to this size; extraction streams larger ones to disk.
inline constexpr std::uint64_t kMaxAnsweredEntryBytes = 64ull << 20;
std::string entry_too_large_text(const GrfEntry& entry);
// read_grf_entry for an answer: an entry that claims more than the bound is refused unread. The
// bytes are not zero-filled first: an answer encodes them and lets them go.
Result<ByteBuffer> read_grf_entry_for_answer(const ByteSource& source, const GrfEntry& entry);

inline constexpr char kGrfReadFailed[] = "Failed to read GRF: ";

// ---- implementation of the walk

// The zero byte ending the name that starts at `from`, or npos; `ascii` tells whether the name
// is plain ASCII. Names are short: an inline scan of 16 bytes at a time costs less than a
// library call per name, and sees both at once.
inline std::size_t grf_name_end(std::string_view table, std::size_t from, bool& ascii) {
    const char* data = table.data();
    std::size_t p = from;
    unsigned beyond_ascii = 0;
#if defined(__SSE2__)
    for (; table.size() - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        const auto zeros =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (zeros != 0) {
            const unsigned before = static_cast<unsigned>(__builtin_ctz(zeros));
            ascii = (beyond_ascii | (high & ((1u << before) - 1))) == 0;
            return p + before;
        }
        beyond_ascii |= high;
    }
#endif
    for (; p < table.size(); ++p) {
        if (data[p] == '\0') {
            ascii = beyond_ascii == 0;
            return p;
        }
        beyond_ascii |= static_cast<unsigned char>(data[p]) & 0x80u;
    }
    return std::string_view::npos;
}

inline constexpr std::size_t kGrfWalkLookAhead = 1024;

template <class Visit>
GrfWalk walk_grf_table(std::string_view table, Visit&& visit) {
    auto u32_at = [&](std::size_t p) {
        auto u = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(table[p + k]));
        };
        return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
    };
    std::size_t p = 0;
    while (p < table.size()) {
        // Tables outgrow the caches: asking for the bytes ahead keeps the walk off memory's pace.
        if (table.size() - p > kGrfWalkLookAhead) __builtin_prefetch(table.data() + p + kGrfWalkLookAhead);
        bool ascii = false;
        std::size_t zero = grf_name_end(table, p, ascii);
        if (zero == std::string_view::npos) return GrfWalk::Unterminated;
        std::size_t tail = zero + 1;
        if (table.size() - tail < kGrfRecordTail) break;  // a record cut short: the walk ends here
        GrfTableRecord r;
        r.raw_name = table.substr(p, zero - p);
        r.ascii_name = ascii;
        r.compressed_size = u32_at(tail + grf_record_field(GrfRecordField::CompressedSize).offset);
        r.aligned_size = u32_at(tail + grf_record_field(GrfRecordField::AlignedSize).offset);
        r.real_size = u32_at(tail + grf_record_field(GrfRecordField::RealSize).offset);
        r.flags = static_cast<std::uint8_t>(table[tail + grf_record_field(GrfRecordField::Flags).offset]);
        r.data_offset = u32_at(tail + grf_record_field(GrfRecordField::DataOffset).offset);
        p = tail + kGrfRecordTail;
        if (!visit(r)) break;
    }
    return GrfWalk::Complete;
}

}  // namespace tovik
