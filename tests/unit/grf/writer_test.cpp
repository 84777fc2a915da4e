// The rename writer: round trips, where the new table goes, refusals, and that every
// prefix of its writes leaves a readable archive.
#include <gtest/gtest.h>

#include "commands/grf/grf_reader.hpp"
#include "commands/grf/grf_writer.hpp"
#include "grf_fixture.hpp"

namespace tovik {
namespace {

using test::FixtureEntry;
using test::GrfFixture;
using Renames = std::map<std::string, std::string>;

// Applies writes to bytes in memory; can fail at a given step.
class MemoryTarget : public GrfWriteTarget {
   public:
    // The default step is never reached, so a target made without it does not fail.
    explicit MemoryTarget(std::string bytes, std::size_t fail_at_step = SIZE_MAX)
        : bytes(std::move(bytes)), fail_at_(fail_at_step) {}
    Result<void> write_at(std::uint64_t offset, std::string_view data) override {
        // Writes, syncs and truncations share one counter, so fail_at_step is an index into the
        // plan's steps. The failing call changes nothing, and calls after it would succeed again,
        // so the caller has to stop at the first error by itself.
        if (step_++ == fail_at_) return make_error("injected failure");
        // A write past the end grows the bytes and fills a gap with zeros, as a file does.
        if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size(), '\0');
        bytes.replace(offset, data.size(), data);
        return {};
    }
    Result<void> sync() override {
        if (step_++ == fail_at_) return make_error("injected failure");
        return {};
    }
    Result<void> truncate(std::uint64_t length) override {
        if (step_++ == fail_at_) return make_error("injected failure");
        // resize works in both directions, so a length past the end adds zeros.
        bytes.resize(length, '\0');
        return {};
    }
    std::string bytes;

   private:
    std::size_t step_ = 0, fail_at_;
};

// A name that compresses badly, so the new table cannot fit in the old space.
std::string varied_name(std::size_t n) {
    std::string name;
    // The start value is fixed, so the same length gives the same name each time, and tests can
    // call this twice and compare. Unsigned arithmetic wraps by definition, and the shift by 16
    // skips the low bits, which repeat quickly in this kind of generator.
    for (unsigned x = 7; name.size() < n;)
        name += static_cast<char>('a' + ((x = x * 1103515245 + 12345) >> 16) % 26);
    return name;
}

// The folder record comes first and is left out when parsing. In a parsed archive index 0 is
// therefore a.spr, 1 is b.act, 2 the Korean name and 3 the long one, while f.entries counts one
// higher.
GrfFixture sample() {
    GrfFixture f;
    f.entries = {
        {"data", "", 0},
        {"data\\sprite\\a.spr", "sprite a"},
        {"data\\sprite\\b.act", "action b"},
        {"data\\\xB8\xF3.txt", "korean"},
        {"data\\long\\q7w2e9r4t1y8u3i6o5p0a2s7d4f9g1h6j3k8l5z0x2c7v4b9n1m6q3w8e5r0t2y7u4i9o1p6.txt", "long"}};
    return f;
}

// The source ends with this call, so the returned plan has to carry whatever it will write.
Result<GrfRenamePlan> plan_for(const std::string& bytes, const Renames& renames) {
    MemorySource source(bytes);
    return plan_grf_rename(source, renames);
}

// Plans and applies in one go. If the plan is refused, the failure is recorded and the unchanged
// bytes come back, so the caller's comparison still runs.
std::string renamed(const std::string& bytes, const Renames& renames, std::uint32_t* count = nullptr) {
    auto plan = plan_for(bytes, renames);
    EXPECT_TRUE(plan) << plan.error();
    if (!plan) return bytes;
    if (count) *count = plan->renamed;
    MemoryTarget target(bytes);
    EXPECT_TRUE(apply_grf_plan(target, *plan));
    return target.bytes;
}

// An entry that cannot be read puts its error text in place of its data, so comparing two of these
// lists also catches data lost by a rename.
std::vector<std::pair<std::string, std::string>> contents(const std::string& bytes) {
    MemorySource source(bytes);
    auto archive = parse_grf(source);
    EXPECT_TRUE(archive) << archive.error();
    std::vector<std::pair<std::string, std::string>> out;
    if (!archive) return out;
    for (const GrfEntry& e : archive->entries) {
        auto data = read_grf_entry(source, e);
        out.emplace_back(e.name, data ? *data : data.error());
    }
    return out;
}

TEST(GrfWriter, RenamesOnlyTheAskedNamesAndKeepsData) {
    std::string before = sample().build();
    std::uint32_t count = 0;
    // The key matches despite its slashes and case. The new name gets backslashes but keeps its
    // capital B, and the key that matches no entry is not counted.
    std::string after =
        renamed(before, {{"DATA/Sprite/A.SPR", "data/sprite/B.spr"}, {"nothing", "x"}}, &count);
    EXPECT_EQ(count, 1u);
    auto expected = contents(before);
    expected[0].first = "data\\sprite\\B.spr";
    EXPECT_EQ(contents(after), expected);
    // Bytes 30 to 33 are left out of these two checks because they hold the table offset, which a
    // rename may change.
    EXPECT_EQ(after.substr(34, 8), before.substr(34, 8));  // seed and seeded_count unchanged
    EXPECT_EQ(after.substr(0, 30), before.substr(0, 30));  // magic and key area unchanged
}

TEST(GrfWriter, ShorterTableStaysInPlaceLongerIsAppended) {
    std::string before = sample().build();
    MemorySource source(before);
    auto old_header = decode_grf_header(before.substr(0, 46));
    // The stored offset counts from the end of the 46-byte header.
    std::uint64_t table_pos = 46 + std::uint64_t{old_header.file_table_offset};
    // Reads the low two bytes of the compressed size, enough for a table below 64 KiB. The casts
    // keep a byte of 0x80 or more from turning negative.
    std::uint32_t old_c =
        static_cast<std::uint8_t>(before[table_pos]) | static_cast<std::uint8_t>(before[table_pos + 1]) << 8;

    // Cutting the long name to one letter makes the compressed table smaller, so it is written
    // over the old one and the file keeps both its size and its table offset.
    std::string shorter = renamed(
        before,
        {{"data\\long\\q7w2e9r4t1y8u3i6o5p0a2s7d4f9g1h6j3k8l5z0x2c7v4b9n1m6q3w8e5r0t2y7u4i9o1p6.txt", "s"}});
    EXPECT_EQ(shorter.size(), before.size());
    EXPECT_EQ(decode_grf_header(shorter.substr(0, 46)).file_table_offset, old_header.file_table_offset);

    std::string longer_name = varied_name(300);
    std::string longer = renamed(before, {{"data\\sprite\\b.act", longer_name}});
    auto h = decode_grf_header(longer.substr(0, 46));
    // The old table ends the file here, so the new one starts right behind its 8-byte head and its
    // stream.
    EXPECT_EQ(46 + std::uint64_t{h.file_table_offset}, table_pos + 8 + old_c);
    std::uint32_t new_c = static_cast<std::uint8_t>(longer[46 + h.file_table_offset]) |
                          static_cast<std::uint8_t>(longer[47 + h.file_table_offset]) << 8;
    // Nothing may follow the new table: the file ends with its head and its new_c stream bytes.
    EXPECT_EQ(longer.size(), table_pos + 8 + old_c + 8 + new_c);
    EXPECT_EQ(contents(longer)[1].first, longer_name);
}

// The new names are put into the table by moving the bytes between them: every name longer,
// every one shorter, or both, including the first and the last record.
TEST(GrfWriter, SeveralRenamesLongerShorterOrBoth) {
    const std::string long_name =
        "data\\long\\q7w2e9r4t1y8u3i6o5p0a2s7d4f9g1h6j3k8l5z0x2c7v4b9n1m6q3w8e5r0t2y7u4i9o1p6.txt";
    struct Case {
        const char* what;
        Renames renames;
    };
    // In the case "both", the first name shrinks from 17 bytes to 1, so the bytes after it move 16
    // to the left. The second grows from 17 to 40, so the bytes after that one move 7 to the
    // right. Moving everything in one direction would overwrite bytes still needed.
    const Case cases[] = {
        {"all longer",
         {{"data\\sprite\\a.spr", "data\\sprite\\a_much_longer_name.spr"},
          {"data\\sprite\\b.act", "data\\sprite\\b2.act"},
          {long_name, long_name + ".bak"}}},
        {"all shorter", {{"data\\sprite\\a.spr", "a"}, {"data\\sprite\\b.act", "b"}, {long_name, "l"}}},
        {"both", {{"data\\sprite\\a.spr", "a"}, {"data\\sprite\\b.act", varied_name(40)}, {long_name, "l"}}},
        {"same length", {{"data\\sprite\\a.spr", "data\\sprite\\z.spr"}}},
        {"last only, longer", {{long_name, long_name + "x"}}},
    };
    const std::string before = sample().build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto expected = contents(before);
        // The expected list is the old one with its names exchanged. No new name in these cases is
        // also a key, so none is replaced twice.
        for (auto& [name, data] : expected)
            for (const auto& [from, to] : c.renames)
                if (name == from) name = to;
        std::uint32_t count = 0;
        EXPECT_EQ(contents(renamed(before, c.renames, &count)), expected);
        EXPECT_EQ(count, c.renames.size());
    }
}

TEST(GrfWriter, AppendedTableGoesPastDataThatFollowsTheOldTable) {
    GrfFixture f = sample();
    // Entry data now follows the old table. A longer table written straight behind the old one
    // would overwrite it, so it has to go to the end of the file; comparing the contents shows
    // that the data survived.
    f.table_first = true;
    std::string before = f.build();
    std::string after = renamed(before, {{"data\\sprite\\a.spr", varied_name(300)}});
    auto expected = contents(before);
    expected[0].first = varied_name(300);
    EXPECT_EQ(contents(after), expected);
}

TEST(GrfWriter, NewNamesAreEucKrWithNumericReferences) {
    std::string after =
        renamed(sample().build(), {{"data\\sprite\\a.spr", "\xEB\xAA\xAC\xF0\x9F\x98\x80.spr"}});
    // The stored bytes are checked, not the decoded name: the Korean syllable becomes the pair B8
    // F3, and the character EUC-KR cannot hold becomes its decimal reference.
    MemorySource source(after);
    auto archive = parse_grf(source);
    EXPECT_EQ(archive->entries[0].raw_name, "\xB8\xF3&#128512;.spr");
}

TEST(GrfWriter, FolderRecordsAndUnknownKeysAreNotCounted) {
    std::string before = sample().build();
    // The key "data" matches only the folder record, which is not renamed. With nothing to rename
    // the plan has no steps, so applying it would leave the file untouched.
    auto plan = plan_for(before, {{"data", "folder"}, {"missing", "x"}});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->renamed, 0u);
    EXPECT_TRUE(plan->steps.empty());
}

TEST(GrfWriter, Refusals) {
    GrfFixture wrong_magic = sample();
    wrong_magic.magic = std::string("Master of Magix\0", 16);
    GrfFixture old_version = sample();
    old_version.version = 0x103;
    GrfFixture damaged = sample();
    damaged.stream_override = "damaged";
    GrfFixture unterminated;
    unterminated.table_override = std::string("no zero");
    GrfFixture doubled = sample();
    // Differs from the second record only in case, so one rename key matches both.
    doubled.entries.push_back({"DATA\\SPRITE\\A.SPR", "second copy"});
    GrfFixture beyond = sample();
    // Index 1 is a.spr. Its data would end at 0xFFFFFF00 + 0x1000 past the header, far behind the
    // end of this small file.
    beyond.entries[1].data_offset = 0xFFFFFF00;
    beyond.entries[1].aligned_size = 0x1000;
    struct Case {
        const char* what;
        std::string bytes;
        Renames renames;
        const char* error;
    };
    std::string good = sample().build();
    // Names are compared without case and with slashes turned into backslashes, so "same" and
    // "SAME" collide. One rename that matches both copies of a doubled name is refused as well,
    // since both would get the new name. In the last case only b.act is renamed, yet a.spr is
    // reported: the bounds check also covers entries that keep their names.
    std::vector<Case> cases = {
        {"short file", std::string(45, 'x'), {{"a", "b"}}, "File too small to be a GRF"},
        {"magic", wrong_magic.build(), {{"a", "b"}}, "Not a GRF file (bad signature)"},
        {"version", old_version.build(), {{"a", "b"}}, "Unsupported GRF version"},
        {"damaged table", damaged.build(), {{"a", "b"}}, "Filetable decompress: incorrect header check"},
        {"unterminated", unterminated.build(), {{"a", "b"}}, "GRF: unterminated filename"},
        {"NUL in a new name",
         good,
         {{"data\\sprite\\a.spr", std::string("x\0y", 3)}},
         "New name for 'data\\sprite\\a.spr' holds a NUL character"},
        {"two keys fold to one",
         good,
         {{"DATA/sprite/a.spr", "x"}, {"data\\sprite\\A.spr", "y"}},
         "Rename keys 'DATA/sprite/a.spr' and 'data\\sprite\\A.spr' name the same entry"},
        {"two renames to one name",
         good,
         {{"data\\sprite\\a.spr", "same"}, {"data\\sprite\\b.act", "SAME"}},
         "Rename would give two entries the name 'SAME'"},
        {"onto an existing entry",
         good,
         {{"data\\sprite\\a.spr", "data/sprite/B.act"}},
         "Rename to 'data\\sprite\\B.act' names an existing entry"},
        {"both copies of a doubled name",
         doubled.build(),
         {{"data\\sprite\\a.spr", "c.spr"}},
         "Rename would give two entries the name 'c.spr'"},
        {"data past the end of the file",
         beyond.build(),
         {{"data\\sprite\\b.act", "x"}},
         "Entry 'data\\sprite\\a.spr': data out of bounds"},
    };
    for (const Case& c : cases) {
        auto plan = plan_for(c.bytes, c.renames);
        EXPECT_FALSE(plan) << c.what;
        if (!plan) {
            EXPECT_EQ(plan.error(), c.error) << c.what;
        }
    }
    // An archive that really reaches the 4 GiB mark (its bytes past the fixture read as zeros).
    struct Padded : ByteSource {
        std::string bytes;
        // Exactly where the data of a.spr ends, so the bounds check passes and the plan gets as
        // far as placing the new table.
        std::uint64_t size() const override { return 0xFFFFFF00ull + 46 + 0x1000; }
        Result<std::string> read_at(std::uint64_t offset, std::size_t n) const override {
            std::string out(n, '\0');
            // Copies what the fixture has and leaves zeros for the rest, so no 4 GiB buffer is
            // needed.
            for (std::size_t k = 0; k < n && offset + k < bytes.size(); ++k) out[k] = bytes[offset + k];
            return out;
        }
    } huge;
    huge.bytes = beyond.build();
    // The long name keeps the table from fitting in its old space. Appended, it would need the
    // offset 0xFFFFFF00 + 0x1000 = 0x100000F00, which does not fit in 32 bits.
    auto beyond_plan = plan_grf_rename(huge, {{"data\\sprite\\b.act", varied_name(300)}});
    ASSERT_FALSE(beyond_plan);
    EXPECT_EQ(beyond_plan.error(),
              "GRF too large: the new file table would lie beyond the 4 GiB a GRF can address");
    // A doubled name already in the archive does not stop other renames.
    EXPECT_TRUE(plan_for(doubled.build(), {{"data\\sprite\\b.act", "c.act"}}));
    // Swapping two names is no collision.
    EXPECT_TRUE(plan_for(good, {{"data\\sprite\\a.spr", "data\\sprite\\b.act"},
                                {"data\\sprite\\b.act", "data\\sprite\\a.spr"}}));
}

TEST(GrfWriter, EveryPrefixOfTheWritesLeavesAReadableArchive) {
    std::string before = sample().build();
    auto old_contents = contents(before);
    for (std::string new_name : {std::string("b.act"), varied_name(300)}) {  // in place, appended
        auto plan = plan_for(before, {{"data\\sprite\\b.act", new_name}});
        ASSERT_TRUE(plan);
        // Both sides are true for "b.act", which is written in place, and both are false for the
        // 300-letter name, which makes the file longer.
        EXPECT_EQ(plan->final_length == before.size(), new_name.size() < 10);
        auto new_contents = old_contents;
        new_contents[1].first = new_name;
        // The new names take effect with the last header write; until then the old ones hold.
        std::size_t last_header_write = 0;
        // The table offset field starts at byte 30, so a write there switches the archive to
        // another table. A plan may do this more than once, and the last such write counts.
        for (std::size_t i = 0; i < plan->steps.size(); ++i)
            if (plan->steps[i].kind == GrfWriteStep::Kind::Write && plan->steps[i].offset == 30)
                last_header_write = i;
        // The bound is inclusive: the run with fail_at equal to the number of steps has no failure
        // and tests the complete write.
        for (std::size_t fail_at = 0; fail_at <= plan->steps.size(); ++fail_at) {
            MemoryTarget target(before, fail_at);
            auto applied = apply_grf_plan(target, *plan);
            EXPECT_EQ(applied.ok(), fail_at == plan->steps.size());
            if (!applied) {
                EXPECT_EQ(applied.error(), "Failed to write GRF: injected failure");
            }
            auto now = contents(target.bytes);
            // Steps before fail_at are done and the failing one is not. If the last header write
            // is step 3, failing at 3 still shows the old names and failing at 4 shows the new
            // ones.
            EXPECT_EQ(now, fail_at > last_header_write ? new_contents : old_contents)
                << new_name.size() << " " << fail_at;
        }
    }
}

TEST(GrfWriter, SavesTwiceInARow) {
    std::string once = renamed(sample().build(), {{"data\\sprite\\a.spr", std::string(100, 'a')}});
    // The second plan reads the output of the first, so it has to find the 100-letter name through
    // the table just written and still leave the neighbouring entry's data alone.
    std::string twice = renamed(once, {{std::string(100, 'a'), "a.spr"}});
    EXPECT_EQ(contents(twice)[0].first, "a.spr");
    EXPECT_EQ(contents(twice)[1].second, "action b");
}

}  // namespace
}  // namespace tovik
