// The bounds-checked reader the archive layout and the sprite header are read with.
#include "lib/byte_reader.hpp"

#include <gtest/gtest.h>

namespace tovik {
namespace {

const std::string kBytes(
    "\x01\x02\x03\x04\x05\x06\x07\xFE\xFF\xFF\xFF"
    "ab\0cd",
    16);

TEST(ByteReader, ReadsLittleEndianFieldsInTurn) {
    ByteReader r(kBytes);
    EXPECT_EQ(r.u8("a"), 0x01);
    EXPECT_EQ(r.u16le("b"), 0x0302);
    EXPECT_EQ(r.u32le("c"), 0x07060504u);
    EXPECT_EQ(r.i32le("d"), -2);
    EXPECT_EQ(r.c_string("e"), std::optional<std::string_view>("ab"));
    EXPECT_EQ(r.bytes(2, "f"), "cd");
    EXPECT_TRUE(r.at_end());
    EXPECT_FALSE(r.failure());
}

// Each failure names the first field that did not fit and its offset in the file; every read
// after it gives zeros.
TEST(ByteReader, AReadPastTheEndNamesItsFieldAndOffset) {
    struct Case {
        const char* what;
        std::size_t skip;  // bytes read before the failing field
        std::uint64_t base_offset;
        const char* failure;
    };
    for (const Case& c : {Case{"u32 at the very end", 16, 0, "field at offset 16"},
                          Case{"u32 over the end", 14, 0, "field at offset 14"},
                          Case{"counted from where the bytes lie", 14, 1000, "field at offset 1014"}}) {
        ByteReader r(kBytes, c.base_offset);
        r.bytes(c.skip, "skipped");
        EXPECT_EQ(r.u32le("field"), 0u) << c.what;
        ASSERT_TRUE(r.failure()) << c.what;
        EXPECT_EQ(*r.failure(), c.failure) << c.what;
        EXPECT_EQ(r.position(), c.skip) << c.what;
        EXPECT_EQ(r.u8("later"), 0u) << c.what;
        EXPECT_EQ(*r.failure(), c.failure) << c.what;
    }
    ByteReader unterminated(std::string_view("abc"));
    EXPECT_FALSE(unterminated.c_string("name"));
    EXPECT_EQ(*unterminated.failure(), "name at offset 0");
}

TEST(ByteReader, AWindowReadsOnlyItsBytes) {
    ByteReader r(kBytes, 100);
    r.bytes(3, "skipped");
    ByteReader w = r.window(4, "window");
    EXPECT_EQ(r.position(), 7u);  // the window's bytes are consumed
    EXPECT_EQ(w.u16le("inside"), 0x0504);
    EXPECT_EQ(w.u16le("inside"), 0x0706);
    EXPECT_EQ(w.u8("beyond"), 0u);
    EXPECT_EQ(*w.failure(), "beyond at offset 107");
    EXPECT_FALSE(r.failure());  // the window's failure stays its own

    ByteReader past = r.window(100, "too long");
    EXPECT_EQ(past.remaining(), 0u);
    EXPECT_EQ(*r.failure(), "too long at offset 107");
    EXPECT_EQ(*past.failure(), "too long at offset 107");
}

}  // namespace
}  // namespace tovik
