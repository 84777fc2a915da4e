// The renewal databases of rAthena, translated whole: every sentence is filled and no tag line escapes.
#include <gtest/gtest.h>

#include "commands/describe/translate.hpp"
#include "item_scripts.hpp"
#include "support/test_support.hpp"

namespace tovik::test {
namespace {

class CorpusDatabase : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusDatabase, EveryLineIsAFinishedSentence) {
    TOVIK_REQUIRE_CORPUS(corpus);
    auto scripts = tools::read_item_scripts_file(corpus / "rathena" / "re" / GetParam());
    // Has to stop here on a failed read, since the result then holds an error and no scripts to go
    // through.
    ASSERT_TRUE(scripts) << scripts.error();
    // A floor, so that a file read as nearly empty can't pass with hardly a line checked.
    ASSERT_GT(scripts->size(), 1000u);
    for (const auto& script : *scripts) {
        for (const std::string& line : translate_item_script(script.text)) {
            // Tag lines are marked with NUL bytes, so one found here missed the merge.
            EXPECT_EQ(line.find('\0'), std::string::npos) << script.text;
            // A pair of braces left over is a place in a sentence that no value filled.
            EXPECT_EQ(line.find("{}"), std::string::npos) << script.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renewal, CorpusDatabase,
                         ::testing::Values("item_db_equip.yml", "item_db_usable.yml", "item_combos.yml"),
                         [](const auto& info) { return test::case_name(info.param); });

}  // namespace
}  // namespace tovik::test
