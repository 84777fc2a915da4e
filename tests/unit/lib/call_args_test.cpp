// The call reader gives nlohmann's value for every text: the same kinds of values (an unsigned
// 1 is not a signed 1), the same last value of a repeated key, the same refusals, and the same
// error texts when the arguments are taken out of it.
#include "lib/call_args.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lib/args.hpp"
#include "lib/value_text.hpp"

namespace tovik {
namespace {

using Json = nlohmann::json;

// A whole zero is read as one kind of integer whether it was written "0" or "-0": no argument
// reads it otherwise.
bool zero_integers(const Json& a, const Json& b) {
    // `is_number_integer` holds for signed and unsigned values but not for floating point, so
    // "-0.0" read as an integer 0 would still count as a difference.
    return a.is_number_integer() && b.is_number_integer() && a == 0 && b == 0;
}

// Equal and of the same kinds all the way down (Json's == takes 1 and 1u and 1.0 as equal).
bool same_value(const Json& a, const Json& b) {
    // Must come before the type check, which would refuse a signed zero against an unsigned one.
    if (zero_integers(a, b)) return true;
    // nlohmann has separate types for signed, unsigned and floating point numbers, so this line is
    // what tells 1 from 1u and 1.0.
    if (a.type() != b.type()) return false;
    if (a.is_discarded()) return true;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Walking both side by side works because nlohmann's default object keeps its keys sorted,
        // whatever order the text had. The size check above keeps `y` from running past its end.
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

// Every argument kind taken from the keys the random texts use, as the command would see it.
std::string arg_outcomes(JsonRef root) {
    // Collects one "ok;" or error text per attempt, so two roots can be compared as one string.
    // The values taken are not recorded; `same_value` covers those.
    std::string out;
    const Args args("cmd", root);
    auto note = [&](auto take) {
        try {
            take();
            out += "ok;";
        } catch (const ArgError& e) {
            out += std::string(e.what()) + ";";
        }
    };
    // These are the keys `random_text` writes. Each is read as every kind listed here, so most
    // attempts on a present key are refusals whose texts get compared.
    for (const char* key : {"k0", "k1", "k2"}) {
        note([&] { return args.text(key); });
        note([&] { return args.u32(key); });
        note([&] { return args.texts(key); });
        note([&] { return args.optional_u32s(key); });
        note([&] { return args.text_map(key); });
        note([&] { return args.optional_u64(key); });
        note([&] { return args.optional_flag(key); });
        note([&] { return args.optional_number(key); });
    }
    // Adds how the root itself is named in a type error, which matters when it is a scalar or an
    // array and has no keys.
    return out + invalid_type_text(root, "x");
}

void expect_as_nlohmann(const std::string& text) {
    // With exceptions switched off, a text that is not JSON comes back as a discarded value
    // instead of a throw.
    const Json expected = Json::parse(text, nullptr, false);
    const CallArgs read = CallArgs::read(text);
    if (expected.is_discarded()) {
        EXPECT_EQ(read.reading(), CallArgs::Reading::NotJson) << "text: " << text;
        return;
    }
    // Checked only after the text has proved to be JSON, so a text that is both too deep and
    // malformed must be refused as `NotJson`, not `TooDeep`.
    if (nesting_depth(expected, kMaxArgumentDepth) > kMaxArgumentDepth) {
        EXPECT_EQ(read.reading(), CallArgs::Reading::TooDeep) << "text: " << text;
        return;
    }
    // An assertion, not an expectation, so that `root()` is not used after a refused reading. It
    // leaves only this helper; the caller goes on with its next text.
    ASSERT_EQ(read.reading(), CallArgs::Reading::Read) << "text: " << text;
    const Json value = read.root().tree();
    EXPECT_TRUE(same_value(value, expected))
        << "text: " << text << "\nread: " << value.dump() << "\nnlohmann: " << expected.dump();
    // The same reads are made through the call reader's root and through nlohmann's tree, so both
    // must give the same error texts.
    EXPECT_EQ(arg_outcomes(read.root()), arg_outcomes(expected)) << "text: " << text;
}

TEST(CallArgs, GivesNlohmannsValueOrRefusal) {
    // Held as `std::string` so that the text with a NUL byte, built with its length of 5, is not
    // cut at the NUL. No outcome is written beside a text, since nlohmann's own parse supplies it.
    const std::string cases[] = {
        // The plain form the pages send.
        R"({"params":{"items":[{"sprite_name":"hat","slot":"1"}],"append":true,"list":"a"}})",
        R"( { "a" : [ 1 , -2 , 0 , -0 , null , false , true , "" , { } , [ ] ] } )",
        "\t\r\n[1]\n",
        R"("top")",
        "7",
        R"({"b":1,"a":2,"b":"last"})",  // a repeated key
        R"({"k1":"a","k0":[1,2],"k1":{"x":"y","x":"z"},"k2":"b","k0":7})",
        R"({"k0":{"b":"2","a":"1","b":3}})",  // a map's repeated key: its last value is the one read
        R"({"k0":-1,"k1":4294967296,"k2":7.0})",
        R"({"k0":"\u0001\t","k1":[1,"a"],"k2":1e3})",
        R"({"s":"quote \" slash \\ \/ \b\f\n\r\t end"})",
        "{\"k\":\"Gl\xC3\xA4ser \xEC\x95\x88\xEB\x85\x95 \xF0\x9F\x98\x80\"}",
        "999999999999999999",
        "-999999999999999999",
        // Beyond the plain form, still JSON.
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "123456789012345678901234567890",
        R"({"k0":18446744073709551616,"k1":-9223372036854775809})",
        "1e400",
        "1.5e-400",
        "9007199254740993",
        "0.1",
        "[5e-324,1.7976931348623157e308]",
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
        "\xEF\xBB\xBF{\"k0\":\"after a mark\",\"k0\":5}",
        std::string("[1,\0]", 5),
        "// x\n1",
    };
    for (const std::string& text : cases) expect_as_nlohmann(text);
}

TEST(CallArgs, NestingIsReadToTheDispatchersDepthAndRefusedPastIt) {
    for (std::size_t depth : {100u, 999u, 1000u, 1001u, 1024u, 1025u, 2000u}) {
        const std::string text = std::string(depth, '[') + "1" + std::string(depth, ']');
        // Depth 2 would give "[[1]]": the scalar inside adds no level of its own.
        expect_as_nlohmann(text);
        // One closing bracket too few, so this is malformed at each depth and must be reported as
        // such even past the limit.
        expect_as_nlohmann(std::string(depth, '[') + std::string(depth - 1, ']'));
    }
}

// Random values written with random spacing, then each with one byte dropped, doubled or changed.
std::string random_text(std::mt19937& random, int depth) {
    // Gives 0 to n - 1; n must be above zero.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* spaces[] = {"", "", " ", "\n", "\t", "\r\n "};
    auto space = [&] { return std::string(spaces[pick(6)]); };
    // The 16 entries must match `pick(16)` in the default case below: a smaller number there would
    // leave the last ones out, a larger one would read past the end.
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
    // Past depth 3 only scalars are written, which ends the recursion: brackets nest at most four
    // deep.
    switch (depth > 3 ? 2 : pick(3)) {
        case 0: {
            std::string text = "{" + space();
            const int members = pick(4);
            for (int i = 0; i < members; ++i) {
                if (i) text += "," + space();
                // Up to three members share the names k0 to k2, so repeated keys turn up often and
                // the last value has to win.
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
            return scalars[pick(16)];
    }
}

TEST(CallArgs, RandomTextsAndTheirMistakesReadAsNlohmannReadsThem) {
    // A fixed seed, so a failing text comes up again on the next run.
    std::mt19937 random(5);
    // Mostly characters with a meaning in JSON, plus a control character and a lone continuation
    // byte, which are not allowed raw even inside a string.
    const char bytes[] = {'{', '}', '[', ']', ',', ':', '"', '\\', '0', '-', '.', 'e', ' ', '\x01', '\x80'};
    for (int round = 0; round < 3000; ++round) {
        std::string text = random_text(random, 0);
        expect_as_nlohmann(text);
        // The remainder below needs a size above zero.
        if (text.empty()) continue;
        const std::size_t at = random() % text.size();
        std::string changed = text;
        // A changed text may still be JSON: "[1,2]" without its comma is "[12]". That needs no
        // special care, because `expect_as_nlohmann` works out the expected outcome anew for each
        // text.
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
