/*
 * Drives the bonus templates watcher by hand: a test writes the file, stamps it with a chosen
 * modification time, calls poll_once() and counts the events collected by the fake application.
 * The watcher remembers the last time it read, so the order of writes, stamps and readings
 * matters. poll_once() returns the pause before the next reading, 1000 ms with a resource folder
 * and 2000 ms without. The last test runs the endless loop itself under a clock that does not wait
 * and throws to get out.
 */
#include "lib/bonus_watcher.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "commands/import/bonus_templates.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class BonusWatcherTest : public ::testing::Test {
   protected:
    BonusWatcherTest() {
        fake.resources.dir_ = dir.path();
        fs::create_directories(file().parent_path());
    }
    fs::path file() const { return bonus_templates_file(dir.path()); }
    void write(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }
    // Must follow write(), which stamps the file with the current time. Fixed times make the tests
    // independent of the real clock and its resolution; just the differences between them matter.
    void set_time(int seconds) {
        fs::last_write_time(file(), fs::file_time_type(std::chrono::seconds(1'700'000'000 + seconds)));
    }
    size_t events() const { return fake.events.sent.size(); }

    test::TempDir dir;
    test::FakeApp fake;
    // Declared after fake because it is built from fake.app, and members are constructed in
    // declaration order.
    BonusTemplatesWatcher watcher{fake.app, bonus_templates_file};
};

TEST_F(BonusWatcherTest, FirstReadingOnlyRecords) {
    write("a");
    set_time(10);
    EXPECT_EQ(watcher.poll_once(), 1000ms);
    EXPECT_EQ(events(), 0u);
    EXPECT_EQ(watcher.poll_once(), 1000ms);
    EXPECT_EQ(events(), 0u);
}

TEST_F(BonusWatcherTest, ChangedTimeSendsOneEventWithNullPayload) {
    write("a");
    set_time(10);
    watcher.poll_once();
    set_time(11);
    set_time(12);  // two saves between readings
    watcher.poll_once();
    ASSERT_EQ(events(), 1u);
    EXPECT_EQ(fake.events.sent[0].first, "bonus-templates-changed");
    EXPECT_EQ(fake.events.sent[0].second, "null");
    watcher.poll_once();
    EXPECT_EQ(events(), 1u);
}

TEST_F(BonusWatcherTest, OlderCopySendsEvent) {
    write("a");
    set_time(10);
    watcher.poll_once();
    // Going from 10 back to 5 counts as a change: the test is for a different time, not a newer
    // one, so restoring an old copy is announced.
    set_time(5);
    watcher.poll_once();
    EXPECT_EQ(events(), 1u);
}

TEST_F(BonusWatcherTest, SaveKeepingTheTimeSendsNothing) {
    write("a");
    set_time(10);
    watcher.poll_once();
    write("b");
    // Puts back the time that the second write moved. The contents are not compared, so "a"
    // becoming "b" goes unnoticed.
    set_time(10);
    watcher.poll_once();
    EXPECT_EQ(events(), 0u);
}

TEST_F(BonusWatcherTest, MissingAtStartThenCreatedOnlyRecords) {
    EXPECT_EQ(watcher.poll_once(), 1000ms);
    write("a");
    set_time(10);
    // The failed reading recorded nothing, so this one counts as the first.
    watcher.poll_once();
    EXPECT_EQ(events(), 0u);
}

TEST_F(BonusWatcherTest, DeletedKeepsLastTimeAndRewriteIsAnnounced) {
    write("a");
    set_time(10);
    watcher.poll_once();
    fs::remove(file());
    watcher.poll_once();
    EXPECT_EQ(events(), 0u);
    write("b");
    set_time(10);
    watcher.poll_once();
    EXPECT_EQ(events(), 0u);  // same time as the last successful reading
    set_time(20);
    watcher.poll_once();
    EXPECT_EQ(events(), 1u);
}

TEST_F(BonusWatcherTest, UnresolvedResourceDirWaitsTwoSeconds) {
    fake.resources.dir_.reset();
    EXPECT_EQ(watcher.poll_once(), 2000ms);
    EXPECT_EQ(events(), 0u);
}

// Ends the endless loop after a number of sleeps, running a step before each.
struct StopLoop {};
// Records each requested pause and returns without waiting. The throw comes before the step, so
// with stop_after 5 the step runs for sleeps 1 to 4. stop_after has to be at least 1 to end the
// loop, and step must be set if sleeps come before the last.
class SteppingClock : public Clock {
   public:
    std::vector<std::chrono::milliseconds> sleeps;
    std::function<void(size_t)> step;
    size_t stop_after = 0;
    std::chrono::steady_clock::time_point now() override { return {}; }
    void sleep_for(std::chrono::milliseconds d) override {
        sleeps.push_back(d);
        if (sleeps.size() == stop_after) throw StopLoop{};
        step(sleeps.size());
    }
};

TEST_F(BonusWatcherTest, LoopSleepsBetweenReadingsAndRetriesTheResourceDir) {
    fake.resources.dir_.reset();
    SteppingClock clock;
    clock.stop_after = 5;
    // Readings 1 and 2 find no folder and ask for 2000 ms. The folder and a file with time 1
    // appear during sleep 2, so reading 3 only records. Time 2 is set during sleep 3, so reading 4
    // sends the single event, and reading 5 finds nothing new.
    clock.step = [&](size_t n) {
        if (n == 2) {
            fake.resources.dir_ = dir.path();
            write("a");
            set_time(1);
        }
        if (n == 3) set_time(2);
    };
    fake.app.clock = &clock;
    EXPECT_THROW(watch_bonus_templates(fake.app, bonus_templates_file), StopLoop);
    EXPECT_EQ(clock.sleeps, (std::vector<std::chrono::milliseconds>{2000ms, 2000ms, 1000ms, 1000ms, 1000ms}));
    EXPECT_EQ(events(), 1u);
}

}  // namespace
}  // namespace tovik
