// EUC-KR (checked against glibc's CP949, which holds the same index), the name decoding
// with byte-order marks, the byte-preserving display text and the lower-case keys.
#include <gtest/gtest.h>
#include <iconv.h>

#include "commands/grf/grf_names.hpp"
#include "lib/euc_kr.hpp"

namespace tovik {
namespace {

// One conversion with iconv; nullopt when it refuses.
std::optional<std::string> iconv_convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Two input bytes get 16 bytes of room, more than their conversion can need, so a refusal by
    // iconv comes from the characters and not from a full buffer.
    std::string out(in.size() * 4 + 8, '\0');
    char* in_ptr = const_cast<char*>(in.data());
    char* out_ptr = out.data();
    size_t in_left = in.size(), out_left = out.size();
    size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(cd);
    // An incomplete character at the end counts as a refusal too; a half-converted string would be
    // a wrong reference to compare with.
    if (rc == static_cast<size_t>(-1) || in_left != 0) return std::nullopt;
    // out_left is the unused room: 16 bytes with 13 left shrink to the 3 that were written.
    out.resize(out.size() - out_left);
    return out;
}

TEST(EucKr, DecodesEveryPairAsCp949Does) {
    int pairs = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        // The range includes trail bytes such as 0x5B that form no CP949 pair; those take the
        // second branch and test the replacement text.
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            auto expected = iconv_convert("UTF-8", "CP949", bytes);
            std::string got = euc_kr_to_utf8(bytes);
            if (expected && expected->size() >= 2) {
                ++pairs;
                ASSERT_EQ(got, *expected) << std::hex << lead << " " << trail;
                // Getting the same two bytes back also shows that no two pairs decode to one
                // character.
                ASSERT_EQ(encode_euc_kr(got), bytes) << std::hex << lead << " " << trail;
            } else {
                // Only the start is compared, because an ASCII trail stays behind the replacement
                // character: C9 41 gives EF BF BD 41.
                ASSERT_TRUE(got.starts_with("\xEF\xBF\xBD")) << std::hex << lead << " " << trail;
            }
        }
    }
    // Pins how many pairs took the first branch, so a smaller reference table in iconv cannot go
    // unnoticed.
    EXPECT_EQ(pairs, 17048);
}

TEST(EucKr, EncodesWhatCp949CannotHoldAsNumericReferences) {
    for (std::string text : {"\xF0\x9F\x98\x80", "\xC4\x80", "\xE2\x82\xA9"}) {  // 😀, Ā, ₩
        auto cp949 = iconv_convert("CP949", "UTF-8", text);
        std::string ours = encode_euc_kr(text);
        // iconv decides which branch applies, so the test needs no list of its own of what CP949
        // holds.
        if (cp949)
            EXPECT_EQ(ours, *cp949) << text;
        else
            EXPECT_TRUE(ours.starts_with("&#") && ours.ends_with(";")) << text;
    }
    // The reference is the decimal code point, U+1F600 = 128512, and the ASCII letters on both
    // sides stay as they are.
    EXPECT_EQ(encode_euc_kr("a\xF0\x9F\x98\x80z"), "a&#128512;z");
    EXPECT_EQ(encode_euc_kr("data\\\xEB\xAA\xAC\xEC\x8A\xA4\xED\x84\xB0"), "data\\\xB8\xF3\xBD\xBA\xC5\xCD");
}

TEST(EucKr, DecoderErrors) {
    struct Case {
        std::string bytes, text;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    // Literals are split where a letter such as A or a follows a hex escape, since the compiler
    // would read it as a further hex digit. 0x80 and 0xFF cannot lead a pair, so each is replaced
    // alone.
    std::vector<Case> cases = {
        {"", ""},
        {"\xFF", fffd},
        {"\x80"
         "a",
         fffd + "a"},
        {"\xB8", fffd},  // a lead byte at the end
        {"\xC9"
         "A",
         fffd + "A"},        // pair not in the index: the ASCII trail stays
        {"\xC9\xA1", fffd},  // a non-ASCII trail is taken with the lead
        {"\xB8"
         "A",
         "\xED\x87\x90"},    // extended Hangul of code page 949
        {"\xB8\xFF", fffd},  // a non-ASCII trail is taken with the lead
        {"\xB8\xF3\xB8", "\xEB\xAA\xAC" + fffd},
        {"abc", "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(euc_kr_to_utf8(c.bytes), c.text) << c.bytes;
}

TEST(GrfNames, DecodeSniffsByteOrderMarks) {
    struct Case {
        std::string bytes, text;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    // A mark selects the decoder and is dropped from the text; without one the bytes are read as
    // EUC-KR, as a lone FF is. The UTF-16 cases give their length because they hold zero bytes. FF
    // FE 3D D8 00 DE holds the units D83D and DE00, which join to U+1F600.
    std::vector<Case> cases = {
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9",
         "caf\xC3\xA9"},
        {"\xEF\xBB\xBF"
         "\xC3",
         fffd},
        {std::string("\xFF\xFE"
                     "a\0",
                     4),
         "a"},
        {std::string("\xFE\xFF\0a", 4), "a"},
        {std::string("\xFF\xFE"
                     "\x3D\xD8\x00\xDE",
                     6),
         "\xF0\x9F\x98\x80"},  // a surrogate pair
        {std::string("\xFF\xFE"
                     "\x3D\xD8"
                     "a\0",
                     6),
         fffd + "a"},  // unpaired lead
        {std::string("\xFF\xFE"
                     "\x3D\xD8"
                     "a",
                     5),
         fffd},  // lead and an odd byte
        {std::string("\xFF\xFE"
                     "a\0b",
                     5),
         "a" + fffd},
        {"\xB8\xF3\xBD\xBA\xC5\xCD", "\xEB\xAA\xAC\xEC\x8A\xA4\xED\x84\xB0"},
        {"\xFF", fffd},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_euc_kr(c.bytes), c.text);
}

TEST(GrfNames, NameToStringKeepsTheByteLayout) {
    struct Case {
        std::string bytes, text;
    };
    // Outside valid UTF-8, one character stands for each byte: the pair B8 F3 becomes U+00B8
    // U+00F3, and a high byte without a partner becomes a question mark.
    std::vector<Case> cases = {
        {"abc", "abc"},
        {"\xB8\xF3", "\xC2\xB8\xC3\xB3"},
        {"A\x80"
         "B",
         "A?B"},
        {"\xB8", "?"},
        {"\xB8\x80", "\xC2\xB8\xC2\x80"},
        {"\xEB\xAA\xAC", "\xEB\xAA\xAC"},  // valid UTF-8 stays
    };
    for (const Case& c : cases) EXPECT_EQ(grf_name_to_string(c.bytes), c.text);
}

TEST(GrfNames, LowerCaseKeys) {
    // The lookup key folds case but keeps both kinds of slash; the rename key below also turns
    // slashes into backslashes.
    EXPECT_EQ(grf_lookup_key("DATA\\Texture/A.BMP"), "data\\texture/a.bmp");
    EXPECT_EQ(grf_lookup_key("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"),
              "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82");  // final sigma
    EXPECT_EQ(grf_rename_key("DATA/Sprite\\A.SPR"), "data\\sprite\\a.spr");
    EXPECT_TRUE(GrfLookupKeyMatch("data\\a.bmp")("DATA\\A.BMP"));
    EXPECT_FALSE(GrfLookupKeyMatch("data/a.bmp")("DATA\\A.BMP"));
    // The key is lower-case UTF-8 while the name is raw EUC-KR, so the match has to bridge both
    // encoding and case.
    EXPECT_TRUE(GrfLookupKeyMatch(grf_lookup_key("\xEB\xAA\xAC.act"))("\xB8\xF3.ACT"));
}

// The quick comparison agrees with decoding and lower-casing the whole name, including
// names whose ASCII-looking bytes are the second half of a Korean character.
TEST(GrfNames, LookupKeyMatchAgreesWithDecoding) {
    // In 81 41 the letter A is a trail byte, so folding it bytewise would change the character. C1
    // before a dot is no pair and decodes to U+FFFD plus the dot.
    const std::string_view names[] = {
        "DATA\\A.BMP",
        "DATA\\A.BMQ",
        "XATA\\A.BMP",
        "DATA\\\xC1.BMP",
        "data\\a.bm",
        "\xB8\xF3.ACT",
        "DATA\\\xB8\xF3.ACT",
        "data\\\x81"
        "A.spr",
        "\xEF\xBB\xBF"
        "Data\\A.BMP",
        "\xFF\xFE"
        "A\0",
        "A\xB8",
        "",
    };
    // The keys that are one letter shorter or longer than a name catch a comparison that stops at
    // the end of either side.
    const std::string keys[] = {
        "data\\a.bmp",
        "data\\a.bm",
        "data\\a.bmpx",
        grf_lookup_key("\xEB\xAA\xAC.act"),
        grf_lookup_key("data\\\xEB\xAA\xAC.act"),
        "data\\",
        "a",
        "",
        grf_lookup_key(decode_euc_kr("data\\\x81"
                                     "A.spr")),
    };
    for (std::string_view name : names) {
        for (const std::string& key : keys) {
            // The slow path gives the expected answer for each combination, so mismatches are
            // tested as well as matches.
            const bool decoded = grf_lookup_key(decode_euc_kr(name)) == key;
            EXPECT_EQ(GrfLookupKeyMatch(key)(name), decoded) << "key " << key;
        }
    }
}

}  // namespace
}  // namespace tovik
