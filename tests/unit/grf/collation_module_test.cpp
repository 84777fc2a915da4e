// The runner's collation module, checked before it is loaded: a listing's first rows with the
// module missing, empty, cut short, not a module or a folder are refused in words that name the
// module and the reason, never ended by a signal inside the loader.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "grf_fixture.hpp"
#include "main/invoke_collation.hpp"
#include "support/run_invoke.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

enum class Damage { None, Missing, Empty, Cut, NotAModule, Folder };

struct ModuleCase {
    const char* name;
    Damage damage;
    std::string reason;  // after "the collation module tovik-invoke-collation.so "
};

class CollationModule : public testing::TestWithParam<ModuleCase> {};

TEST_P(CollationModule, IsCheckedBeforeItIsLoaded) {
    const fs::path built = fs::path(TOVIK_BINARY_DIR) / kInvokeCollationModule;
    if (!fs::exists(built)) GTEST_SKIP() << "the runner's modules are not built";
    test::TempDir dir;
    // The runner finds its modules beside its own file: a second name of it in a folder of the
    // test's own, with the module as the case leaves it.
    const fs::path runner = dir.path() / "tovik-invoke";
    std::error_code linked;
    fs::create_hard_link(TOVIK_BINARY_DIR "/tovik-invoke", runner, linked);
    if (linked) fs::copy_file(TOVIK_BINARY_DIR "/tovik-invoke", runner);
    const fs::path module = dir.path() / kInvokeCollationModule;
    const std::string bytes = test::read_file(built);
    switch (GetParam().damage) {
        case Damage::None:
            test::write_file(module, bytes);
            break;
        case Damage::Missing:
            break;
        case Damage::Empty:
            test::write_file(module, "");
            break;
        case Damage::Cut:
            test::write_file(module, bytes.substr(0, 4000));
            break;
        case Damage::NotAModule:
            test::write_file(module, "#!/bin/sh\necho not a module\n");
            break;
        case Damage::Folder:
            fs::create_directory(module);
            break;
    }
    test::GrfFixture archive;
    archive.entries = {{"b\\z.txt", "z"}, {"a\\y.txt", "y"}};
    test::write_file(dir.path() / "two.grf", archive.build());
    const json args = {{"grfPath", (dir.path() / "two.grf").string()}, {"firstRows", 2}, {"locale", "en-US"}};

    test::InvokeRun listed =
        test::run_invoke_limited(dir.path(), "true", "grf_list_all_files", args.dump(), {}, {}, runner);
    if (GetParam().damage == Damage::None) {
        ASSERT_EQ(listed.exit_code, 0) << listed.err;
        EXPECT_EQ(json::parse(listed.out)["paths"], json({"a\\y.txt", "b\\z.txt"}));
        return;
    }
    EXPECT_EQ(listed.exit_code, 1);
    EXPECT_EQ(listed.out, "");
    const std::string said =
        "The listing's order cannot be set up: the collation module tovik-invoke-collation.so ";
    if (GetParam().damage != Damage::Cut) {
        EXPECT_EQ(listed.err, said + GetParam().reason + "\n");
        return;
    }
    // How many bytes the loaded parts need is the build's own; more than the cut, at most the whole.
    const std::string head = said + "is cut short (it has 4000 bytes of the ";
    ASSERT_EQ(listed.err.substr(0, head.size()), head) << listed.err;
    const std::string tail = " it needs)\n";
    ASSERT_GT(listed.err.size(), head.size() + tail.size());
    EXPECT_EQ(listed.err.substr(listed.err.size() - tail.size()), tail);
    const std::size_t needed =
        std::stoul(listed.err.substr(head.size(), listed.err.size() - head.size() - tail.size()));
    EXPECT_GT(needed, 4000u);
    EXPECT_LE(needed, bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollationModule,
    testing::Values(ModuleCase{"Whole", Damage::None, ""},
                    ModuleCase{"Missing", Damage::Missing, "is missing"},
                    ModuleCase{"Empty", Damage::Empty, "is empty"}, ModuleCase{"CutShort", Damage::Cut, ""},
                    ModuleCase{"NotAModule", Damage::NotAModule, "is not a loadable module"},
                    ModuleCase{"AFolder", Damage::Folder, "is not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik
