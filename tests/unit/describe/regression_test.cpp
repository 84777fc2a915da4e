// Real item scripts of rAthena's renewal databases and the exact lines they must give, chosen for the
// faults a reader was misled by (signs, conditions, values, kinds, dropped player bonuses). The table
// is plain JSON so that the front end's preview translator can check itself against the same scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "commands/describe/translate.hpp"

namespace tovik {
namespace {

const char* const kTable = TOVIK_SOURCE_DIR "/tests/unit/describe/regression_scripts.json";

nlohmann::json read_table() {
    std::ifstream in(kTable);
    return nlohmann::json::parse(in);
}

TEST(DescribeRegression, EveryScriptGivesItsLines) {
    const nlohmann::json table = read_table();
    ASSERT_GE(table.at("scripts").size(), 30u);
    nlohmann::json actual = table;
    for (size_t i = 0; i < table["scripts"].size(); ++i) {
        const nlohmann::json& row = table["scripts"][i];
        const std::string script = row.at("script").get<std::string>();
        const std::vector<std::string> lines = translate_item_script(script);
        actual["scripts"][i]["lines"] = lines;
        EXPECT_EQ(lines, row.at("lines").get<std::vector<std::string>>())
            << row.at("item").get<std::string>() << "\n"
            << script;
    }
    // TOVIK_REGRESSION_DUMP=FILE writes the table with the lines of this build, for reviewing a change.
    if (const char* dump = std::getenv("TOVIK_REGRESSION_DUMP"))
        std::ofstream(dump) << actual.dump(2) << "\n";
}

}  // namespace
}  // namespace tovik
