#include "decode_cases.hpp"

#include "lib/call_args.hpp"

namespace tovik::test {

TEST_P(RecordDecoding, GivesTheRecordOrTheExactError) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(c.decode(nlohmann::json::parse(c.json)), c.expected) << c.json;
    // Read as a call's text is, into a document instead of nlohmann's tree: the same outcome.
    const CallArgs read = CallArgs::read(c.json);
    ASSERT_EQ(read.reading(), CallArgs::Reading::Read) << c.json;
    EXPECT_EQ(c.decode(read.root()), c.expected) << c.json;
}

}  // namespace tovik::test
