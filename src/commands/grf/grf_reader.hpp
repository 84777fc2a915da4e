// GRF archives, version 0x200: the header, the file table and one entry's data, each read
// with positioned reads and checked against the file's length before use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/grf/byte_source.hpp"
#include "commands/grf/grf_layout.hpp"
#include "commands/grf/grf_table_walk.hpp"
#include "commands/grf/inflate.hpp"
#include "lib/result.hpp"

namespace tovik {

struct GrfEntry {
    std::string raw_name;  // as stored, without the zero byte
    std::string name;      // raw_name by decode_euc_kr
    std::uint64_t absolute_offset = 0;
    std::uint32_t aligned_size = 0;
    std::uint32_t real_size = 0;
    std::uint8_t flags = 0;
};

// The entry a file record stands for, its name decoded.
GrfEntry grf_entry_of(const GrfTableRecord& record);

struct GrfArchive {
    GrfHeader header;
    ByteBuffer table;  // the inflated file table
    std::vector<GrfEntry> entries;
    std::string listing_token;  // grf_listing_token of the table read; empty unless asked for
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

// What a listing's places stand for: the archive's length and a hash of its file table as stored.
// A page names files by their places in a listing along with it; another archive, or this one
// rewritten, gives another token whatever times it carries. "{length}:{32 hex digits}".
std::string grf_listing_token(const GrfTableRead& read);

// The most bytes a file table may inflate to: a real table inflates to a few times its stored
// bytes, which are a small part of the archive; the ceiling holds kGrfMaxRecords records of
// long names.
inline constexpr std::uint64_t kGrfTableBytesPerArchiveByte = 64;
inline constexpr std::uint64_t kGrfMaxTableBytes = 512ull << 20;
std::uint64_t grf_table_bound(std::uint64_t archive_length);

// Whether a read makes the archive's listing_token: only what answers with a token or checks
// one hashes the table.
enum class GrfToken { Skip, Make };

// Header and table checks of the reader (steps up to the inflated table).
Result<GrfArchive> read_grf_table(const ByteSource& source, GrfToken token = GrfToken::Skip);
// The file entries of the archive, in table order.
Result<GrfArchive> parse_grf(const ByteSource& source, GrfToken token = GrfToken::Skip);
// One entry's inflated bytes, whatever their length against real_size, up to `limit`.
Result<std::string> read_grf_entry(const ByteSource& source, const GrfEntry& entry,
                                   std::uint64_t limit = kMaxInflatedBytes);

// The inflation step of read_grf_entry, of stored bytes already read, up to `limit`; empty when
// the entry gives more.
Result<std::optional<std::string>> inflate_grf_entry_within(const GrfEntry& entry, std::string_view stored,
                                                            std::uint64_t limit);
// "Decompress '{name}': {why}".
std::string grf_entry_decompress_text(const GrfEntry& entry, const std::string& why);

// A stretch of the archive whose entries a worker takes in turn: [from, to).
struct StoredSpan {
    std::uint64_t from = 0, to = 0;
};

// Stored bytes of neighbouring entries read in one piece.
class StoredWindow {
   public:
    // A stretch is read in one piece up to this long (and an entry longer than it alone).
    static constexpr std::uint64_t kBytes = 1 << 20;
    // The entry's stored bytes (valid until the next call), checked against the file's length
    // as read_grf_entry checks them, with its texts. An entry within `span` comes from the piece
    // of the whole span, read at the first such entry; any other is read alone, and the piece
    // held stays for the entries of its span.
    Result<std::string_view> stored(const ByteSource& source, const GrfEntry& entry, StoredSpan span);

   private:
    StoredSpan held_;
    ByteBuffer piece_;
    ByteBuffer alone_;
};

// Commands that answer with an entry's bytes hold them, their base64 and the JSON at once:
// they take entries up to this size; extraction streams larger ones to disk.
inline constexpr std::uint64_t kMaxAnsweredEntryBytes = 64ull << 20;
std::string entry_too_large_text(const GrfEntry& entry);
// read_grf_entry for an answer: an entry that claims more than the bound is refused unread. The
// bytes are not zero-filled first: an answer encodes them and lets them go.
Result<ByteBuffer> read_grf_entry_for_answer(const ByteSource& source, const GrfEntry& entry);

inline constexpr char kGrfReadFailed[] = "Failed to read GRF: ";

}  // namespace tovik
