// The archive reader on fixture archives: header and table checks, the table walk and
// the reading of one entry.
#include <gtest/gtest.h>

#include "commands/grf/grf_reader.hpp"
#include "grf_fixture.hpp"

namespace tovik {
namespace {

using test::FixtureEntry;
using test::GrfFixture;
using test::le32;

// Success becomes the word "parsed", which equals none of the expected errors, so an archive
// accepted by mistake fails with a readable text.
std::string parse_error(const std::string& bytes) {
    MemorySource source(bytes);
    auto parsed = parse_grf(source);
    return parsed ? std::string("parsed") : parsed.error();
}

// Builds the 46-byte header: 16 bytes of magic with its zero byte, 14 zero bytes, then four
// little-endian numbers. The table offset therefore lies at byte 30 and the version at byte 42.
std::string header_with(std::uint32_t table_offset, std::uint32_t version = 0x200) {
    return std::string("Master of Magic\0", 16) + std::string(14, '\0') + le32(table_offset) + le32(0) +
           le32(7) + le32(version);
}

struct ErrorCase {
    const char* what;
    std::string bytes;
    const char* error;
};

std::vector<ErrorCase> error_cases() {
    GrfFixture bad_magic;
    bad_magic.magic = std::string("Master of Magic!", 16);
    GrfFixture v103;
    v103.version = 0x103;
    GrfFixture v1a;
    v1a.version = 0x1A;
    GrfFixture damaged;
    damaged.stream_override = "not a zlib stream";
    GrfFixture unterminated;
    // The first record is complete, a name with its zero byte and 17 tail bytes. The second name
    // never ends, and that refuses the whole archive instead of returning the first entry alone.
    unterminated.table_override = std::string("a\0", 2) + std::string(17, '\x01') + "no-zero-byte";
    // The file has 66 bytes, but the table would start at 46 + 100 = 146.
    std::string head_beyond = header_with(100) + std::string(20, '\0');
    // The table head fits at byte 46, but it claims 1000 compressed bytes and only two follow.
    std::string stream_beyond = header_with(0) + le32(1000) + le32(10) + "xx";
    // The offset near 4 GiB guards the width of the sum: 0xFFFFFFF0 + 46 is 30 in 32 bits, which
    // lies inside the file, so the bounds check has to add in 64 bits. A table at 0 in a 46-byte
    // file fails because no room is left for the 8-byte table head.
    return {
        {"45 bytes", std::string(45, '\0'), "File too small to be a GRF"},
        {"magic without its zero byte", bad_magic.build(), "Not a GRF file (bad signature)"},
        {"version 0x103", v103.build(), "Unsupported GRF version 0x103 (only 0x200 is supported)"},
        {"version 0x1A", v1a.build(), "Unsupported GRF version 0x1A (only 0x200 is supported)"},
        {"46 bytes, table at 0", header_with(0), "GRF filetable offset out of bounds"},
        {"table head past the end", head_beyond, "GRF filetable offset out of bounds"},
        {"table offset near 4 GiB", header_with(0xFFFFFFF0), "GRF filetable offset out of bounds"},
        {"table stream past the end", stream_beyond, "GRF filetable data out of bounds"},
        {"damaged table stream", damaged.build(), "Filetable decompress error: incorrect header check"},
        {"last name unterminated", unterminated.build(), "GRF entry: unterminated filename"},
    };
}

TEST(GrfReader, RefusesBrokenArchivesWithTheirTexts) {
    for (const ErrorCase& c : error_cases()) EXPECT_EQ(parse_error(c.bytes), c.error) << c.what;
}

TEST(GrfReader, ATableLargerThanItsClaimIsReadWhole) {
    GrfFixture f;
    f.entries = {FixtureEntry{"a.txt", "abc"}};
    // The real table is 23 bytes, six for the name with its zero byte and 17 for the tail, so the
    // buffer has to grow past the claimed 5.
    f.uncompressed_override = 5;  // the claim only sizes the first buffer
    std::string bytes = f.build();
    MemorySource source(bytes);
    auto archive = parse_grf(source);
    ASSERT_TRUE(archive) << archive.error();
    ASSERT_EQ(archive->entries.size(), 1u);
    EXPECT_EQ(archive->entries[0].name, "a.txt");
}

TEST(GrfReader, KeepsFileRecordsInTableOrder) {
    GrfFixture f;
    // Bit 0x01 of the flags makes a record a file. The record with 0x00 is left out, 0x03 counts
    // like 0x01, and an empty name is no reason to drop a record.
    f.entries = {
        {"data", "", 0x00},                              // a folder record
        {"data\\a.txt", "first", 0x01},                  // a file
        {"data\\b.txt", "third bit", 0x03},              // other bits are not read
        {"data\\\xC7\xD1\xB1\xDB.txt", "korean", 0x01},  // 한글
        {"", "empty name", 0x01},
    };
    f.seeded_count = 1;  // lies: only sizes the list
    std::string bytes = f.build();
    MemorySource source(bytes);
    auto archive = parse_grf(source);
    ASSERT_TRUE(archive) << archive.error();
    std::vector<std::string> names;
    for (const GrfEntry& e : archive->entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"data\\a.txt", "data\\b.txt", "data\\한글.txt", ""}));
    // The entry keeps the stored bytes beside the decoded name.
    EXPECT_EQ(archive->entries[2].raw_name, "data\\\xC7\xD1\xB1\xDB.txt");
    EXPECT_EQ(archive->entries[1].flags, 0x03);
    for (std::size_t i = 0; i < archive->entries.size(); ++i) {
        auto data = read_grf_entry(source, archive->entries[i]);
        ASSERT_TRUE(data) << data.error();
        // The folder record at index 0 is not in the archive, so archive entry i is fixture entry
        // i + 1.
        EXPECT_EQ(*data, f.entries[i + 1].data);
    }
}

TEST(GrfReader, TableEdges) {
    struct Case {
        const char* what;
        std::string table;
        std::size_t entries;
    };
    // One whole record: a two-byte name with its zero byte, then 4 + 4 + 4 + 1 + 4 = 17 tail
    // bytes.
    std::string record =
        std::string("x\0", 2) + le32(1) + le32(1) + le32(1) + std::string(1, '\x01') + le32(0);
    // A tail cut short ends the walk without an error and keeps the records before it: with 16 of
    // 17 bytes, y is dropped and x stays. This differs from a name without its zero byte, which is
    // an error.
    std::vector<Case> cases = {
        {"empty table", "", 0},
        {"last record short of its tail", record + std::string("y\0", 2) + std::string(16, '\x01'), 1},
        {"only a short record", std::string("y\0", 2) + std::string(3, '\x01'), 0},
    };
    for (const Case& c : cases) {
        GrfFixture f;
        f.table_override = c.table;
        std::string bytes = f.build();
        MemorySource source(bytes);
        auto archive = parse_grf(source);
        ASSERT_TRUE(archive) << c.what << ": " << archive.error();
        EXPECT_EQ(archive->entries.size(), c.entries) << c.what;
    }
}

// The table walk decodes each record's fixed bytes without a reader: every field, each byte in
// its place, as the checked reader gives it; fewer bytes give zeros past them, as it does.
TEST(GrfReader, TheWalksDecodeOfARecordTailIsTheCheckedReaders) {
    std::string distinct;
    // The bytes run from 0x81 to 0xF1 in steps of 7. They all differ, so a swapped byte shows, and
    // all have the top bit set, so a sign extension shows too.
    for (int k = 0; k < 17; ++k) distinct += static_cast<char>(0x81 + k * 7);
    // Nine bytes end inside a field: two whole sizes and the first byte of real_size.
    const std::string cases[] = {std::string(17, '\0'), std::string(17, '\xFF'), distinct,
                                 distinct.substr(0, 9), ""};
    for (const std::string& bytes : cases) {
        GrfTableRecord walked, checked;
        decode_grf_record_tail(bytes, walked);
        decode_grf_into<GrfRecordTail>(bytes, checked);
        // All fields go into one list, so a failure prints the whole record at once.
        const auto fields = [](const GrfTableRecord& r) {
            return std::vector<std::uint64_t>{r.compressed_size, r.aligned_size, r.real_size, r.flags,
                                              r.data_offset};
        };
        EXPECT_EQ(fields(walked), fields(checked)) << bytes.size();
    }
    // Two decoders could agree and both be wrong, so fixed values are checked as well. Bytes 81 88
    // 8F 96 read little-endian give 0x968F8881, byte 12 is the flags, and the last four are the
    // data offset.
    GrfTableRecord r;
    decode_grf_record_tail(distinct, r);
    EXPECT_EQ(r.compressed_size, 0x968F8881u);
    EXPECT_EQ(r.flags, 0xD5u);
    EXPECT_EQ(r.data_offset, 0xF1EAE3DCu);
    // Encoding has to be the exact inverse, because it turns a decoded record back into table
    // bytes.
    EXPECT_EQ(encode_grf_record_tail(r), distinct);
}

TEST(GrfReader, EntryBoundsAndSizes) {
    struct Case {
        const char* what;
        FixtureEntry entry;
        // Applied after parsing, so the lie reaches only read_grf_entry; null leaves the entry as
        // parsed.
        void (*adjust)(GrfEntry&);  // the parsed entry made to lie
        std::uint64_t limit;
        bool read;
        std::string expected;  // the bytes read, or the error
    };
    FixtureEntry claims_more("a", "12345"), claims_less("a", "12345"), garbage("a", "12345"),
        padded("a", "12345");
    // A wrong real_size in either direction must not change the result: claims of 100 and of 3
    // both give the five bytes that inflate. With a limit of 4 the claim of 3 would pass, so the
    // limit has to count the bytes that really come out.
    claims_more.real_size = 100;
    claims_less.real_size = 3;
    garbage.stored = "garbage";
    padded.stored = test::zlib_bytes("12345") + "pad";
    const std::vector<Case> cases = {
        {"ends exactly at the end",
         {"end.txt", "the last bytes"},
         nullptr,
         kMaxInflatedBytes,
         true,
         "the last bytes"},
        {"one byte past the end",
         {"end.txt", "the last bytes"},
         [](GrfEntry& e) { e.aligned_size += 1; },
         kMaxInflatedBytes,
         false,
         "Entry 'end.txt': data out of bounds"},
        {"far past the end",
         {"end.txt", "the last bytes"},
         [](GrfEntry& e) {
             // The largest offset a 32-bit field can give, plus the header. With the size below,
             // the end is 0x20000002C, which cut to 32 bits would be 44 and look like a place
             // inside the file.
             e.absolute_offset = 0xFFFFFFFFull + 46;
             e.aligned_size = 0xFFFFFFFF;
         },
         kMaxInflatedBytes,
         false,
         "Entry 'end.txt': data out of bounds"},
        {"claims more than inflates", claims_more, nullptr, kMaxInflatedBytes, true, "12345"},
        {"claims less than inflates", claims_less, nullptr, kMaxInflatedBytes, true, "12345"},
        {"inflates past the limit", claims_less, nullptr, 4, false,
         "Decompress 'a': inflated data exceeds 4 bytes"},
        {"not a zlib stream", garbage, nullptr, kMaxInflatedBytes, false,
         "Decompress 'a': incorrect header check"},
        // Stored bytes after the end of the zlib stream (aligned beyond compressed) are ignored.
        {"padded after the stream", padded, nullptr, kMaxInflatedBytes, true, "12345"},
    };
    for (const Case& c : cases) {
        GrfFixture f;
        f.table_first = true;  // the only entry's data ends the file
        f.entries = {c.entry};
        const std::string bytes = f.build();
        MemorySource source(bytes);
        auto archive = parse_grf(source);
        ASSERT_TRUE(archive) << c.what << ": " << archive.error();
        GrfEntry e = archive->entries[0];
        // The case of one byte too many depends on this: the entry has to end exactly where the
        // file ends before it is adjusted.
        EXPECT_EQ(e.absolute_offset + e.aligned_size, bytes.size()) << c.what;
        if (c.adjust) c.adjust(e);
        auto data = read_grf_entry(source, e, c.limit);
        ASSERT_EQ(data.ok(), c.read) << c.what;
        // On failure the same field holds the error text, so one comparison serves both outcomes.
        EXPECT_EQ(data ? *data : data.error(), c.expected) << c.what;
    }
}

TEST(GrfReader, HugeClaimedSizesAllocateOnlyWhatTheStreamCanHold) {
    GrfFixture f;
    f.entries = {{"bomb", "x"}};
    // The entry size, the table size and the record count all claim the 32-bit maximum, while the
    // real data is one byte. Reading has to succeed, so none of the claims may be taken as an
    // amount to allocate.
    f.entries[0].real_size = 0xFFFFFFFF;
    f.uncompressed_override = 0xFFFFFFFF;
    f.seeded_count = 0xFFFFFFFF;
    std::string bytes = f.build();
    MemorySource source(bytes);
    auto archive = parse_grf(source);
    ASSERT_TRUE(archive) << archive.error();
    EXPECT_EQ(*read_grf_entry(source, archive->entries[0]), "x");
}

TEST(GrfReader, TableFirstLayout) {
    GrfFixture f;
    // The entry data now lies behind the table, so the reader cannot assume that the table ends
    // the file. The second entry is read because its offset is not the start of the data.
    f.table_first = true;
    f.entries = {{"a", "alpha"}, {"b", "beta"}};
    std::string bytes = f.build();
    MemorySource source(bytes);
    auto archive = parse_grf(source);
    ASSERT_TRUE(archive) << archive.error();
    EXPECT_EQ(*read_grf_entry(source, archive->entries[1]), "beta");
}

}  // namespace
}  // namespace tovik
