// A temporary folder, a faked application and helpers to call the import commands.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/test_support.hpp"

namespace tovik::test {

class CommandFixture : public ::testing::Test {
   protected:
    // Writes a file under the temporary folder, with its parents, and returns its path.
    std::filesystem::path file(const std::filesystem::path& relative, const std::string& bytes = "x") {
        std::filesystem::path path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The next dialog answers with these entries.
    void pick(const std::vector<std::filesystem::path>& paths) {
        std::vector<std::string> entries;
        for (const auto& p : paths) entries.push_back(p.string());
        fake.dialogs.answers.push_back(entries);
    }
    CallOutcome run(const char* command) { return call(fake.app, command, "{}"); }
    nlohmann::json run_ok(const char* command) {
        CallOutcome out = run(command);
        EXPECT_TRUE(out.ok) << out.payload;
        return out.ok ? nlohmann::json::parse(out.payload) : nlohmann::json();
    }

    TempDir dir;
    FakeApp fake;
};

}  // namespace tovik::test
