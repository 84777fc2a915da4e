/*
 * Turns an archive behind a ByteSource into a checked header, an inflated file table, a list of
 * file entries and the data of single entries. The reader and the rename writer share one routine
 * for the header and table checks, each passing its own set of error texts. Reading a table builds
 * on that routine, and parsing adds a walk that turns file records into entries. An entry's offset
 * and sizes then lead to its stored bytes, which are bounds-checked before they are read and
 * inflated. StoredWindow alone keeps state between calls: the last span read and the last entry
 * read by itself.
 */
#include "commands/grf/grf_reader.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdio>

#include "commands/grf/grf_texts.hpp"
#include "commands/grf/inflate.hpp"
#include "lib/euc_kr.hpp"
#include "lib/text.hpp"

namespace tovik {
namespace {

// Gives bare digits, as the message text supplies the "0x": 0x103 becomes "103". A 32-bit value
// has at most eight digits, so the buffer always holds them and the zero byte.
std::string upper_hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}

Error read_failed(const std::string& io_text) {
    return make_error(kGrfReadFailed + io_text);
}

}  // namespace

// The ratio rules small archives and the ceiling large ones: 1 MiB may inflate to 64 MiB, while 8
// MiB already reaches the 512 MiB ceiling.
std::uint64_t grf_table_bound(std::uint64_t archive_length) {
    return std::min<std::uint64_t>(archive_length * kGrfTableBytesPerArchiveByte, kGrfMaxTableBytes);
}

// Meant for a walk that failed: any value other than TooMany, Complete included, gets the
// unterminated text, so callers test for Complete first.
std::string grf_walk_error(GrfWalk walk, std::string_view unterminated) {
    return walk == GrfWalk::TooMany ? std::string(grf_text::kTooManyRecords) : std::string(unterminated);
}

// The record's name is a view into the inflated table, so it is copied here and the entry can
// outlive that table. Stored offsets count from the end of the header; widening before the
// addition keeps an offset near 4 GiB from wrapping.
GrfEntry grf_entry_of(const GrfTableRecord& record) {
    return GrfEntry{std::string(record.raw_name),
                    decode_euc_kr(record.raw_name),
                    kGrfHeaderSize + std::uint64_t{record.data_offset},
                    record.aligned_size,
                    record.real_size,
                    record.flags};
}

// The fields are filled by position, in the order GrfCheckTexts declares them. The version text
// may be null here because version_named is true.
const GrfCheckTexts kGrfReaderTexts{true,
                                    nullptr,
                                    grf_text::kReaderTableOffsetOut,
                                    grf_text::kReaderTableDataOut,
                                    grf_text::kReaderTableInflate,
                                    grf_text::kReaderUnterminated};
const GrfCheckTexts kGrfWriterTexts{false,
                                    grf_text::kWriterVersion,
                                    grf_text::kWriterTableOffsetOut,
                                    grf_text::kWriterTableDataOut,
                                    grf_text::kWriterTableInflate,
                                    grf_text::kWriterUnterminated};

// Each position is worked out from bytes already checked and compared with the archive's length
// before the next read, so a false offset or length is refused before any read uses it.
Result<GrfTableRead> read_checked_grf_table(const ByteSource& source, const GrfCheckTexts& texts) {
    GrfTableRead read;
    read.length = source.size();
    if (read.length < kGrfHeaderSize) return make_error(grf_text::kTooSmall);
    auto head_bytes = source.read_at(0, kGrfHeaderSize);
    if (!head_bytes) return read_failed(head_bytes.error());
    read.header = decode_grf_header(*head_bytes);
    const GrfHeader& h = read.header;
    if (h.magic != kGrfMagic) return make_error(grf_text::kBadSignature);
    if (h.version != kGrfVersion) {
        // This test has to come before texts.version is used, which is null for the reader.
        if (!texts.version_named) return make_error(texts.version);
        return make_error(fill_text(grf_text::kVersionUnsupported, {upper_hex(h.version)}));
    }
    read.table_pos = kGrfHeaderSize + std::uint64_t{h.file_table_offset};
    if (read.table_pos + kGrfTableHeadSize > read.length) return make_error(texts.table_offset_out);
    auto table_head = source.read_at(read.table_pos, kGrfTableHeadSize);
    if (!table_head) return read_failed(table_head.error());
    read.table_head = std::move(table_head).value();
    const GrfTableHead head = decode_grf_table_head(read.table_head, read.table_pos);
    // Kept in the result as well as checked: the rename writer derives the old stream's length and
    // the place for an appended table from it.
    read.end = read.table_pos + kGrfTableHeadSize + head.compressed_length;
    if (read.end > read.length) return make_error(texts.table_data_out);
    auto stream = source.read_buffer_at(read.table_pos + kGrfTableHeadSize, head.compressed_length);
    if (!stream) return read_failed(stream.error());
    read.stream = std::move(stream).value();
    // A table that inflates to far more than the archive around it is a bomb: 2.5 MB can
    // inflate to a 1 GiB table. The claimed length is only a hint, as ever.
    const std::uint64_t bound = grf_table_bound(read.length);
    auto table =
        inflate_zlib_buffer(read.stream, std::min<std::uint64_t>(head.uncompressed_length, bound), bound);
    // The inflater reports excess only through its text, so the comparison must use the same bound
    // that was passed to it; otherwise the fault would fall through to the general inflate message
    // below.
    if (!table && table.error() == inflate_too_large_text(bound))
        return make_error(
            fill_text(grf_text::kTableTooLarge, {std::to_string(bound), std::to_string(read.length)}));
    if (!table) return make_error(texts.table_inflate + table.error());
    read.table = std::move(table).value();
    return read;
}

// Hashes the table as stored, length bytes first and then the compressed stream, so the stream
// must still be in `read` when this is called. The digest length given at the start and at the end
// must agree; its 16 bytes make the 32 hex digits.
std::string grf_listing_token(const GrfTableRead& read) {
    constexpr std::size_t kHashBytes = 16;
    crypto_generichash_state state{};
    crypto_generichash_init(&state, nullptr, 0, kHashBytes);
    const auto add = [&](std::string_view bytes) {
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
    add(read.table_head);
    add(read.stream.view());
    unsigned char hash[kHashBytes];
    crypto_generichash_final(&state, hash, kHashBytes);
    std::string token = std::to_string(read.length) + ":";
    append_hex(token, std::string_view(reinterpret_cast<const char*>(hash), kHashBytes), HexCase::Lower);
    return token;
}

// Leaves `entries` empty and does not walk the records, so an unterminated name goes unnoticed
// here; parse_grf finds it.
Result<GrfArchive> read_grf_table(const ByteSource& source, GrfToken token) {
    auto read = read_checked_grf_table(source, kGrfReaderTexts);
    if (!read) return read.take_error();
    GrfArchive archive;
    archive.header = read->header;
    // The length bytes and the stream are not carried into GrfArchive, so the token has to be made
    // here.
    if (token == GrfToken::Make) archive.listing_token = grf_listing_token(*read);
    archive.table = std::move(read->table);
    return archive;
}

Result<GrfArchive> parse_grf(const ByteSource& source, GrfToken token) {
    auto read = read_grf_table(source, token);
    if (!read) return read;
    GrfArchive archive = std::move(read).value();
    const GrfHeader& h = archive.header;
    // Only sizes the list; a lying count cannot ask for more than the table can hold.
    std::uint64_t expected = h.seeded_count > h.seed ? h.seeded_count - h.seed : 0;
    // Both subtractions stop at zero, as an unsigned result below it would wrap to a huge count.
    expected = expected > kGrfSeededCountExtra ? expected - kGrfSeededCountExtra : 0;
    archive.entries.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(expected, archive.table.size() / kGrfShortestRecord)));
    // The visitor never stops the walk. Records that are not files are skipped, so an entry's
    // index counts files and not records.
    GrfWalk walk = walk_grf_table(archive.table, [&](const GrfTableRecord& r) {
        if (!grf_is_file(r.flags)) return true;
        archive.entries.push_back(grf_entry_of(r));
        return true;
    });
    if (walk != GrfWalk::Complete) return make_error(grf_walk_error(walk, kGrfReaderTexts.unterminated));
    return archive;
}

namespace {

// An inflation fault, named by its entry.
Error decompress_failed(const GrfEntry& entry, const std::string& why) {
    return make_error(grf_entry_decompress_text(entry, why));
}

// The entry's stored bytes, checked against the file's length.
Result<ByteBuffer> stored_bytes(const ByteSource& source, const GrfEntry& entry) {
    // Both terms come from 32-bit fields, so the 64-bit sum cannot wrap. Data ending exactly at
    // the archive's end is accepted.
    const std::uint64_t end = entry.absolute_offset + entry.aligned_size;
    if (end > source.size())
        return make_error(grf_text::kEntryPrefix + entry.name + grf_text::kDataOutOfBounds);
    auto stored = source.read_buffer_at(entry.absolute_offset, entry.aligned_size);
    if (!stored) return read_failed(stored.error());
    return stored;
}

}  // namespace

Result<std::string> read_grf_entry(const ByteSource& source, const GrfEntry& entry, std::uint64_t limit) {
    auto stored = stored_bytes(source, entry);
    if (!stored) return stored.take_error();
    auto data = inflate_zlib(*stored, entry.real_size, limit);
    if (!data) return decompress_failed(entry, data.error());
    return data;
}

std::string grf_entry_decompress_text(const GrfEntry& entry, const std::string& why) {
    return grf_text::kDecompressPrefix + entry.name + "': " + why;
}

// Does no bounds check of its own, as the caller has the stored bytes already. A broken stream is
// an error, while an empty optional means too much data, so a caller can treat the two
// differently.
Result<std::optional<std::string>> inflate_grf_entry_within(const GrfEntry& entry, std::string_view stored,
                                                            std::uint64_t limit) {
    auto data = inflate_zlib_within(stored, entry.real_size, limit);
    if (!data) return decompress_failed(entry, data.error());
    return data;
}

// With a span of [1000, 5000), an entry at 1200 of 300 bytes reads the whole span and returns 300
// bytes from position 200 of the piece; a later entry at 1500 needs no read. held_ records
// positions but not their source, so one window must stay with one archive.
Result<std::string_view> StoredWindow::stored(const ByteSource& source, const GrfEntry& entry,
                                              StoredSpan span) {
    const std::uint64_t end = entry.absolute_offset + entry.aligned_size;
    if (end > source.size())
        return make_error(grf_text::kEntryPrefix + entry.name + grf_text::kDataOutOfBounds);
    const auto within = [&](StoredSpan s) { return entry.absolute_offset >= s.from && end <= s.to; };
    if (!within(held_) && within(span)) {
        // Entries of a span may claim bytes past the file's end; they fail above, the rest read.
        auto read = source.read_buffer_at(
            span.from, static_cast<std::size_t>(std::min(span.to, source.size()) - span.from));
        if (!read) {
            // Range and piece are cleared together so that held_ never describes bytes that are
            // not there. The empty range matches no entry, as entries start past the header.
            held_ = {};
            piece_ = ByteBuffer();
            return read_failed(read.error());
        }
        piece_ = std::move(read).value();
        // The range follows the bytes obtained, not the span asked for: in an archive of 4000
        // bytes, a span of [1000, 5000) is held as [1000, 4000).
        held_ = StoredSpan{span.from, span.from + piece_.size()};
    }
    if (within(held_))
        return piece_.view().substr(static_cast<std::size_t>(entry.absolute_offset - held_.from),
                                    entry.aligned_size);
    auto read = source.read_buffer_at(entry.absolute_offset, entry.aligned_size);
    if (!read) return read_failed(read.error());
    alone_ = std::move(read).value();
    return alone_.view();
}

std::string entry_too_large_text(const GrfEntry& entry) {
    return "Entry '" + entry.name + "' is " + std::to_string(entry.real_size) + " bytes, more than the " +
           std::to_string(kMaxAnsweredEntryBytes >> 20) + " MiB a command answers with; extract it instead";
}

// real_size is only the table's claim, so the same limit goes to the inflater too: an entry
// claiming 1 KiB but giving more than 64 MiB passes the first check and fails there.
Result<ByteBuffer> read_grf_entry_for_answer(const ByteSource& source, const GrfEntry& entry) {
    if (entry.real_size > kMaxAnsweredEntryBytes) return make_error(entry_too_large_text(entry));
    auto stored = stored_bytes(source, entry);
    if (!stored) return stored.take_error();
    auto data = inflate_zlib_buffer(*stored, entry.real_size, kMaxAnsweredEntryBytes);
    if (!data) return decompress_failed(entry, data.error());
    return data;
}

}  // namespace tovik
