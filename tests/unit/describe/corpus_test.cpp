// The translator over every item script of the rAthena databases: it never fails, and no internal
// tag line reaches its result.
#include <gtest/gtest.h>

#include "commands/describe/translate.hpp"
#include "corpus_scripts.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

TEST(DescribeCorpus, TranslatesEveryItemScript) {
    TOVIK_REQUIRE_CORPUS(corpus);
    std::vector<std::string> scripts = describe_test::corpus_item_scripts(corpus / "rathena");
    ASSERT_GT(scripts.size(), 20000u);
    size_t lines = 0;
    for (const std::string& script : scripts) {
        for (const std::string& line : translate_item_script(script)) {
            ASSERT_EQ(line.find('\0'), std::string::npos) << script;
            ++lines;
        }
    }
    EXPECT_GT(lines, scripts.size());
}

}  // namespace
}  // namespace tovik
