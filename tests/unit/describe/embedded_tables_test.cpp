// The tables the core carries are the data files byte for byte, every file and no other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "commands/describe/tables.hpp"

namespace tovik::describe {
namespace {

namespace fs = std::filesystem;

TEST(EmbeddedTables, AreTheDataFilesAsTheyStand) {
    const fs::path folder = fs::path(TOVIK_SOURCE_DIR) / "src/commands/describe/data";
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".tsv") files.insert(entry.path().stem().string());
    std::set<std::string> embedded;
    for (const EmbeddedTable& table : embedded_tables()) {
        embedded.insert(std::string(table.name));
        std::ifstream in(folder / (std::string(table.name) + ".tsv"), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(table.text, bytes.str()) << table.name;
    }
    EXPECT_EQ(embedded, files);
}

}  // namespace
}  // namespace tovik::describe
