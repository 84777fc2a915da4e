// Calls are served one after another, also when one arrives while another runs (the nested
// event loop of a file dialog delivers it).
#include "lib/call_queue.hpp"

#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace tovik {
namespace {

BridgeCall named(const std::string& name, std::vector<std::string>* answers = nullptr) {
    BridgeCall call;
    call.name = name;
    call.args = nlohmann::json::object();
    call.respond = [answers, name](bool ok, const std::string& payload) {
        if (answers) answers->push_back(name + (ok ? " ok " : " failed ") + payload);
    };
    return call;
}

TEST(CallQueue, CallsArrivingDuringADialogWaitForIt) {
    std::vector<std::string> log;
    CallQueue* self = nullptr;
    CallQueue queue([&](BridgeCall& call) {
        log.push_back("start " + call.name);
        if (call.name == "pick") {
            // The dialog's nested loop delivers two more calls while this one runs.
            self->submit(named("second"));
            self->submit(named("third"));
            EXPECT_EQ(self->waiting(), 2u);
        }
        log.push_back("end " + call.name);
    });
    self = &queue;
    queue.submit(named("pick"));
    EXPECT_EQ(log, (std::vector<std::string>{"start pick", "end pick", "start second", "end second",
                                             "start third", "end third"}));
    EXPECT_FALSE(queue.serving());
    EXPECT_EQ(queue.waiting(), 0u);
}

TEST(CallQueue, ServesTheProgramsTableAndRefusesUnknownNames) {
    test::FakeApp fake;
    std::vector<std::string> answers;
    CallQueue queue([&](BridgeCall& call) { serve_bridge_call(command_table(), fake.app, call); });
    queue.submit(named("splash_ready", &answers));
    queue.submit(named("Splash_ready", &answers));
    EXPECT_EQ(answers, (std::vector<std::string>{"splash_ready ok null",
                                                 "Splash_ready failed Command Splash_ready not found"}));
}

}  // namespace
}  // namespace tovik
