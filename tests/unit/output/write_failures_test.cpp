// A Generate that cannot write, through the runner: on a read-only disk, in a folder of another
// user and on a full disk, the refusal names the folder or file as the user knows it, says why in
// plain words and that nothing was changed, and the folder is byte for byte as it was.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

#include "commands/output/file_failures.hpp"
#include "platform/files.hpp"
#include "support/run_invoke.hpp"
#include "support/run_support.hpp"

namespace tovik::output {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Mounts of the test's own, made in a mount namespace of the test process: whatever becomes of
// the test they end with its process, and each is undone when the test ends.
class OwnMounts {
   public:
    // False where mounts cannot be made (not root, or no right to a namespace).
    static bool available() {
        static const bool entered =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return entered;
    }
    OwnMounts() = default;
    OwnMounts(const OwnMounts&) = delete;
    OwnMounts& operator=(const OwnMounts&) = delete;
    ~OwnMounts() {
        for (auto at = made_.rbegin(); at != made_.rend(); ++at) ::umount2(at->c_str(), MNT_DETACH);
    }
    bool small_disk(const fs::path& at, std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes);
        return made(at, ::mount("tovik-test", at.c_str(), "tmpfs", 0, options.c_str()));
    }
    bool read_only(const fs::path& at) {
        if (!made(at, ::mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr))) return false;
        return ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

   private:
    bool made(const fs::path& at, int result) {
        if (result != 0) return false;
        made_.push_back(at);
        return true;
    }
    std::vector<fs::path> made_;
};

// The namespace is entered before any test runs: a thread the process keeps between calls stays in
// the namespace it started in, and would write past the mounts made after it.
class OwnNamespace : public testing::Environment {
   public:
    void SetUp() override { (void)OwnMounts::available(); }
};
const testing::Environment* const kOwnNamespace = testing::AddGlobalTestEnvironment(new OwnNamespace);

// Every name below `folder`, with its bytes ("/" for a folder).
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found[fs::relative(entry.path(), folder).string()] =
            entry.is_directory() ? "/" : test::read_file(entry.path());
    return found;
}

json npcs(std::initializer_list<const char*> names) {
    json rows = json::array();
    for (const char* name : names) rows.push_back({{"sprite_name", name}, {"npc_name", name}, {"npc_id", 0}});
    return {{"params", {{"npc_id_start", 10000}, {"npcs", rows}, {"append", true}, {"list", "town"}}}};
}

enum class Blocked { ReadOnlyDisk, OtherUser, FullDisk };

struct BlockedCase {
    const char* name;
    Blocked blocked;
    std::string refusal;
};

class BlockedGenerate : public testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedGenerate, SaysWhereAndWhyAndChangesNothing) {
    if (!fs::exists(TOVIK_BINARY_DIR "/tovik-invoke")) GTEST_SKIP() << "tovik-invoke not built";
    const Blocked blocked = GetParam().blocked;
    std::string launcher;
    if (blocked == Blocked::OtherUser) {
        launcher = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        if (::geteuid() != 0 || std::system((launcher + " true").c_str()) != 0)
            GTEST_SKIP() << "cannot run as another user here";
    } else if (!OwnMounts::available()) {
        GTEST_SKIP() << "cannot make mounts here";
    }
    test::GeneratorRun run;
    OwnMounts mounts;
    fs::create_directories(run.out(""));
    if (blocked == Blocked::FullDisk) {
        ASSERT_TRUE(mounts.small_disk(run.out(""), 256 * 1024));
    }
    ASSERT_TRUE(run.run("generate_npc", npcs({"a"})["params"]).ok);
    const std::map<std::string, std::string> before = snapshot(run.out("npc"));
    if (blocked == Blocked::ReadOnlyDisk) {
        ASSERT_TRUE(mounts.read_only(run.out("")));
    }
    if (blocked == Blocked::FullDisk) {
        // Filled to the last byte beside the kind folder.
        auto filler = files::open(run.out("") / "filler", {.access = files::Access::Write, .create = true});
        ASSERT_TRUE(filler);
        const std::string block(4096, 'x');
        while (files::write_all(*filler, block)) {
        }
    }

    test::InvokeRun refused = test::run_invoke_limited(run.dir.path(), "true", "generate_npc",
                                                       npcs({"a", "b"}).dump(), {}, launcher);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, GetParam().refusal + "\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(snapshot(run.out("npc")), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedGenerate,
    testing::Values(
        BlockedCase{"ReadOnlyDisk", Blocked::ReadOnlyDisk,
                    "generated/npc cannot be written to: the disk it is on is mounted read-only. Nothing "
                    "was changed."},
        BlockedCase{"OtherUser", Blocked::OtherUser,
                    "generated/npc cannot be written to: this user has no permission to write there. "
                    "Nothing was changed."},
        BlockedCase{"FullDisk", Blocked::FullDisk,
                    "generated/npc/npcidentity.lub cannot be written to: the disk is full. Nothing was "
                    "changed."}),
    [](const auto& info) { return std::string(info.param.name); });

// The name a failure is said by, and why in words.
TEST(FileFailures, AreSaidAsTheUserKnowsTheFile) {
    const fs::path resources = "/home/u/tovik";
    struct Case {
        fs::path file;
        std::string shown;
    };
    const Case cases[] = {
        {resources / "generated" / "etc" / ".tovik-generate.lock", "generated/etc"},
        {resources / "generated" / "etc" / ".tovik-stage-a1b2c3" / "2", "generated/etc"},
        {resources / "generated" / "garment" / "spriterobename.lua", "generated/garment/spriterobename.lua"},
        {resources / "generated", "generated"},
        {resources / ".hidden", "/home/u/tovik"},
        {"/elsewhere/robe.spr", "/elsewhere/robe.spr"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_name(c.file, resources), c.shown) << c.file;

    EXPECT_EQ(said_plainly(read_failed(resources / "generated" / "npc" / "npc.hpp", EACCES), resources).text,
              "generated/npc/npc.hpp cannot be read: this user has no permission to read it. Nothing was "
              "changed.");
    EXPECT_EQ(said_plainly(write_failed(resources / "generated" / "npc", ENODEV), resources).text,
              "generated/npc cannot be written to: the system reports No such device (os error 19). Nothing "
              "was changed.");
    // An error without a failure is left as it is.
    EXPECT_EQ(said_plainly(make_error("as it is"), resources).text, "as it is");
}

}  // namespace
}  // namespace tovik::output
