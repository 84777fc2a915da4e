// The call reader gives nlohmann's value for every text: the same kinds of values (an unsigned
// 1 is not a signed 1), the same last value of a repeated key, the same refusals.
#include "lib/json_read.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tovik {
namespace {

using Json = nlohmann::json;

// Equal and of the same kinds all the way down (Json's == takes 1 and 1u and 1.0 as equal).
bool same_value(const Json& a, const Json& b) {
    // The type tells signed, unsigned and floating numbers apart, which the final == does not.
    if (a.type() != b.type()) return false;
    // Discarded is what both readers give for refused text. It has to be settled here because
    // nlohmann does not count two discarded values as equal.
    if (a.is_discarded()) return true;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Objects iterate in sorted key order, so equal ones can be walked side by side. The size
        // check before it keeps y from running past its end.
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !same_value(*x, *y)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same_value(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

void expect_as_nlohmann(const std::string& text) {
    // The false turns off exceptions, so a refusal comes back as a discarded value that can be
    // compared like any other.
    const Json expected = Json::parse(text, nullptr, false);
    const Json read = read_json(text);
    EXPECT_TRUE(same_value(read, expected))
        << "text: " << text << "\nread: " << read.dump() << "\nnlohmann: " << expected.dump();
}

TEST(JsonRead, GivesNlohmannsValueOrRefusal) {
    // The long integers sit on the edges of 64 bits: 18446744073709551615 is the largest unsigned
    // value and -9223372036854775808 the smallest signed one, and nlohmann reads one step beyond
    // either as a float. The text with a zero byte is given its length of 5, since a plain literal
    // would end at that byte.
    const std::string cases[] = {
        // The plain form the pages send.
        R"({"params":{"items":[{"sprite_name":"hat","slot":"1"}],"append":true,"list":"a"}})",
        R"( { "a" : [ 1 , -2 , 0 , -0 , null , false , true , "" , { } , [ ] ] } )",
        "\t\r\n[1]\n",
        R"("top")",
        "7",
        R"({"b":1,"a":2,"b":"last"})",  // a repeated key
        R"({"s":"quote \" slash \\ \/ \b\f\n\r\t end"})",
        "{\"k\":\"Gl\xC3\xA4ser \xEC\x95\x88\xEB\x85\x95 \xF0\x9F\x98\x80\"}",
        "999999999999999999",
        "-999999999999999999",
        // Beyond the plain form, still JSON.
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "1.5",
        "-0.0",
        "1e3",
        "2E-2",
        R"("\u00e9\ud83d\ude00")",
        R"({"a":"\u0000"})",
        // Not JSON.
        "",
        "   ",
        "{",
        "[1,]",
        R"({"a":1,})",
        R"({"a" 1})",
        R"({a:1})",
        "01",
        "-",
        "-01",
        "1.",
        ".5",
        "+1",
        "tru",
        "truex",
        "nul",
        "[1 2]",
        "[1]]",
        "{} {}",
        "\"tab\there\"",
        "\"line\nbreak\"",
        R"("\x")",
        R"("\u12")",
        R"("\ud800")",
        "\"cut",
        "\"\\",
        "\"\xC3\"",
        "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\xEF\xBB\xBF{}",  // a byte-order mark
        std::string("[1,\0]", 5),
        "// x\n1",
    };
    for (const std::string& text : cases) expect_as_nlohmann(text);
}

TEST(JsonRead, NestingDeeperThanThePlainFormIsStillRead) {
    // 128 and 129 are neighbours, so a reader that changes its method at that depth is tried on
    // both sides of the change.
    for (std::size_t depth : {100u, 128u, 129u, 2000u}) {
        const std::string text = std::string(depth, '[') + "1" + std::string(depth, ']');
        expect_as_nlohmann(text);
        // One closing bracket short, so the same depths are also tried as a refusal.
        expect_as_nlohmann(std::string(depth, '[') + std::string(depth - 1, ']'));
    }
}

// Random values written with random spacing, then each with one byte dropped, doubled or changed.
std::string random_text(std::mt19937& random, int depth) {
    // Gives a number from 0 to n - 1; n must be above zero.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Two of the six entries are empty, so about a third of the gaps have no spacing. The size
    // must match the pick(6) below.
    const char* spaces[] = {"", "", " ", "\n", "\t", "\r\n "};
    auto space = [&] { return std::string(spaces[pick(6)]); };
    const char* scalars[] = {"0",
                             "-0",
                             "7",
                             "-12",
                             "123456789012345678",
                             "1234567890123456789",
                             "3.25",
                             "1e2",
                             "true",
                             "false",
                             "null",
                             "\"\"",
                             "\"a\\\"b\"",
                             "\"\\u0041\"",
                             "\"\xC3\xA9\"",
                             "\"line\\n\""};
    // Depth starts at 0 and containers are chosen only up to depth 3, so a value at depth 4 is a
    // scalar and the recursion ends.
    switch (depth > 3 ? 2 : pick(3)) {
        case 0: {
            std::string text = "{" + space();
            // Up to three members share the keys k0, k1 and k2, so repeated keys turn up often and
            // exercise the last-value rule.
            const int members = pick(4);
            for (int i = 0; i < members; ++i) {
                if (i) text += "," + space();
                text += "\"k" + std::to_string(pick(3)) + "\"" + space() + ":" + space() +
                        random_text(random, depth + 1) + space();
            }
            return text + "}";
        }
        case 1: {
            std::string text = "[" + space();
            const int items = pick(4);
            for (int i = 0; i < items; ++i) {
                if (i) text += "," + space();
                text += random_text(random, depth + 1) + space();
            }
            return text + "]";
        }
        default:
            // The 16 is the number of scalars above and must change with them.
            return scalars[pick(16)];
    }
}

TEST(JsonRead, RandomTextsAndTheirMistakesReadAsNlohmannReadsThem) {
    // The fixed seed makes the generator's numbers the same in each run, so a failure can be
    // repeated.
    std::mt19937 random(5);
    // Besides JSON's own punctuation, the list holds a control character and a lone UTF-8
    // continuation byte, neither of which may stand in valid text.
    const char bytes[] = {'{', '}', '[', ']', ',', ':', '"', '\\', '0', '-', '.', 'e', ' ', '\x01', '\x80'};
    for (int round = 0; round < 3000; ++round) {
        std::string text = random_text(random, 0);
        expect_as_nlohmann(text);
        // Keeps the modulo below from dividing by zero.
        if (text.empty()) continue;
        const std::size_t at = random() % text.size();
        std::string changed = text;
        // The changed text may still be valid JSON, or even equal to the original when the same
        // byte is written back. That does no harm, since the expected result comes from nlohmann
        // and not from an assumption that the text is broken.
        switch (random() % 3) {
            case 0:
                changed.erase(at, 1);
                break;
            case 1:
                changed.insert(at, 1, changed[at]);
                break;
            default:
                changed[at] = bytes[random() % sizeof bytes];
        }
        expect_as_nlohmann(changed);
    }
}

}  // namespace
}  // namespace tovik
