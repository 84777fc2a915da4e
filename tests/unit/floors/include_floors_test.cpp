// The folders of src/ stand on floors: a file includes from its own folder or from a floor below
// its own, never from one beside or above it, so that what many commands build on (the library, the
// output engine) does not pull in what builds on it (the generators, the shell, the program).
// Inside a folder no two files include each other, through any round of includes: a header and
// its body count as one file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tovik {
namespace {

namespace fs = std::filesystem;

// Bottom to top. A folder is named with its slash, a file by its path under src/; a file belongs
// to the longest name it starts with.
const std::vector<std::vector<std::string>> kFloors = {
    // The error type every floor returns; it includes only the standard library.
    {"lib/result.hpp"},
    // The core's one way to the OS: files and large buffers (their bodies are in platform/posix/).
    {"platform/files.hpp", "platform/memory.hpp"},
    {"lib/"},
    // The rules of the rows' cells as rAthena and the client read them, which the generators, the
    // output engine and the describing of items share.
    {"commands/cells/"},
    {"commands/records/", "commands/describe/", "commands/shell/", "commands/lookup/"},
    {"commands/grf/", "commands/output/", "commands/update/"},
    {"commands/sprites/", "commands/generate/"},
    {"commands/import/"},
    // The bodies of the system's faces, the services of the desktop and the window.
    {"platform/"},
    {"main/"},
};

// The includes that climb, as "from -> to": none.
const std::vector<std::string> kClimbing = {};

// The rounds of includes inside a folder that stand, each as its modules in order: the readers of
// an item script's statements, which read one another's parts, and the window's shell with its
// views. Named here so that a new round fails; the output engine has none.
const std::vector<std::vector<std::string>> kRounds = {
    {"commands/describe/conditions", "commands/describe/frame", "commands/describe/names",
     "commands/describe/readable", "commands/describe/script_text", "commands/describe/sentence_text"},
    {"platform/gtk/shell", "platform/gtk/shell_view"},
};

const fs::path kSrc = fs::path(TOVIK_SOURCE_DIR) / "src";
const std::set<std::string> kSourceKinds = {".cpp", ".hpp", ".inc", ".h", ".c", ".cc", ".hh"};

// The declared name a file of src/ belongs to, or "" when it is on no floor.
std::string unit_of(const std::string& file) {
    std::string unit;
    for (const auto& floor : kFloors)
        for (const std::string& name : floor)
            if (file.starts_with(name) && name.size() > unit.size()) unit = name;
    return unit;
}

int floor_of(const std::string& unit) {
    for (size_t floor = 0; floor < kFloors.size(); ++floor)
        if (std::ranges::find(kFloors[floor], unit) != kFloors[floor].end()) return static_cast<int>(floor);
    return -1;
}

struct Include {
    std::string name;
    bool angle = false;  // <name>: found on the include path only, never beside the file
    bool operator==(const Include&) const = default;
};

// The includes of a file's text, as written: src/ is on the include path, so an include in angle
// brackets can name a file of src/ as well as a quoted one can.
std::vector<Include> includes_of(const std::string& text) {
    static const std::regex include(R"re(^[ \t]*#[ \t]*include[ \t]*(?:"([^"]+)"|<([^>]+)>))re");
    std::vector<Include> found;
    std::istringstream lines(text);
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, match, include))
            found.push_back(match[1].matched ? Include{match[1], false} : Include{match[2], true});
    return found;
}

// An include as a path under src/: from src/ itself, else (quoted) beside the including file. A
// header the build writes (the version, the tables' constants) or of the system is no file of
// src/: "".
std::string resolve(const Include& include, const std::string& from) {
    if (fs::is_regular_file(kSrc / include.name))
        return fs::path(include.name).lexically_normal().generic_string();
    if (include.angle) return "";
    const fs::path beside = fs::path(from).parent_path() / include.name;
    if (fs::is_regular_file(kSrc / beside)) return beside.lexically_normal().generic_string();
    return "";
}

// A file and its header are one: "commands/output/kept_rows" for kept_rows.hpp and kept_rows.cpp.
std::string module_of(const std::string& file) {
    return (fs::path(file).parent_path() / fs::path(file).stem()).generic_string();
}

// The rounds of includes among modules, each as its modules in order; a module in no round is in
// none of them.
std::vector<std::vector<std::string>> rounds_of(const std::map<std::string, std::set<std::string>>& edges) {
    // Tarjan's strongly connected components.
    std::map<std::string, int> index, low;
    std::set<std::string> on_stack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> rounds;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& m) {
        index[m] = low[m] = next++;
        stack.push_back(m);
        on_stack.insert(m);
        if (auto out = edges.find(m); out != edges.end())
            for (const std::string& to : out->second) {
                if (!index.contains(to)) {
                    visit(to);
                    low[m] = std::min(low[m], low[to]);
                } else if (on_stack.contains(to)) {
                    low[m] = std::min(low[m], index[to]);
                }
            }
        if (low[m] != index[m]) return;
        std::vector<std::string> round;
        std::string top;
        do {
            top = stack.back();
            stack.pop_back();
            on_stack.erase(top);
            round.push_back(top);
        } while (top != m);
        if (round.size() > 1) {
            std::ranges::sort(round);
            rounds.push_back(round);
        }
    };
    for (const auto& [m, out] : edges)
        if (!index.contains(m)) visit(m);
    std::ranges::sort(rounds);
    return rounds;
}

std::string text_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file of src/ (by its path under src/) with the files of src/ it includes.
std::vector<std::pair<std::string, std::vector<std::string>>> include_graph() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kSrc))
        if (entry.is_regular_file() && kSourceKinds.contains(entry.path().extension().string()))
            files.push_back(entry.path());
    std::ranges::sort(files);
    std::vector<std::pair<std::string, std::vector<std::string>>> graph;
    for (const fs::path& file : files) {
        const std::string from = file.lexically_relative(kSrc).generic_string();
        std::vector<std::string> to;
        for (const Include& include : includes_of(text_of(file)))
            if (std::string path = resolve(include, from); !path.empty()) to.push_back(path);
        graph.emplace_back(from, to);
    }
    return graph;
}

TEST(IncludeFloors, EveryIncludeStaysInItsFolderOrGoesDownAFloor) {
    ASSERT_TRUE(fs::is_directory(kSrc)) << kSrc;
    std::set<std::string> unplaced;
    std::vector<std::string> climbing;
    for (const auto& [from, includes] : include_graph()) {
        const std::string from_unit = unit_of(from);
        if (from_unit.empty()) {
            unplaced.insert(from);
            continue;
        }
        for (const std::string& to : includes) {
            const std::string to_unit = unit_of(to);
            if (to_unit == from_unit || to_unit.empty()) continue;
            if (floor_of(to_unit) >= floor_of(from_unit)) climbing.push_back(from + " -> " + to);
        }
    }
    EXPECT_EQ(unplaced, std::set<std::string>{}) << "files on no floor";
    EXPECT_EQ(climbing, kClimbing);
}

TEST(IncludeFloors, NoTwoFilesOfAFolderIncludeEachOther) {
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [from, includes] : include_graph())
        for (const std::string& to : includes)
            if (fs::path(to).parent_path() == fs::path(from).parent_path() &&
                module_of(to) != module_of(from))
                edges[module_of(from)].insert(module_of(to));
    EXPECT_EQ(rounds_of(edges), kRounds);
}

TEST(IncludeFloors, TheRoundsOfIncludesAreFound) {
    using Edges = std::map<std::string, std::set<std::string>>;
    const std::pair<Edges, std::vector<std::vector<std::string>>> cases[] = {
        {{{"a", {"b"}}, {"b", {"c"}}}, {}},
        {{{"a", {"b"}}, {"b", {"a"}}}, {{"a", "b"}}},
        {{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}}, {{"a", "b", "c"}}},
        {{{"a", {"b"}}, {"b", {"a"}}, {"c", {"d"}}, {"d", {"c"}}}, {{"a", "b"}, {"c", "d"}}},
    };
    for (const auto& [edges, want] : cases) EXPECT_EQ(rounds_of(edges), want);
}

TEST(IncludeFloors, EveryDeclaredNameIsAFolderOrFileOfSrc) {
    for (const auto& floor : kFloors)
        for (const std::string& name : floor)
            EXPECT_TRUE(name.ends_with('/') ? fs::is_directory(kSrc / name)
                                            : fs::is_regular_file(kSrc / name))
                << name;
}

TEST(IncludeFloors, TheReaderSeesEachFormOfInclude) {
    const std::pair<std::string, std::vector<Include>> cases[] = {
        {"#include \"lib/text.hpp\"\n", {{"lib/text.hpp", false}}},
        {"#include <vector>\n#include \"a.hpp\"\n", {{"vector", true}, {"a.hpp", false}}},
        {"  #  include \"commands/grf/grf.hpp\" // why\n", {{"commands/grf/grf.hpp", false}}},
        {"#include <commands/generate/generators.hpp>\n", {{"commands/generate/generators.hpp", true}}},
        {"// #include \"lib/text.hpp\"\n", {}},
        {"int x;\n#include \"b.inc\"\n#include \"c.hpp\"", {{"b.inc", false}, {"c.hpp", false}}},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(includes_of(text), want) << text;
}

// An include in angle brackets names a file of src/ from src/ itself only; a quoted one also
// beside the including file.
TEST(IncludeFloors, AnIncludeIsReadAsTheCompilerFindsIt) {
    const std::pair<Include, std::string> cases[] = {
        {{"commands/generate/generators.hpp", true}, "commands/generate/generators.hpp"},
        {{"commands/generate/generators.hpp", false}, "commands/generate/generators.hpp"},
        {{"vector", true}, ""},
        {{"output_file_names.hpp", false}, ""},
        {{"journal.hpp", false}, "commands/output/journal.hpp"},
        {{"journal.hpp", true}, ""},
    };
    for (const auto& [include, want] : cases)
        EXPECT_EQ(resolve(include, "commands/output/kept_rows.cpp"), want) << include.name;
}

TEST(IncludeFloors, AFileBelongsToTheLongestNameItStartsWith) {
    const std::pair<std::string, std::string> cases[] = {
        {"lib/result.hpp", "lib/result.hpp"},
        {"lib/text.hpp", "lib/"},
        {"platform/files.hpp", "platform/files.hpp"},
        {"platform/posix/files.cpp", "platform/"},
        {"platform/gtk/shell.cpp", "platform/"},
        {"commands/output/journal.cpp", "commands/output/"},
        {"commands/cells/text_rules.hpp", "commands/cells/"},
        {"commands/elsewhere/x.cpp", ""},
    };
    for (const auto& [file, want] : cases) EXPECT_EQ(unit_of(file), want) << file;
}

}  // namespace
}  // namespace tovik
