/*
 * Sends commands by name with JSON argument text through the dispatcher and pins three things:
 * whether the name was handled, whether the call succeeded, and the exact payload text. Some tests
 * go through test::call, which returns these as one CallOutcome. Others call dispatch_command with
 * their own callback, so they can see when and how often an answer arrives. Each test builds its
 * own FakeApp, so clipboard texts recorded by one cannot reach another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace tovik {
namespace {

// For a row with ok true, payload is the JSON answer; with ok false it is the bare error text.
struct ArgCase {
    const char* command;
    const char* args;
    bool ok;
    const char* payload;
};

class DispatchArgs : public ::testing::TestWithParam<ArgCase> {};

TEST_P(DispatchArgs, AnswersWithExactText) {
    test::FakeApp fake;
    const ArgCase& c = GetParam();
    CallOutcome out = test::call(fake.app, c.command, c.args);
    EXPECT_TRUE(out.handled);
    EXPECT_EQ(out.ok, c.ok);
    EXPECT_EQ(out.payload, c.payload);
}

// Case names come from the argument text alone, so each row needs different arguments, because
// gtest refuses duplicate names. An array has no keys and so reads as a missing key, while a null
// under the key is present and fails on its type instead.
INSTANTIATE_TEST_SUITE_P(
    WriteClipboard, DispatchArgs,
    ::testing::Values(
        ArgCase{"write_clipboard", R"({"text":"x"})", true, "null"},
        ArgCase{"write_clipboard", R"({"text":"x","app":5,"extra":[]})", true, "null"},
        ArgCase{"write_clipboard", R"({})", false,
                "invalid args `text` for command `write_clipboard`: command write_clipboard missing required "
                "key text"},
        ArgCase{"write_clipboard", R"(["x"])", false,
                "invalid args `text` for command `write_clipboard`: command write_clipboard missing required "
                "key text"},
        ArgCase{"write_clipboard", R"({"text":null})", false,
                "invalid args `text` for command `write_clipboard`: invalid type: null, expected a string"},
        ArgCase{"write_clipboard", R"({"text":5})", false,
                "invalid args `text` for command `write_clipboard`: invalid type: integer `5`, expected a "
                "string"}),
    [](const auto& info) { return test::case_name(info.param.args); });

TEST(Dispatch, UnknownNamesAreNotHandled) {
    test::FakeApp fake;
    // Names match exactly: a capital letter or a trailing blank is enough to miss.
    for (const char* name : {"Write_clipboard", "write_clipboard ", "nope", ""}) {
        CallOutcome out = test::call(fake.app, name, "{}");
        EXPECT_FALSE(out.handled) << name;
        EXPECT_EQ(out.payload, std::string("Command ") + name + " not found");
    }
}

TEST(Dispatch, AnswersAnUnknownNameItself) {
    test::FakeApp fake;
    std::vector<std::pair<bool, std::string>> answers;
    bool handled = dispatch_command(command_table(), fake.app, "nope", nlohmann::json::object(), false,
                                    [&](bool ok, std::string payload) { answers.emplace_back(ok, payload); });
    // A false return does not leave the caller to answer: the refusal has already gone through the
    // callback, and exactly once.
    EXPECT_FALSE(handled);
    EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{false, "Command nope not found"}}));
}

TEST(Dispatch, WhatABodyLeavesIsFreedOnceItsCallIsAnswered) {
    std::vector<std::string> events;
    // Copying is forbidden because a copy's destructor would log a second "freed".
    struct Leftover {
        explicit Leftover(std::vector<std::string>& seen) : events(seen) {}
        Leftover(const Leftover&) = delete;
        Leftover& operator=(const Leftover&) = delete;
        ~Leftover() { events.push_back("freed"); }
        std::vector<std::string>& events;
    };
    CommandTable table;
    table.add_written_json("leaves", Runs::Sync, [&](const Args&, App&, AnswerWriter& out) -> Result<void> {
        // The table's body keeps no reference of its own, so the "freed" event marks the moment
        // the dispatcher lets go.
        out.leave(std::make_shared<Leftover>(events));
        out.append("1");
        return {};
    });
    test::FakeApp fake;
    dispatch_command(table, fake.app, "leaves", nlohmann::json::object(), false,
                     [&](bool, std::string payload) { events.push_back("answered " + payload); });
    EXPECT_EQ(events, (std::vector<std::string>{"answered 1", "freed"}));
}

TEST(Dispatch, ClipboardUntouchedOnArgumentFailure) {
    test::FakeApp fake;
    (void)test::call(fake.app, "write_clipboard", R"({"text":1.5})");
    // Stays empty after the refused number; the later exact match on one text confirms it again.
    EXPECT_TRUE(fake.clipboard.texts.empty());
    (void)test::call(fake.app, "write_clipboard", R"({"text":"hello"})");
    EXPECT_EQ(fake.clipboard.texts, std::vector<std::string>{"hello"});
}

}  // namespace
}  // namespace tovik
