// A generator run killed at any rename or sync of its commit: after the next run the folder
// holds what it would hold had the killed run done all of its work or none, and nothing it staged.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "commands/output/journal.hpp"
#include "commands/output/output_run.hpp"
#include "lib/text.hpp"
#include "support/run_invoke.hpp"
#include "support/run_support.hpp"

namespace tovik::output {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Every file and folder below `folder` but the lock file; folders end in "/".
using Tree = std::map<std::string, std::string>;

Tree snapshot(const fs::path& folder) {
    Tree tree;
    if (!fs::exists(folder)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(entry.path(), folder).string();
        if (name == ".tovik-generate.lock") continue;
        if (entry.is_directory())
            tree[name + "/"] = "";
        else
            tree[name] = test::read_file(entry.path());
    }
    return tree;
}

void restore(const fs::path& folder, const Tree& tree) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, text] : tree) {
        if (name.back() == '/')
            fs::create_directories(folder / name);
        else
            test::write_file(folder / name, text);
    }
}

// The calls a kill is pinned to, one at a time (strace counts each call apart).
constexpr const char* kPinned[] = {"rename", "fsync", "fdatasync"};

struct Kill {
    const char* call;
    int at;                              // the call's `at`th use
    const char* how = "signal=KILL";     // or the error the call fails with
    bool onwards = false;                // every use from the `at`th on
    const char* also_failing = nullptr;  // a call that fails with EIO at every use
};

// How many times a run made each call it was traced for.
using Calls = std::map<std::string, int>;

// The runner once, killed at a call when given, else with the pinned calls counted into `calls`
// when given. The exit code; -1 when killed.
int run_generator(const fs::path& dir, const std::string& command, const json& params,
                  std::optional<Kill> kill = std::nullopt, Calls* calls = nullptr) {
    test::write_file(dir / "args.json", json{{"params", params}}.dump());
    const fs::path trace = dir / "trace.txt";
    std::string line = "PATH=" + test::shell_quoted(dir.string()) + ":\"$PATH\" ";
    if (kill) {
        const std::string also = kill->also_failing ? kill->also_failing : "";
        line += "strace -f -qq -o /dev/null -e trace=" + std::string(kill->call) +
                (also.empty() ? "" : "," + also) + " -e inject=" + kill->call + ":" + kill->how +
                ":when=" + std::to_string(kill->at) + (kill->onwards ? "+" : "") +
                (also.empty() ? "" : " -e inject=" + also + ":error=EIO") + " ";
    } else if (calls)
        line +=
            "strace -f -qq -o " + test::shell_quoted(trace.string()) + " -e trace=rename,fsync,fdatasync ";
    line += test::shell_quoted(TOVIK_BINARY_DIR "/tovik-invoke") + " --resource-dir " +
            test::shell_quoted(dir.string()) + " " + command + " @" +
            test::shell_quoted((dir / "args.json").string()) + " >/dev/null 2>&1";
    int status = std::system(line.c_str());
    if (calls && !kill) {
        calls->clear();
        std::istringstream lines(test::read_file(trace));
        // "PID  call(arguments) = result"
        for (std::string traced; std::getline(lines, traced);) {
            size_t name = traced.find_first_not_of(' ', traced.find(' '));
            size_t open = traced.find('(');
            if (name < open && open != std::string::npos) ++(*calls)[traced.substr(name, open - name)];
        }
        fs::remove(trace);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) < 128) return WEXITSTATUS(status);
    return -1;
}

// The uses of a call a run is killed at: the first two, the middle one and the last. Those
// between leave the same kind of state as their neighbours (some files replaced, some not). The
// data syncs come before the commit, each of a staged file and the last of the journal: a kill
// at any but the last leaves a staging folder and no journal, so the first and the last serve.
std::vector<int> kill_points(const std::string& call, int uses) {
    std::vector<int> points;
    for (int at :
         call == "fdatasync" ? std::vector<int>{1, uses} : std::vector<int>{1, 2, (uses + 1) / 2, uses})
        if (at >= 1 && at <= uses && std::find(points.begin(), points.end(), at) == points.end())
            points.push_back(at);
    std::sort(points.begin(), points.end());
    return points;
}

struct KillCase {
    const char* name;
    const char* command;
    std::string kind;
    std::function<json(int)> params;  // the run's rows, different for each number
    bool robe_templates = false;
};

// A resource directory for the runner, with a file manager that does nothing.
class KillTest : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(TOVIK_BINARY_DIR "/tovik-invoke")) GTEST_SKIP() << "tovik-invoke not built";
        if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
        test::write_file(dir.path() / "xdg-open", "#!/bin/sh\nexit 0\n");
        fs::permissions(dir.path() / "xdg-open", fs::perms::owner_all);
    }
    test::TempDir dir;
};

class KilledRun : public KillTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledRun, LeavesTheOldSetOrTheNew) {
    const KillCase& c = GetParam();
    if (c.robe_templates)
        for (const char* file : {"robe/group1/a.act", "robe/group1/b.spr", "robe/group2/c.txt"}) {
            const fs::path path = dir.path() / "sprite_template" / "data" / "sprite" / file;
            fs::create_directories(path.parent_path());
            test::write_file(path, file);
        }
    const fs::path out = c.kind.empty() ? dir.path() / "generated" : dir.path() / "generated" / c.kind;
    const json first = c.params(1), killed = c.params(2), next = c.params(3);

    ASSERT_EQ(run_generator(dir.path(), c.command, first), 0);
    const Tree old_set = snapshot(out);
    Calls calls;
    ASSERT_EQ(run_generator(dir.path(), c.command, killed, std::nullopt, &calls), 0);
    const Tree new_set = snapshot(out);
    ASSERT_NE(old_set, new_set);
    ASSERT_EQ(run_generator(dir.path(), c.command, next), 0);
    const Tree after_new = snapshot(out);
    restore(out, old_set);
    ASSERT_EQ(run_generator(dir.path(), c.command, next), 0);
    const Tree after_old = snapshot(out);

    // Each file the run changes is synced when staged and renamed by the commit, after the
    // journal, which is synced and renamed into place first.
    const auto written = std::count_if(new_set.begin(), new_set.end(), [&](const auto& entry) {
        auto was = old_set.find(entry.first);
        return entry.first.back() != '/' && (was == old_set.end() || was->second != entry.second);
    });
    EXPECT_GE(calls["rename"], written + 1);
    EXPECT_GE(calls["fdatasync"], written + 1);
    for (const char* call : kPinned)
        for (int at : kill_points(call, calls[call])) {
            restore(out, old_set);
            ASSERT_EQ(run_generator(dir.path(), c.command, killed, Kill{call, at}), -1) << call << " " << at;
            ASSERT_EQ(run_generator(dir.path(), c.command, next), 0)
                << "after the kill at " << call << " " << at;
            const Tree after = snapshot(out);
            EXPECT_TRUE(after == after_old || after == after_new)
                << "after the kill at " << call << " " << at;
        }
    // A rename that fails part way through the commit: the run puts back what it replaced.
    for (int at : kill_points("rename", calls["rename"])) {
        restore(out, old_set);
        EXPECT_EQ(run_generator(dir.path(), c.command, killed, Kill{"rename", at, "error=EIO"}), 1)
            << "rename " << at;
        EXPECT_EQ(snapshot(out), old_set) << "rename " << at;
    }
}

json rows(int count, const std::function<json(int)>& row) {
    json list = json::array();
    for (int n = 0; n < count; ++n) list.push_back(row(n));
    return list;
}

json headgear(int run) {
    return {{"view_id_start", 100 * run},
            {"item_id_start", 30000 + 100 * run},
            {"costume", false},
            {"append", true},
            {"items", rows(2, [&](int n) {
                 return json{{"sprite_name", "hat" + std::to_string(run) + std::to_string(n)},
                             {"display_name", "Hat"},
                             {"position", "U"},
                             {"slot", "0"},
                             {"defense", "1"},
                             {"weight", "1"},
                             {"armor_level", "1"},
                             {"refineable", "1"}};
             })}};
}

json garments(int run) {
    return {{"item_id_start", 20000 + 100 * run},
            {"spriterobe_id_start", 10 * run},
            {"costume", false},
            {"append", true},
            {"garments", rows(2, [&](int n) {
                 json row = test::plain_garment_row();
                 row["sprite_name"] = "wing" + std::to_string(run) + std::to_string(n);
                 row["spr_data"] = "U1AAAQAA";
                 return row;
             })}};
}

json npcs(int run) {
    return {{"npc_id_start", 10000 + 100 * run},
            {"append", true},
            {"npcs", rows(2, [&](int n) {
                 return json{{"sprite_name", "n" + std::to_string(run) + std::to_string(n)},
                             {"npc_name", "N"},
                             {"npc_id", 0}};
             })}};
}

json mobs(int run) {
    return {{"mob_id_start", 4000 + 100 * run},
            {"append", true},
            {"mobs", rows(2, [&](int n) {
                 return test::plain_mob_row("m" + std::to_string(run) + std::to_string(n));
             })}};
}

json etc_items(int run) {
    return {{"item_id_start", 7000 + 100 * run},
            {"append", true},
            {"etc_items", rows(2, [&](int n) {
                 return json{{"sprite_name", "gem" + std::to_string(run) + std::to_string(n)},
                             {"display_name", "Gem"},
                             {"buy", "10"},
                             {"sell", "5"},
                             {"weight", "1"}};
             })}};
}

json weapons(int run) {
    return {{"item_id_start", 1100 + 100 * run},
            {"weapon_id_start", 2000 + 100 * run},
            {"append", true},
            {"weapons", rows(2, [&](int n) {
                 json row = test::plain_weapon_row();
                 row["sprite_name"] = "blade" + std::to_string(run) + std::to_string(n);
                 return row;
             })}};
}

json packages(int run) {
    return {{"append", true}, {"entries", rows(2, [&](int n) {
                                   return json{
                                       {"item_id", 30000 + 100 * run + n},
                                       {"aegis_name", "Box" + std::to_string(run) + std::to_string(n)},
                                       {"groups", json::array()}};
                               })}};
}

json shops(int run) {
    return {{"list", "shops"}, {"shops", rows(2, [&](int n) {
                                    return json{
                                        {"shop_name", "Shop" + std::to_string(run) + std::to_string(n)},
                                        {"map", "prontera"},
                                        {"x", 150},
                                        {"y", 180},
                                        {"direction", 4},
                                        {"sprite_id", 83},
                                        {"items",
                                         {{{"item_id", 501},
                                           {"aegis_name", "Red_Potion"},
                                           {"display_name", "Red Potion"},
                                           {"price", 50 + run}}}}};
                                })}};
}

// Reading the last ids or clearing after a killed run first undoes it, so no file keeps half of
// the run's rows.
TEST_F(KillTest, ReadingOrClearingAfterAKilledRunSeesTheOldSet) {
    const fs::path out = dir.path() / "generated" / "headgear";
    ASSERT_EQ(run_generator(dir.path(), "generate_all", headgear(1)), 0);
    ASSERT_EQ(run_generator(dir.path(), "generate_all", headgear(2), Kill{"rename", 3}), -1);
    ASSERT_TRUE(fs::exists(out / ".tovik-generate.journal"));
    // Nor do the ids of its rows count.
    test::InvokeRun ids = test::run_invoke_limited(dir.path(), "true", "read_last_ids", "{}");
    EXPECT_EQ(ids.out, "{\"last_view_id\":101,\"last_item_id\":30101}\n") << ids.err;
    ASSERT_FALSE(fs::exists(out / ".tovik-generate.journal"));
    ASSERT_TRUE(run_generator(dir.path(), "generate_all", headgear(2), Kill{"rename", 3}) == -1);
    ASSERT_EQ(run_generator(dir.path(), "clear_generated_files", json::object()), 0);
    Tree expected;
    for (const char* name : {"accessoryid.txt", "accname.txt", "itemInfo.lua", "item_db_equip.yml"})
        expected[name] = "";
    // The record of the rows stays: its rows no longer match the emptied files.
    Tree cleared = snapshot(out);
    EXPECT_EQ(cleared.erase(".tovik-rows"), 1u);
    EXPECT_EQ(cleared, expected);
}

// A run killed while it undoes the half commit of a killed run: the run after it finishes the
// undo, so the folder holds the old set with the rows of the runs that were not killed, and the
// rows of the killed one only when its own commit had been done.
TEST_F(KillTest, AKilledUndoIsFinishedByTheNextRun) {
    const fs::path out = dir.path() / "generated" / "headgear";
    auto run = [&](int rows, std::optional<Kill> kill = std::nullopt) {
        return run_generator(dir.path(), "generate_all", headgear(rows), kill);
    };
    ASSERT_EQ(run(1), 0);
    const Tree old_set = snapshot(out);
    ASSERT_EQ(run(4), 0);
    const Tree without_undoing_run = snapshot(out);
    restore(out, old_set);
    ASSERT_EQ(run(3), 0);
    ASSERT_EQ(run(4), 0);
    const Tree with_undoing_run = snapshot(out);
    // The undo renames the two replaced files' kept copies back (the other two are still the old
    // files and stay), syncs the folder and removes the journal; the kills after those fall in the
    // run's own commit, which the generators' kill test covers.
    for (Kill kill : {Kill{"renameat", 1}, Kill{"renameat", 2}, Kill{"fsync", 1}, Kill{"unlink", 1}}) {
        restore(out, old_set);
        // Two of the four files replaced.
        ASSERT_EQ(run(2, Kill{"rename", 4}), -1);
        ASSERT_EQ(run(3, kill), -1) << kill.call << " " << kill.at;
        ASSERT_EQ(run(4), 0);
        const Tree after = snapshot(out);
        EXPECT_TRUE(after == without_undoing_run || after == with_undoing_run)
            << "after the undo killed at " << kill.call << " " << kill.at;
    }
}

// A commit whose renames fail from the second file on, and whose undo fails too: the journal and
// the old copies it names stay, so the next run puts the old set back and adds its rows once.
TEST_F(KillTest, AFailedUndoKeepsTheOldCopiesForTheNextRun) {
    const fs::path out = dir.path() / "generated" / "headgear";
    ASSERT_EQ(run_generator(dir.path(), "generate_all", headgear(1)), 0);
    const Tree old_set = snapshot(out);
    ASSERT_EQ(run_generator(dir.path(), "generate_all", headgear(3)), 0);
    const Tree expected = snapshot(out);
    restore(out, old_set);
    // The journal's rename, the first file's, then every rename fails with an I/O error.
    ASSERT_EQ(run_generator(dir.path(), "generate_all", headgear(2),
                            Kill{"rename", 3, "error=EIO", true, "renameat"}),
              1);
    ASSERT_TRUE(fs::exists(out / ".tovik-generate.journal"));
    ASSERT_EQ(run_generator(dir.path(), "generate_all", headgear(3)), 0);
    EXPECT_EQ(snapshot(out), expected);
}

// The folder of a run cut short reaches the next run as it was, or copied whole (a backup put
// back, a move between disks): every file then has another inode, and the copy keeps the sizes
// and times (whole seconds only, in tar's own format). A file the user edits by hand after the
// kill is kept as it is; the undo puts the others back and names exactly what it kept and what
// it put back; the run after it goes on from there.
TEST_F(KillTest, AnUndoOfACopiedOrEditedFolderSaysWhatItKeptAndPutBack) {
    if (std::system("tar --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "tar is not installed";
    const fs::path out = dir.path() / "generated" / "headgear";
    ASSERT_EQ(run_generator(dir.path(), "generate_all", headgear(1)), 0);
    const Tree old_set = snapshot(out);
    struct Copy {
        const char* name;
        const char* command;  // "{}" the folder, "{}" its copy; empty: not copied
    };
    const Copy copies[] = {
        {"as it was", ""},
        {"cp -a", "cp -a {}/. {}"},
        {"cp keeping times only", "cp -R --preserve=timestamps {}/. {}"},
        {"tar", "tar --format=gnu -C {} -cf - . | tar -C {} -xf -"},
    };
    // Killed at the third rename, the run has replaced one file; at the fifth, three.
    for (int kill_at : {3, 5})
        for (const Copy& copy : copies)
            for (bool edit : {false, true}) {
                SCOPED_TRACE(std::string(copy.name) + ", killed at rename " + std::to_string(kill_at) +
                             (edit ? ", edited" : ""));
                restore(out, old_set);
                ASSERT_EQ(run_generator(dir.path(), "generate_all", headgear(2), Kill{"rename", kill_at}),
                          -1);
                if (*copy.command) {
                    const fs::path copied = dir.path() / "copied";
                    fs::create_directories(copied);
                    const std::string line = fill_text(copy.command, {test::shell_quoted(out.string()),
                                                                      test::shell_quoted(copied.string())});
                    ASSERT_EQ(std::system(line.c_str()), 0) << line;
                    fs::remove_all(out);
                    fs::rename(copied, out);
                }
                std::vector<std::string> replaced;
                for (const auto& [name, text] : snapshot(out))
                    if (name.find('/') == std::string::npos && name[0] != '.' && old_set.at(name) != text)
                        replaced.push_back(name);
                ASSERT_EQ(replaced.size(), kill_at == 3 ? 1u : 3u) << ::testing::PrintToString(replaced);
                Tree expected = old_set;
                std::string message;
                if (edit) {
                    const std::string edited = replaced.front();
                    expected[edited] = test::read_file(out / edited) + "# mine\n";
                    test::write_file(out / edited, expected[edited]);
                    std::string others;
                    for (size_t i = 1; i < replaced.size(); ++i)
                        others += (others.empty() ? "" : ", ") + (out / replaced[i]).string();
                    message =
                        (out / edited).string() +
                        ": changed since an earlier run on this folder was cut short, so it was kept as "
                        "it is" +
                        (others.empty() ? "; no other file of that run needed putting back"
                                        : "; " + others + " were put back as before that run") +
                        "; run again to go on";
                }
                Result<void> finished = finish_earlier_run(out);
                EXPECT_EQ(finished ? std::string() : finished.error(), message);
                EXPECT_EQ(snapshot(out), expected);
                if (!edit) continue;
                EXPECT_EQ(run_generator(dir.path(), "generate_all", headgear(3)), 0);
                EXPECT_EQ(test::read_file(out / replaced.front()).rfind(expected[replaced.front()], 0), 0u);
            }
}

INSTANTIATE_TEST_SUITE_P(Generators, KilledRun,
                         ::testing::Values(KillCase{"headgear", "generate_all", "headgear", headgear},
                                           KillCase{"garment", "generate_garments", "garment", garments,
                                                    true},
                                           KillCase{"npc", "generate_npc", "npc", npcs},
                                           KillCase{"mob", "generate_mob", "mob", mobs},
                                           KillCase{"etc", "generate_etc", "etc", etc_items},
                                           KillCase{"weapon", "generate_weapons", "weapon", weapons},
                                           KillCase{"package", "generate_package", "package", packages},
                                           KillCase{"shop", "generate_shop_npc", "", shops}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::output
