// The splash hand-over's arithmetic on an injected clock, and the shell's own fallback.
#include "lib/splash.hpp"

#include <gtest/gtest.h>

#include "support/test_support.hpp"

namespace tovik {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Counts the hand-overs instead of touching windows, so a test can tell one hand-over from none or
// from two.
class CountingWindows : public Windows {
   public:
    int handovers = 0;
    void close_splash_and_show_main() override { ++handovers; }
};

struct SplashFixture {
    test::FakeApp fake;
    CountingWindows windows;
    SplashFixture() { fake.app.windows = &windows; }
    // Sets the fake clock to a point counted from the splash's own start. It is an absolute
    // position, not a step forward, so calls do not add up and no real time passes.
    void at(microseconds since_start) { fake.clock.current = fake.splash.started + since_start; }
};

// A run of the page's calls and the sleeps it must cause. An empty `expected_sleeps` means the
// hand-over came without any sleep, which differs from a sleep of zero.
struct HandoverCase {
    const char* name;
    std::vector<long> ready_at_us;  // splash_ready calls, microseconds after set-up
    long close_at_us;
    std::vector<milliseconds> expected_sleeps;
};

class SplashHandover : public ::testing::TestWithParam<HandoverCase> {};

// The wait is 5000 ms less the whole milliseconds since the last splash_ready, or since set-up
// when there was none. Ready at 1,000,000 us and close at 2,200,000 us leaves 1200 ms elapsed, so
// the close sleeps 3800 ms and then hands over once.
TEST_P(SplashHandover, WaitsOutTheMinimumTime) {
    const HandoverCase& c = GetParam();
    SplashFixture f;
    for (long us : c.ready_at_us) {
        f.at(microseconds(us));
        ASSERT_TRUE(test::call(f.fake.app, "splash_ready", "{}").ok);
    }
    f.at(microseconds(c.close_at_us));
    CallOutcome out = test::call(f.fake.app, "close_splashscreen", "{}");
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.payload, "null");
    EXPECT_EQ(f.fake.clock.sleeps, c.expected_sleeps);
    EXPECT_EQ(f.windows.handovers, 1);
}

// The limits matter most here: exactly 5000 ms needs no sleep, while 4999.9 ms is cut to 4999 and
// still sleeps 1 ms. A second ready restarts the count, so 500 ms after it there are 4500 ms to
// wait.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplashHandover,
    ::testing::Values(
        HandoverCase{"close_1200_after_ready", {1'000'000}, 2'200'000, {milliseconds(3800)}},
        HandoverCase{"close_exactly_5000_after", {1'000'000}, 6'000'000, {}},
        HandoverCase{"close_long_after", {0}, 60'000'000, {}},
        HandoverCase{"elapsed_4999_9_counts_as_4999", {0}, 4'999'900, {milliseconds(1)}},
        HandoverCase{"never_ready_counts_from_setup", {}, 2'000'000, {milliseconds(3000)}},
        HandoverCase{"later_ready_replaces_earlier", {0, 1'000'000}, 1'500'000, {milliseconds(4500)}},
        HandoverCase{"close_at_ready_waits_full_time", {3'000'000}, 3'000'000, {milliseconds(5000)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both commands must still succeed when the app has no splash state: ready has nothing to note and
// close skips the wait.
TEST(SplashHandover, WithoutTimingStateHandsOverAtOnce) {
    SplashFixture f;
    f.fake.app.splash = nullptr;
    EXPECT_TRUE(test::call(f.fake.app, "splash_ready", "{}").ok);
    EXPECT_TRUE(test::call(f.fake.app, "close_splashscreen", "{}").ok);
    EXPECT_TRUE(f.fake.clock.sleeps.empty());
    EXPECT_EQ(f.windows.handovers, 1);
}

// The close comes 6000 ms after the start, past the minimum, so it does not sleep. A ready that
// arrives afterwards must cause neither a wait nor a second hand-over.
TEST(SplashHandover, ReadyAfterCloseDoesNotMoveTheHandover) {
    SplashFixture f;
    f.at(microseconds(6'000'000));
    (void)test::call(f.fake.app, "close_splashscreen", "{}");
    (void)test::call(f.fake.app, "splash_ready", "{}");
    EXPECT_EQ(f.windows.handovers, 1);
    EXPECT_TRUE(f.fake.clock.sleeps.empty());
}

// The results are checked straight after the call, so with this fake app the fallback has slept
// its full time and handed over by the time it returns.
TEST(SplashFallback, HandsOverWhenThePageNeverAsks) {
    SplashFixture f;
    start_splash_fallback(f.fake.app);
    EXPECT_EQ(f.fake.clock.sleeps, std::vector<milliseconds>{kSplashFallbackAfter});
    EXPECT_EQ(f.windows.handovers, 1);
}

// The one hand-over counted is the page's own; the fallback must notice it and add none.
TEST(SplashFallback, StaysQuietOnceThePageAsked) {
    SplashFixture f;
    f.at(microseconds(6'000'000));
    (void)test::call(f.fake.app, "close_splashscreen", "{}");
    start_splash_fallback(f.fake.app);
    EXPECT_EQ(f.windows.handovers, 1);
}

// Spans are cut to whole milliseconds, and a negative span counts as zero and gets the full delay.
// At 5000 ms the delay is an empty optional, not 0.
TEST(SplashArithmetic, WholeMillisecondsAndDelay) {
    struct Case {
        std::chrono::nanoseconds span;
        std::uint64_t ms;
        std::optional<std::uint64_t> delay;
    };
    const Case cases[] = {
        {std::chrono::nanoseconds(0), 0, 5000},
        {std::chrono::nanoseconds(999'999), 0, 5000},
        {std::chrono::nanoseconds(1'000'000), 1, 4999},
        {std::chrono::nanoseconds(4'999'999'999), 4999, 1},
        {std::chrono::nanoseconds(5'000'000'000), 5000, std::nullopt},
        {std::chrono::nanoseconds(-5), 0, 5000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(whole_milliseconds(c.span), c.ms) << c.span.count();
        // Fed with the table's milliseconds rather than the result above, so a fault in one
        // function does not show up as a fault in the other.
        EXPECT_EQ(splash_delay_ms(c.ms), c.delay) << c.span.count();
    }
}

}  // namespace
}  // namespace tovik
