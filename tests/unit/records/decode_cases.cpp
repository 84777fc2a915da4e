#include "decode_cases.hpp"

namespace tovik::test {

TEST_P(RecordDecoding, GivesTheRecordOrTheExactError) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(c.decode(nlohmann::json::parse(c.json)), c.expected) << c.json;
}

}  // namespace tovik::test
