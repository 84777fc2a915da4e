// The runner's start-up: archive and generator commands run without the toolkit, the network
// or the secret store linked in; those load as modules when a command needs them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "main/invoke_services.hpp"
#include "support/run_invoke.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

// The libraries the dynamic linker loaded for one run (its trace on stderr).
std::string loaded_for(const std::filesystem::path& dir, const std::string& command,
                       const std::string& args) {
    // Requests go to a local port that refuses at once.
    std::ofstream(dir / "settings.json") << R"({"divine_pride_host":"127.0.0.1:1"})";
    const std::string env =
        "export LD_DEBUG=libs TOVIK_SETTINGS=" + test::shell_quoted((dir / "settings.json").string());
    return test::run_invoke_limited(dir, env, command, args).err;
}

TEST(RunnerLibraries, OnlyWhatTheCommandNeedsIsLoaded) {
    test::TempDir dir;
    const std::string archive_only = loaded_for(
        dir.path(), "grf_get_mtime", R"({"grfPath":")" + (dir.path() / "none.grf").string() + "\"}");
    ASSERT_NE(archive_only.find("libdeflate"), std::string::npos) << archive_only;
    for (const char* heavy : {"libcurl", "libsecret", "libgtk", "libwebkit", kInvokeServicesModule})
        EXPECT_EQ(archive_only.find(heavy), std::string::npos) << heavy;

    const std::string fetching =
        loaded_for(dir.path(), "fetch_divine_pride_item", R"({"itemId":501,"apiKey":"k"})");
    EXPECT_NE(fetching.find(kInvokeServicesModule), std::string::npos);
    EXPECT_NE(fetching.find("libcurl"), std::string::npos);
}

}  // namespace
}  // namespace tovik
