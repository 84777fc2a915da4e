// Work shared out over threads: two pieces of work side by side.
#include "lib/parallel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace tovik {
namespace {

// Each piece waits for the other to start: run one after the other, the first would wait alone.
TEST(SideBySide, RunsBothAtOnce) {
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    bool first_met = false, second_met = false;
    auto meet = [&](bool& met) {
        std::unique_lock<std::mutex> hold(lock);
        ++started;
        changed.notify_all();
        met = changed.wait_for(hold, std::chrono::seconds(10), [&] { return started == 2; });
    };
    run_side_by_side([&] { meet(first_met); }, [&] { meet(second_met); });
    EXPECT_TRUE(first_met);
    EXPECT_TRUE(second_met);
}

TEST(SideBySide, AThrowReachesTheCallerOnceTheOtherHasRun) {
    for (const bool first_throws : {true, false}) {
        bool other_ran = false;
        auto fail = [] { throw std::runtime_error("failed"); };
        auto other = [&] { other_ran = true; };
        EXPECT_THROW(first_throws ? run_side_by_side(fail, other) : run_side_by_side(other, fail),
                     std::runtime_error)
            << first_throws;
        EXPECT_TRUE(other_ran) << first_throws;
    }
}

}  // namespace
}  // namespace tovik
