// The pages' calls run on the worker's thread one after another, in arrival order; the caller
// never waits for a running call, and closing answers what still waits.
#include "lib/command_worker.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "support/test_support.hpp"

namespace tovik {
namespace {

// Collects answers from the worker's thread; `wait(n)` blocks until n have come.
struct Answers {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> texts;

    Responder responder(const std::string& name) {
        return [this, name](bool ok, std::string payload) {
            std::lock_guard<std::mutex> hold(lock);
            texts.push_back(name + (ok ? " ok " : " failed ") + payload);
            changed.notify_all();
        };
    }
    std::vector<std::string> wait(size_t count) {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return texts.size() >= count; });
        return texts;
    }
};

BridgeCall named(const std::string& name, Answers& answers) {
    BridgeCall call;
    call.name = name;
    call.args = nlohmann::json::object();
    call.respond = answers.responder(name);
    return call;
}

TEST(CommandWorker, CallsRunOffTheCallersThreadInArrivalOrder) {
    Answers answers;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id caller = std::this_thread::get_id();
    std::vector<std::string> order;  // written by the worker's thread only
    bool off_caller = true;
    CommandWorker worker([&](BridgeCall& call) {
        off_caller = off_caller && std::this_thread::get_id() != caller;
        if (call.name == "slow") released.wait();
        order.push_back(call.name);
        call.respond(true, "null");
    });
    worker.submit(named("slow", answers));
    // The slow call holds the worker: the next two wait their turn, and submitting them returns.
    worker.submit(named("second", answers));
    worker.submit(named("third", answers));
    EXPECT_TRUE(answers.wait(0).empty());
    release.set_value();
    EXPECT_EQ(answers.wait(3), (std::vector<std::string>{"slow ok null", "second ok null", "third ok null"}));
    EXPECT_TRUE(worker.stop(std::chrono::seconds(10)));
    EXPECT_EQ(order, (std::vector<std::string>{"slow", "second", "third"}));
    EXPECT_TRUE(off_caller);
}

TEST(CommandWorker, ServesTheProgramsTableAndRefusesUnknownNames) {
    test::FakeApp fake;
    Answers answers;
    CommandWorker worker([&](BridgeCall& call) { serve_bridge_call(command_table(), fake.app, call); });
    worker.submit(named("splash_ready", answers));
    worker.submit(named("Splash_ready", answers));
    EXPECT_EQ(answers.wait(2),
              (std::vector<std::string>{"splash_ready ok null",
                                        "Splash_ready failed Command Splash_ready not found"}));
}

// The page sends a call's arguments as text for the worker to parse, off the window's thread.
TEST(CommandWorker, ArgumentsSentAsTextAreParsedBeforeDispatch) {
    test::FakeApp fake;
    CommandTable table;
    table.add("echo_path", Runs::Sync,
              [](const Args& args, App&) -> Result<OrderedJson> { return OrderedJson(args.text("path")); });
    Answers answers;
    CommandWorker worker([&](BridgeCall& call) { serve_bridge_call(table, fake.app, call); });
    for (const char* text : {R"({"path":"a\nb"})", R"({"path":)"}) {
        BridgeCall call = named("echo_path", answers);
        call.args_text = text;
        worker.submit(std::move(call));
    }
    EXPECT_EQ(answers.wait(2),
              (std::vector<std::string>{R"(echo_path ok "a\nb")",
                                        "echo_path failed The arguments of echo_path are not JSON"}));
}

TEST(CommandWorker, StoppingLetsTheRunningCallEndAndAnswersTheRest) {
    Answers answers;
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    CommandWorker worker([&](BridgeCall& call) {
        if (call.name == "writing") {
            started.set_value();
            released.wait();
        }
        call.respond(true, "null");
    });
    worker.submit(named("writing", answers));
    worker.submit(named("queued", answers));
    started.get_future().wait();
    // The running call outlasts a short limit: stop says so and leaves it running.
    std::thread stopper([&] { EXPECT_FALSE(worker.stop(std::chrono::milliseconds(1))); });
    stopper.join();
    EXPECT_EQ(answers.wait(1), (std::vector<std::string>{std::string("queued failed ") + kClosingText}));
    release.set_value();
    EXPECT_TRUE(worker.stop(std::chrono::seconds(10)));
    worker.submit(named("late", answers));
    EXPECT_EQ(answers.wait(3),
              (std::vector<std::string>{std::string("queued failed ") + kClosingText, "writing ok null",
                                        std::string("late failed ") + kClosingText}));
}

// A serve step that throws leaves the worker serving the next call.
TEST(CommandWorker, AThrowingServeStepDoesNotStopTheWorker) {
    Answers answers;
    CommandWorker worker([&](BridgeCall& call) {
        if (call.name == "throws") throw std::runtime_error("boom");
        call.respond(true, "null");
    });
    worker.submit(named("throws", answers));
    worker.submit(named("next", answers));
    EXPECT_EQ(answers.wait(1), (std::vector<std::string>{"next ok null"}));
}

}  // namespace
}  // namespace tovik
