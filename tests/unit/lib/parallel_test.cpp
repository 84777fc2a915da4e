// Work shared out over threads: chunks of items, and two pieces of work side by side.
#include "lib/parallel.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tovik {
namespace {

// Every item is worked on once, in the chunk its index names, whether the items fill their last
// chunk, leave it short or are fewer than one chunk.
TEST(InChunks, EachItemOnceInItsChunk) {
    for (const std::size_t items : {0u, 1u, 255u, 256u, 257u, 10000u}) {
        std::vector<std::atomic<int>> seen(items);
        std::atomic<bool> bounds_right{true};
        run_in_chunks(items, 256, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
            if (begin != chunk * 256 || end <= begin || end > items || (end - begin != 256 && end != items))
                bounds_right = false;
            for (std::size_t n = begin; n < end; ++n) ++seen[n];
        });
        EXPECT_EQ(chunk_count(items, 256), (items + 255) / 256) << items;
        EXPECT_TRUE(bounds_right) << items;
        for (std::size_t n = 0; n < items; ++n) ASSERT_EQ(seen[n], 1) << items << " " << n;
    }
}

TEST(InChunks, AThrowReachesTheCaller) {
    EXPECT_THROW(run_in_chunks(5000, 256,
                               [](std::size_t begin, std::size_t, std::size_t) {
                                   if (begin == 2048) throw std::runtime_error("failed");
                               }),
                 std::runtime_error);
}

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

// Work inside work (rows checked beside scripts translated, each over threads of its own) waits
// for no one else's threads: every piece runs, however many are asked for at once.
TEST(OnThreads, NestedWorkAllRuns) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ran{0};
        run_side_by_side(
            [&] {
                run_in_chunks(
                    64, 1, [&](std::size_t, std::size_t, std::size_t) { run_on_threads(8, [&] { ++ran; }); });
            },
            [&] { run_on_threads(8, [&] { run_side_by_side([&] { ++ran; }, [&] { ++ran; }); }); });
        EXPECT_EQ(ran, 64 * 8 + 8 * 2) << round;
    }
}

// A child of fork() has none of its parent's threads: its work must not wait for them.
TEST(OnThreads, AForkedChildRunsItsWork) {
    std::atomic<int> warmed{0};
    run_on_threads(8, [&] { ++warmed; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its threads idle, kept
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> ran{0};
        run_in_chunks(1000, 10, [&](std::size_t begin, std::size_t end, std::size_t) {
            ran += static_cast<int>(end - begin);
        });
        ::_exit(ran == 1000 ? 0 : 1);
    }
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 100 && !ended; ++waited) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended) ::usleep(100 * 1000);
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    EXPECT_TRUE(ended) << "the child hung";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tovik
