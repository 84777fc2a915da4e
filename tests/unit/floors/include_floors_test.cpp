// The folders of src/ stand on floors: a file includes from its own folder or from a floor below
// its own, never from one beside or above it, so that what many commands build on (the library, the
// output engine) does not pull in what builds on it (the generators, the shell, the program).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

const fs::path kSrc = fs::path(TOVIK_SOURCE_DIR) / "src";
const std::set<std::string> kSourceKinds = {".cpp", ".hpp", ".inc"};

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

// The quoted includes of a file's text, as written.
std::vector<std::string> quoted_includes(const std::string& text) {
    static const std::regex include(R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re");
    std::vector<std::string> names;
    std::istringstream lines(text);
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, match, include)) names.push_back(match[1]);
    return names;
}

// An include as a path under src/: from src/ itself, else beside the including file. A header
// the build writes (the version, the tables' constants) is no file of src/: "".
std::string resolve(const std::string& name, const std::string& from) {
    if (fs::is_regular_file(kSrc / name)) return fs::path(name).lexically_normal().generic_string();
    const fs::path beside = fs::path(from).parent_path() / name;
    if (fs::is_regular_file(kSrc / beside)) return beside.lexically_normal().generic_string();
    return "";
}

std::string text_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(IncludeFloors, EveryIncludeStaysInItsFolderOrGoesDownAFloor) {
    ASSERT_TRUE(fs::is_directory(kSrc)) << kSrc;
    std::set<std::string> unplaced;
    std::vector<std::string> climbing;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kSrc))
        if (entry.is_regular_file() && kSourceKinds.contains(entry.path().extension().string()))
            files.push_back(entry.path());
    std::ranges::sort(files);
    for (const fs::path& file : files) {
        const std::string from = file.lexically_relative(kSrc).generic_string();
        const std::string from_unit = unit_of(from);
        if (from_unit.empty()) {
            unplaced.insert(from);
            continue;
        }
        for (const std::string& name : quoted_includes(text_of(file))) {
            const std::string to = resolve(name, from);
            if (to.empty()) continue;
            const std::string to_unit = unit_of(to);
            if (to_unit == from_unit || to_unit.empty()) continue;
            if (floor_of(to_unit) >= floor_of(from_unit)) climbing.push_back(from + " -> " + to);
        }
    }
    EXPECT_EQ(unplaced, std::set<std::string>{}) << "files on no floor";
    EXPECT_EQ(climbing, kClimbing);
}

TEST(IncludeFloors, EveryDeclaredNameIsAFolderOrFileOfSrc) {
    for (const auto& floor : kFloors)
        for (const std::string& name : floor)
            EXPECT_TRUE(name.ends_with('/') ? fs::is_directory(kSrc / name)
                                            : fs::is_regular_file(kSrc / name))
                << name;
}

TEST(IncludeFloors, TheReaderSeesEachFormOfInclude) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"#include \"lib/text.hpp\"\n", {"lib/text.hpp"}},
        {"#include <vector>\n#include \"a.hpp\"\n", {"a.hpp"}},
        {"  #  include \"commands/grf/grf.hpp\" // why\n", {"commands/grf/grf.hpp"}},
        {"// #include \"lib/text.hpp\"\n", {}},
        {"int x;\n#include \"b.inc\"\n#include \"c.hpp\"", {"b.inc", "c.hpp"}},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(quoted_includes(text), want) << text;
}

TEST(IncludeFloors, AFileBelongsToTheLongestNameItStartsWith) {
    const std::pair<std::string, std::string> cases[] = {
        {"lib/result.hpp", "lib/result.hpp"},
        {"lib/text.hpp", "lib/"},
        {"platform/files.hpp", "platform/files.hpp"},
        {"platform/posix/files.cpp", "platform/"},
        {"platform/gtk/shell.cpp", "platform/"},
        {"commands/output/journal.cpp", "commands/output/"},
        {"commands/elsewhere/x.cpp", ""},
    };
    for (const auto& [file, want] : cases) EXPECT_EQ(unit_of(file), want) << file;
}

}  // namespace
}  // namespace tovik
