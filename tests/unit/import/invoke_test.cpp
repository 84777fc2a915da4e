// The import commands through the headless runner, as a user's pick would reach them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;

// Wraps one argument for the shell. A single quote cannot be escaped inside single quotes, so it
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Standard output of tovik-invoke with these arguments.
std::string invoke(const std::vector<std::string>& args) {
    // popen hands the command to a shell, so the program path and the arguments are quoted
    // separately to survive spaces.
    std::string command = quoted((fs::path(TOVIK_BINARY_DIR) / "tovik-invoke").string());
    for (const auto& a : args) command += " " + quoted(a);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[65536];
    // Reads until fread returns 0. If the pipe could not be opened the result stays empty, and
    // parsing it as JSON then throws in the calling test.
    for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    return out;
}

TEST(ImportThroughInvoke, RenewalEquipDatabaseNamesFreeOfQuotes) {
    TOVIK_REQUIRE_CORPUS(corpus);
    auto files = nlohmann::json::parse(
        invoke({"--pick", (corpus / "rathena/re/item_db_equip.yml").string(), "load_item_db"}));
    ASSERT_EQ(files.size(), 1u);
    // The count belongs to the corpus copy of this database and has to change with it.
    ASSERT_EQ(files[0]["entries"].size(), 9607u);
    for (const auto& e : files[0]["entries"]) {
        for (const char* key : {"aegis_name", "display_name", "item_type"}) {
            std::string text = e[key];
            // Apostrophes inside a name are its own ("Caesar's Sword"); quotes around it are not.
            bool wrapped = !text.empty() && (text.front() == '"' || text.front() == '\'' ||
                                             text.back() == '"' || text.back() == '\'');
            EXPECT_FALSE(wrapped) << text;
        }
    }
}

TEST(ImportThroughInvoke, TemplatesWrittenUnderTheResourceDirectory) {
    test::TempDir dir;
    // The temporary folder starts without a templates file, so this run has to write the default
    // text before serving it.
    std::string text =
        nlohmann::json::parse(invoke({"--resource-dir", dir.path().string(), "load_bonus_templates"}));
    EXPECT_TRUE(text.starts_with("# ====="));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "Resources/bonus_templates.yml"));
}

}  // namespace
}  // namespace tovik
