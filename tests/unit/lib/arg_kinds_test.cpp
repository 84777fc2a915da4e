// Every argument kind of the command table against absent, null, wrong-typed and
// out-of-range values, with the whole "invalid args" text.
#include <gtest/gtest.h>

#include "lib/args.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

// The order is tied to `kNames`, which is indexed by the enumerator's value. A new kind needs a
// name at the same position and a case in `read`.
enum class Kind { Text, U32, Texts, TextMap, OptionalTextMap, OptionalU64, OptionalFlag, OptionalNumber };

std::string kind_name(Kind kind) {
    static const char* const kNames[] = {
        "text",         "u32",           "texts",          "text_map", "optional_text_map",
        "optional_u64", "optional_flag", "optional_number"};
    return kNames[static_cast<int>(kind)];
}

// `args` is the JSON text of the whole argument value, not just of `k`, so a row can also leave
// the key out or pass an array.
struct KindCase {
    Kind kind;
    const char* args;
    const char* error;  // "" when the argument is taken
};

// The value taken is thrown away, since these rows only ask whether taking it throws and with
// which text.
void read(const Args& a, Kind kind) {
    // There is no default, so a kind without a case here would read nothing, and its refusal rows
    // would fail with an empty error.
    switch (kind) {
        case Kind::Text:
            (void)a.text("k");
            break;
        case Kind::U32:
            (void)a.u32("k");
            break;
        case Kind::Texts:
            (void)a.texts("k");
            break;
        case Kind::TextMap:
            (void)a.text_map("k");
            break;
        case Kind::OptionalTextMap:
            (void)a.optional_text_map("k");
            break;
        case Kind::OptionalU64:
            (void)a.optional_u64("k");
            break;
        case Kind::OptionalFlag:
            (void)a.optional_flag("k");
            break;
        case Kind::OptionalNumber:
            (void)a.optional_number("k");
            break;
    }
}

class ArgKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ArgKinds, TakesOrRefusesWithExactText) {
    const KindCase& c = GetParam();
    const nlohmann::json json = nlohmann::json::parse(c.args);  // Args keeps a reference
    Args args("cmd", json);
    // Stays empty when nothing is thrown, which is what the rows with "" expect. Only `ArgError`
    // is caught below; another exception fails the test by itself.
    std::string error;
    try {
        read(args, c.kind);
    } catch (const ArgError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.args;
}

// Expected for an absent required key, and also when the arguments are not an object at all, as in
// the `[1]` row. A key that is present but null gets an "invalid type" text instead.
constexpr const char* kMissing = "invalid args `k` for command `cmd`: command cmd missing required key k";
// The prefix and `reason` are joined as adjacent string literals, so `reason` must itself be a
// literal and not a variable.
#define BAD(reason) "invalid args `k` for command `cmd`: " reason

// Optional kinds take an absent key and a null alike but still refuse a wrong type. For integers
// the text depends on the cause: 4294967296 is an "invalid value" for u32, being out of range,
// while 501.5 is an "invalid type". `1e3` is refused too, although it is whole, because nlohmann
// parses it as floating point and it is shown as `1000.0`. The lambda builds each test's name from
// kind and arguments, and GoogleTest needs those names to be unique, so a row should not repeat
// both.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgKinds,
    ::testing::Values(
        KindCase{Kind::Text, R"({"k":""})", ""}, KindCase{Kind::Text, R"({})", kMissing},
        KindCase{Kind::Text, R"([1])", kMissing},
        KindCase{Kind::Text, R"({"k":null})", BAD("invalid type: null, expected a string")},
        KindCase{Kind::Text, R"({"k":true})", BAD("invalid type: boolean `true`, expected a string")},
        KindCase{Kind::U32, R"({"k":4294967295})", ""}, KindCase{Kind::U32, R"({"k":0})", ""},
        KindCase{Kind::U32, R"({})", kMissing},
        KindCase{Kind::U32, R"({"k":4294967296})", BAD("invalid value: integer `4294967296`, expected u32")},
        KindCase{Kind::U32, R"({"k":-1})", BAD("invalid value: integer `-1`, expected u32")},
        KindCase{Kind::U32, R"({"k":501.5})", BAD("invalid type: floating point `501.5`, expected u32")},
        KindCase{Kind::U32, R"({"k":"5"})", BAD("invalid type: string \"5\", expected u32")},
        KindCase{Kind::U32, R"({"k":null})", BAD("invalid type: null, expected u32")},
        KindCase{Kind::Texts, R"({"k":[]})", ""}, KindCase{Kind::Texts, R"({"k":["a","b"]})", ""},
        KindCase{Kind::Texts, R"({})", kMissing},
        KindCase{Kind::Texts, R"({"k":"a"})", BAD("invalid type: string \"a\", expected a sequence")},
        KindCase{Kind::Texts, R"({"k":["a",1]})", BAD("invalid type: integer `1`, expected a string")},
        KindCase{Kind::TextMap, R"({"k":{"a":"b"}})", ""}, KindCase{Kind::TextMap, R"({})", kMissing},
        KindCase{Kind::TextMap, R"({"k":null})", BAD("invalid type: null, expected a map")},
        KindCase{Kind::TextMap, R"({"k":[]})", BAD("invalid type: sequence, expected a map")},
        KindCase{Kind::TextMap, R"({"k":{"a":2}})", BAD("invalid type: integer `2`, expected a string")},
        KindCase{Kind::OptionalTextMap, R"({})", ""}, KindCase{Kind::OptionalTextMap, R"({"k":null})", ""},
        KindCase{Kind::OptionalTextMap, R"({"k":"x"})", BAD("invalid type: string \"x\", expected a map")},
        KindCase{Kind::OptionalU64, R"({})", ""}, KindCase{Kind::OptionalU64, R"({"k":null})", ""},
        KindCase{Kind::OptionalU64, R"({"k":18446744073709551615})", ""},
        KindCase{Kind::OptionalU64, R"({"k":-3})", BAD("invalid value: integer `-3`, expected u64")},
        KindCase{Kind::OptionalU64, R"({"k":1e3})",
                 BAD("invalid type: floating point `1000.0`, expected u64")},
        KindCase{Kind::OptionalFlag, R"({})", ""}, KindCase{Kind::OptionalFlag, R"({"k":null})", ""},
        KindCase{Kind::OptionalFlag, R"({"k":false})", ""},
        KindCase{Kind::OptionalFlag, R"({"k":1})", BAD("invalid type: integer `1`, expected a boolean")},
        KindCase{Kind::OptionalNumber, R"({})", ""}, KindCase{Kind::OptionalNumber, R"({"k":null})", ""},
        KindCase{Kind::OptionalNumber, R"({"k":-2.5})", ""},
        KindCase{Kind::OptionalNumber, R"({"k":"9"})", BAD("invalid type: string \"9\", expected f64")}),
    [](const auto& info) { return test::case_name(kind_name(info.param.kind) + " " + info.param.args); });

TEST(ArgKinds, BytesPayloadRefusesRequiredAndSkipsOptional) {
    const nlohmann::json empty = nlohmann::json::object();
    // The third argument marks the call as one with a bytes payload. The object is empty, so
    // without that mark `text` would give the "missing required key" text.
    Args args("cmd", empty, true);
    EXPECT_THROW(
        {
            try {
                (void)args.text("k");
            } catch (const ArgError& e) {
                // The text is compared inside the statement because `EXPECT_THROW` checks only the
                // type of the exception.
                EXPECT_STREQ(
                    e.what(),
                    BAD("command cmd expected a value for key k but the IPC call used a bytes payload"));
                // Thrown again so that the enclosing `EXPECT_THROW` still sees it; swallowed here,
                // the check would report that nothing was thrown.
                throw;
            }
        },
        ArgError);
    // With a bytes payload an optional key is simply absent, so the same call can mix both kinds.
    EXPECT_EQ(args.optional_flag("k"), std::nullopt);
}

}  // namespace
}  // namespace tovik
