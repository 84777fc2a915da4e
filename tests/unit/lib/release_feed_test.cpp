// The release description of the update feed: date form, version order, members.
#include "lib/release_feed.hpp"

#include <gtest/gtest.h>

#include "lib/base64.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

// One row of the date table: the text as the feed sends it and the text the user is to see. A null
// `shown` makes the row a refusal, so one test body serves both outcomes.
struct DateCase {
    const char* feed;
    const char* shown;  // nullptr: refused
};

class FeedDateTest : public ::testing::TestWithParam<DateCase> {};

// The time is written in the offset it came with and is not converted to UTC: 04:05:09.5+02:00
// stays 4:05:09.5, followed by the offset with seconds added, +02:00:00.
TEST_P(FeedDateTest, KeepsTheFeedsOffset) {
    Result<std::string> shown = format_feed_date(GetParam().feed);
    if (!GetParam().shown) {
        ASSERT_FALSE(shown);
        // The whole message is compared, feed prefix included. It is the same text that
        // parse_release_feed gives for a bad `pub_date`, so the two must change together.
        EXPECT_EQ(shown.error(),
                  "The update feed is not a valid release description: `pub_date` is not an RFC 3339 date");
    } else {
        ASSERT_TRUE(shown) << shown.error();
        EXPECT_EQ(*shown, GetParam().shown);
    }
}

// The rows fix the details of the form. The hour loses its leading zero, a missing fraction
// becomes .0, .500 becomes .5, a tenth fraction digit is dropped, and -00:00 turns into +00:00:00.
// Lower-case t and z are accepted. 29 February passes in 2024 and is refused in 2025, which is no
// leap year. Hour 24, a missing offset, a dot without digits and an offset without its colon are
// refused too.
INSTANTIATE_TEST_SUITE_P(
    Dates, FeedDateTest,
    ::testing::Values(DateCase{"2025-03-01T14:05:09Z", "2025-03-01 14:05:09.0 +00:00:00"},
                      DateCase{"2025-03-01T04:05:09.5+02:00", "2025-03-01 4:05:09.5 +02:00:00"},
                      DateCase{"2025-03-01T00:00:00.005-05:30", "2025-03-01 0:00:00.005 -05:30:00"},
                      DateCase{"2025-03-01t23:59:59.123456789z", "2025-03-01 23:59:59.123456789 +00:00:00"},
                      DateCase{"2025-03-01T23:59:59.1234567891Z", "2025-03-01 23:59:59.123456789 +00:00:00"},
                      DateCase{"2025-03-01T10:00:00.500-00:00", "2025-03-01 10:00:00.5 +00:00:00"},
                      DateCase{"0999-12-31T10:00:00Z", "0999-12-31 10:00:00.0 +00:00:00"},
                      DateCase{"2024-02-29T10:00:00Z", "2024-02-29 10:00:00.0 +00:00:00"},
                      DateCase{"2025-02-29T10:00:00Z", nullptr}, DateCase{"2025-03-01T24:00:00Z", nullptr},
                      DateCase{"2025-03-01T14:05:09", nullptr}, DateCase{"2025-03-01T14:05:09.Z", nullptr},
                      DateCase{"2025-03-01T14:05:09+0200", nullptr}, DateCase{"yesterday", nullptr}),
    [](const auto& info) { return test::case_name(info.param.feed); });

// Two versions and the sign of their comparison. An empty `order` means that no order exists,
// because one of the texts is not a semantic version.
struct VersionCase {
    const char* a;
    const char* b;
    std::optional<int> order;
};

class VersionOrderTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionOrderTest, FollowsSemanticVersioning) {
    std::optional<int> order = compare_versions(GetParam().a, GetParam().b);
    // This has to stop the test on a mismatch: the comparison below dereferences both optionals
    // after testing just one of them.
    ASSERT_EQ(order.has_value(), GetParam().order.has_value());
    if (order) {
        // The comparison promises a sign and no particular size, so the result is reduced to -1, 0
        // or 1 before it is compared.
        EXPECT_EQ(*order < 0 ? -1 : (*order > 0 ? 1 : 0), *GetParam().order);
    }
}

// Number parts compare as numbers, so 0.10.0 is above 0.9.0 and alpha.2 is below alpha.10. A
// pre-release comes before its release, a numeric identifier before a textual one, and build data
// does not count. A leading v is accepted, while two parts, a leading zero as in 01.0.0 and an
// empty pre-release have no order.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionOrderTest,
    ::testing::Values(VersionCase{"0.1.1", "0.1.0", 1}, VersionCase{"0.1.0", "0.1.0", 0},
                      VersionCase{"v0.2.0", "0.1.0", 1}, VersionCase{"0.10.0", "0.9.0", 1},
                      VersionCase{"0.1.0-beta", "0.1.0", -1},
                      VersionCase{"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
                      VersionCase{"1.0.0-alpha.2", "1.0.0-alpha.10", -1},
                      VersionCase{"1.0.0+build.5", "1.0.0", 0}, VersionCase{"0.1", "0.1.0", {}},
                      VersionCase{"01.0.0", "0.1.0", {}}, VersionCase{"1.0.0-", "0.1.0", {}}),
    [](const auto& info) { return test::case_name(std::string(info.param.a) + " vs " + info.param.b); });

// A complete description of 0.2.0, with `members` spliced in before the closing brace; they must
// therefore be empty or begin with a comma. The signature goes in as Base64 because the parser
// hands it back decoded.
std::string feed(const std::string& members) {
    return "{\"version\":\"0.2.0\",\"url\":\"https://h/p\",\"signature\":\"" + standard_base64_encode("sig") +
           "\"" + members + "}";
}

// These documents name a version and nothing else, so the parser must settle that nothing newer is
// offered before it asks for `url` or `signature`. The result is a success holding an empty
// optional, not an error. 0.1.0-rc.1 counts as older than 0.1.0.
TEST(ReleaseFeedTest, NothingNewerOffersNothing) {
    for (const char* version : {"0.1.0", "0.0.9", "0.1.0-rc.1"}) {
        std::string document = std::string("{\"version\":\"") + version + "\"}";
        Result<std::optional<Release>> release = parse_release_feed(document, "0.1.0");
        ASSERT_TRUE(release) << release.error();
        EXPECT_FALSE(release->has_value()) << version;
    }
}

TEST(ReleaseFeedTest, NewerReleaseWithAndWithoutNotesAndDate) {
    Result<std::optional<Release>> full =
        parse_release_feed(feed(",\"notes\":\"Fixes\",\"pub_date\":\"2025-03-01T14:05:09Z\""), "0.1.0");
    ASSERT_TRUE(full && full->has_value());
    EXPECT_EQ((*full)->version, "0.2.0");
    EXPECT_EQ((*full)->notes, "Fixes");
    EXPECT_EQ((*full)->date, "2025-03-01 14:05:09.0 +00:00:00");
    EXPECT_EQ((*full)->url, "https://h/p");
    EXPECT_EQ((*full)->signature, "sig");

    // A member that is null reads the same as one left out.
    for (const char* members : {"", ",\"notes\":null,\"pub_date\":null"}) {
        Result<std::optional<Release>> bare = parse_release_feed(feed(members), "0.1.0");
        ASSERT_TRUE(bare && bare->has_value());
        EXPECT_EQ((*bare)->notes, std::nullopt);
        EXPECT_EQ((*bare)->date, std::nullopt);
    }
}

TEST(ReleaseFeedTest, RefusesDocumentsItCannotRead) {
    const std::string prefix = "The update feed is not a valid release description: ";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"[]", "not a JSON object"},
        {"{\"version\":2}", "`version` must be a text"},
        {"{\"version\":\"two\"}", "`version` is not a semantic version"},
        {"{\"version\":\"0.2.0\",\"signature\":\"c2ln\"}", "`url` must be a text"},
        {"{\"version\":\"0.2.0\",\"url\":\"https://h/p\"}", "`signature` must be a text"},
        {"{\"version\":\"0.2.0\",\"url\":\"https://h/p\",\"signature\":\"%%\"}", "`signature` is not Base64"},
        {feed(",\"notes\":5"), "`notes` and `pub_date` must be texts or null"},
        {feed(",\"pub_date\":\"soon\""), "`pub_date` is not an RFC 3339 date"},
    };
    for (const auto& [document, reason] : cases) {
        // With 0.1.0 as the running version, the rows that offer 0.2.0 count as newer, which takes
        // the parser on to the other members.
        Result<std::optional<Release>> release = parse_release_feed(document, "0.1.0");
        ASSERT_FALSE(release) << document;
        EXPECT_EQ(release.error(), prefix + reason);
    }
}

}  // namespace
}  // namespace tovik
