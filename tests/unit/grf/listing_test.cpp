// The listing written straight from the file table gives the very bytes of the listing built
// as a JSON document from the parsed entries.
#include <gtest/gtest.h>
#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <set>

#include "commands/grf/archive_commands.hpp"
#include "grf_fixture.hpp"
#include "lib/json_string_writer.hpp"
#include "platform/icu_text_order.hpp"
#include "support/run_invoke.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;

// Gives the expected text that the streamed listing is compared with. A parse failure is folded
// into the returned string, so one string comparison covers both success and failure.
std::string listing_as_document(const ByteSource& source) {
    auto archive = parse_grf(source);
    if (!archive) return "error: " + archive.error();
    OrderedJson out = OrderedJson::array();
    for (const GrfFileInfo& info : collect_grf_file_infos(archive->entries)) out.push_back(to_json(info));
    // Indent -1 puts the document on one line, and the false keeps characters outside ASCII as
    // UTF-8. Names may hold bytes that are no valid UTF-8; the replace handler turns them into
    // U+FFFD where the default handler would throw.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Uses the same "error: " prefix as listing_as_document, so the two results stay comparable when
// the table is broken.
std::string listing_streamed(const ByteSource& source) {
    auto json = grf_listing_json(source);
    return json ? *json : "error: " + json.error();
}

// Names that need escaping, decoding or a folder of their own, and a size past 2^31.
test::GrfFixture awkward_names() {
    test::GrfFixture f;
    f.entries = {
        {"data", "", 0},
        {"plain\\name.txt", "a"},
        {"quote\"back\\slash", "b"},
        {std::string("ctl\x01\x1F\x7F\t\n\r\b\f", 13), "c"},
        {"\xC7\xD1\xB1\xDB\\\xB8\xF3.spr", "korean"},
        {"\xEF\xBB\xBFutf8 bom \xE2\x82\xAC", "d"},
        {std::string("\xFF\xFE"
                     "a\0b\0",
                     6)
                 .substr(0, 2) +
             "a",
         "e"},
        {"\x80\xFF broken euc-kr \xC7", "f"},
        {"", "empty name"},
        {"\\lead", "g"},
        {"trail\\", "h"},
        {"plain\\other.txt", "i"},
        {"\xC7\xD1\xB1\xDB\\\xB8\xF3\\\xC7\xD1.act", "j"},
    };
    // 4000000000 fits in 32 unsigned bits but not in 32 signed ones, whose largest value is
    // 2147483647. It is set through back(), so it belongs to whichever entry stands last.
    f.entries.back().real_size = 4000000000u;
    return f;
}

TEST(GrfListing, StreamedEqualsTheDocumentOnAwkwardNames) {
    test::GrfFixture f = awkward_names();
    std::string bytes = f.build();
    MemorySource source(bytes);
    EXPECT_EQ(listing_streamed(source), listing_as_document(source));

    test::GrfFixture empty;
    std::string none = empty.build();
    MemorySource empty_source(none);
    // Compared with a literal and not with the document, so the form of an empty listing is pinned
    // down by itself.
    EXPECT_EQ(listing_streamed(empty_source), "[]");

    test::GrfFixture unterminated;
    // One complete entry, the name "a" with its zero byte and 17 more bytes, is followed by a name
    // that never ends. The explicit length 2 keeps the zero byte, which a plain C string would
    // lose.
    unterminated.table_override = std::string("a\0", 2) + std::string(17, '\x01') + "no zero byte";
    std::string broken = unterminated.build();
    MemorySource broken_source(broken);
    EXPECT_EQ(listing_streamed(broken_source), "error: GRF entry: unterminated filename");
}

TEST(GrfListing, StreamedEqualsTheDocumentOnTheCorpusArchives) {
    TOVIK_REQUIRE_CORPUS(corpus);
    int compared = 0;
    for (const auto& file : fs::directory_iterator(corpus / "grf")) {
        // The comparison is case-sensitive and the iterator does not descend into subfolders, so
        // only files directly in grf that end in lower-case .grf count.
        if (file.path().extension() != ".grf") continue;
        auto source = FileSource::open(file.path());
        ASSERT_TRUE(source) << source.error();
        EXPECT_EQ(listing_streamed(*source), listing_as_document(*source)) << file.path();
        ++compared;
    }
    // Without this check a folder holding no archives would let the test pass with nothing
    // compared.
    EXPECT_GT(compared, 0);
}

// Collects what an AnswerWriter sends, keeping the borders between pieces. Each view is copied
// into a string of its own, so the pieces can be examined after the write call has ended.
struct Pieces : AnswerStream {
    void write(std::string_view piece) override { pieces.emplace_back(piece); }
    std::vector<std::string> pieces;
};

// Enough entries for an answer of several pieces, a Korean name among them now and then.
test::GrfFixture many_entries(std::size_t count) {
    test::GrfFixture f;
    for (std::size_t i = 0; i < count; ++i) {
        // The number appended below keeps the names distinct. For example, i = 7 gives the Korean
        // folder and 2 bytes of content, while i = 8 gives the folder with quotes, which need
        // escaping, and 3 bytes.
        std::string name = i % 7 == 0 ? "data\\\xB8\xF3\\" : "data\\texture\\\"quoted\"\\";
        f.entries.emplace_back(name + std::to_string(i) + ".bmp", std::string(i % 5, 'x'));
    }
    return f;
}

TEST(GrfListing, StreamedInPiecesGivesTheSameBytes) {
    const std::string bytes = many_entries(30000).build();
    MemorySource source(bytes);
    const std::string whole = listing_streamed(source);
    // Precondition for the rest of the test: a shorter answer might never leave the writer in
    // several pieces.
    ASSERT_GT(whole.size(), 2 * AnswerWriter::kPieceBytes);
    EXPECT_EQ(whole, listing_as_document(source));

    Pieces stream;
    AnswerWriter out(&stream);
    ASSERT_TRUE(write_grf_listing(source, out));
    std::string joined;
    for (const std::string& piece : stream.pieces) {
        // A piece goes out only once it has reached kPieceBytes. The shorter rest stays in the
        // writer, which is why take() has to be appended to the joined pieces below.
        EXPECT_GE(piece.size(), AnswerWriter::kPieceBytes);
        joined += piece;
    }
    EXPECT_GE(stream.pieces.size(), 2u);
    EXPECT_EQ(joined + out.take(), whole);

    // A broken table is refused before a piece goes out.
    test::GrfFixture broken;
    std::string table;
    // The 30000 sound entries come before the broken one, so a writer that sent rows while still
    // checking the table would already have sent pieces when it met the error.
    for (int i = 0; i < 30000; ++i)
        table += "data\\name" + std::to_string(i) + std::string(1, '\0') + std::string(17, '\x01');
    broken.table_override = table + "no zero byte";
    const std::string broken_bytes = broken.build();
    MemorySource broken_source(broken_bytes);
    Pieces none;
    AnswerWriter refused(&none);
    auto written = write_grf_listing(broken_source, refused);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "GRF entry: unterminated filename");
    EXPECT_TRUE(none.pieces.empty());
}

// The columns answer holds the records' names and sizes, in order, in a text of ASCII alone,
// whole or in pieces, each folder once; a broken table is refused as by the records.
TEST(GrfListing, ColumnsHoldTheRecordsInAsciiText) {
    for (const test::GrfFixture& f : {awkward_names(), many_entries(30000)}) {
        const std::string bytes = f.build();
        MemorySource source(bytes);
        // With no stream given, the writer keeps the whole answer until take().
        AnswerWriter whole;
        ASSERT_TRUE(write_grf_listing_columns(source, whole));
        const std::string text = whole.take();
        EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        const auto columns = nlohmann::json::parse(text);
        const auto records = nlohmann::json::parse(listing_as_document(source));
        ASSERT_EQ(columns.size(), 5u);
        EXPECT_EQ(columns["token"], parse_grf(source, GrfToken::Make)->listing_token);
        const auto& folders = columns["folders"];
        ASSERT_EQ(columns["folder"].size(), records.size());
        ASSERT_EQ(columns["names"].size(), records.size());
        ASSERT_EQ(columns["sizes"].size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::string folder = folders.at(columns["folder"][i].get<std::size_t>());
            const std::string name = columns["names"][i];
            EXPECT_EQ(folder + name, records[i]["path"]) << i;
            EXPECT_TRUE(folder.empty() || folder.back() == '\\') << i;
            EXPECT_EQ(name.find('\\'), std::string::npos) << i;
            EXPECT_EQ(columns["sizes"][i], records[i]["uncompressed_size"]) << i;
        }
        // A set drops duplicates, so the sizes agree only if no folder is listed twice.
        EXPECT_EQ(std::set<std::string>(folders.begin(), folders.end()).size(), folders.size());
        Pieces stream;
        AnswerWriter out(&stream);
        ASSERT_TRUE(write_grf_listing_columns(source, out));
        std::string joined;
        for (const std::string& piece : stream.pieces) joined += piece;
        // Holds for the short listing too, where the text may still be in the writer and come from
        // take() alone.
        EXPECT_EQ(joined + out.take(), text);
    }

    test::GrfFixture unterminated;
    unterminated.table_override = std::string("a\0", 2) + std::string(17, '\x01') + "no zero byte";
    const std::string broken = unterminated.build();
    MemorySource broken_source(broken);
    AnswerWriter refused;
    auto written = write_grf_listing_columns(broken_source, refused);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "GRF entry: unterminated filename");
}

// The first piece is the first rows of the whole listing sorted by the collation (a stable sort,
// so equal names keep table order), with their places in the listing, the count and the token.
TEST(GrfListing, TheFirstPieceIsTheFirstRowsOfTheWholeOrder) {
    test::GrfFixture many = many_entries(3000);
    // Names that collate equal or by case only, in table order.
    for (const char* name : {"A.txt", "a.txt", "A.txt", "\xEA\xB0\x80.txt", "0.txt"})
        many.entries.emplace_back(name, "x");
    // The same in reverse: each file comes before every one kept so far.
    test::GrfFixture reversed = many;
    std::reverse(reversed.entries.begin(), reversed.entries.end());
    IcuTextOrders orders;
    for (const test::GrfFixture& f : {awkward_names(), many, reversed}) {
        const std::string bytes = f.build();
        MemorySource source(bytes);
        const auto records = nlohmann::json::parse(listing_as_document(source));
        UErrorCode status = U_ZERO_ERROR;
        // The locale has to match the "en-US" passed to write_grf_listing_first_rows below, or the
        // two orders could differ.
        std::unique_ptr<icu::Collator> order(icu::Collator::createInstance(icu::Locale("en", "US"), status));
        order->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        std::vector<std::size_t> places(records.size());
        for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
        // Sorts positions, not records, so the result can be compared with the indices directly.
        // Equal names give false both ways and keep table order: in the unreversed list, the two
        // A.txt at 3000 and 3002 stay in that order, with a.txt at 3001 sorting before both.
        std::stable_sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) {
            const std::string x = records[a]["path"], y = records[b]["path"];
            UErrorCode e = U_ZERO_ERROR;
            return order->compareUTF8(x, y, e) == UCOL_LESS;
        });
        // Covers no rows, part of the listing, exactly all rows and more than there are. The
        // awkward names are 13 entries, so 64 already exceeds them.
        for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{64},
                                  records.size(), records.size() + 5}) {
            AnswerWriter out;
            ASSERT_TRUE(write_grf_listing_first_rows(source, count, "en-US", &orders, out));
            const std::string text = out.take();
            EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
            const auto first = nlohmann::json::parse(text);
            EXPECT_EQ(first["token"], parse_grf(source, GrfToken::Make)->listing_token);
            // The total is the size of the whole listing, whatever count was asked for; only the
            // three arrays shrink to n.
            EXPECT_EQ(first["total"], records.size());
            const std::size_t n = std::min(count, records.size());
            ASSERT_EQ(first["indices"].size(), n) << count;
            for (std::size_t k = 0; k < n; ++k) {
                EXPECT_EQ(first["indices"][k], places[k]) << count << " " << k;
                EXPECT_EQ(first["paths"][k], records[places[k]]["path"]) << k;
                EXPECT_EQ(first["sizes"][k], records[places[k]]["uncompressed_size"]) << k;
            }
        }
    }
}

TEST(GrfListing, AsciiJsonStringsEscapeEveryOtherCharacter) {
    // Worked case for the surrogate pair: F0 9F 98 80 is U+1F600; less 0x10000 this leaves 0xF600,
    // whose upper ten bits 0x3D give d83d and lower ten bits 0x200 give de00. The cut-off E2 82
    // yields two replacements, one for each byte.
    const struct {
        std::string utf8;
        std::string json;
    } cases[] = {
        {"plain \\ \"q\"\n", R"("plain \\ \"q\"\n")"},
        {"\xEB\xAA\xAC", R"("\ubaac")"},                          // a Hangul syllable
        {"\xC3\xA9\xF0\x9F\x98\x80", R"("\u00e9\ud83d\ude00")"},  // two bytes; a surrogate pair
        {"a\xFF"
         "b\xE2\x82",
         R"("a\ufffdb\ufffd\ufffd")"},                                    // no UTF-8: one U+FFFD a byte
        {"\xC0\xAF\xED\xA0\x80", R"("\ufffd\ufffd\ufffd\ufffd\ufffd")"},  // overlong; a surrogate
        {"", R"("")"},
    };
    for (const auto& c : cases) {
        // The function writes through a bare pointer, so the room is reserved beforehand from the
        // input's byte count. Even the empty string needs space for its two quotes.
        std::string room(json_string_room(c.utf8.size()), '\0');
        char* end = put_ascii_json_string(room.data(), c.utf8);
        // The room may be larger than the result, so only the characters up to the returned end
        // are compared.
        EXPECT_EQ(std::string(room.data(), end), c.json) << c.json;
    }
}

TEST(GrfListing, TheRunnerWritesTheStreamedAnswer) {
    test::TempDir dir;
    const std::string bytes = many_entries(30000).build();
    // The file and the MemorySource hold the same bytes, so the runner's answer can be checked
    // against a listing made in this process.
    test::write_file(dir.path() / "many.grf", bytes);
    MemorySource source(bytes);
    test::InvokeRun run =
        test::run_invoke_limited(dir.path(), "true", "grf_list_all_files",
                                 nlohmann::json{{"grfPath", (dir.path() / "many.grf").string()}}.dump());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The runner ends its output with one newline, which is not part of the listing itself.
    EXPECT_EQ(run.out, listing_streamed(source) + "\n");
}

}  // namespace
}  // namespace tovik
