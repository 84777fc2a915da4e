/*
 * Puts generated text through an external reader and compares whole outputs byte for byte. The Lua
 * check wraps a fragment in a chunk, writes that to a temporary folder, runs it in a separate
 * `lua5.1` process and cuts the captured output into one string a line. The golden check goes
 * through the same binary read and write helpers, so line endings reach the comparison unchanged.
 */
#include "support/readers.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lib/text.hpp"
#include "support/test_support.hpp"

namespace tovik::test {

LuaRun run_lua(const std::string& chunk) {
    TempDir dir;
    const auto script = dir.path() / "chunk.lua";
    write_file(script, chunk);
    const std::string command = "lua5.1 '" + script.string() + "' 2>&1";
    LuaRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    // Without a process the result keeps `ok` false and no output.
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    // pclose waits for Lua to exit, and `dir` lives until the return, so the script file is there
    // for the whole run.
    run.ok = ::pclose(pipe) == 0;
    return run;
}

// The bracket level grows until its closing form is not in the text: "a]]b" contains "]]" but not
// "]=]", so it is wrapped in [=[ and ]=].
std::string lua_long_string(std::string_view text) {
    std::string level;
    while (text.find("]" + level + "]") != std::string_view::npos) level += '=';
    // A long string drops a first line feed: put one there so the text keeps its own.
    return "[" + level + "[\n" + std::string(text) + "]" + level + "]";
}

std::vector<std::string> lua_item_info_entries(const std::string& fragment) {
    // The assert around loadstring turns a syntax error into a failed run. `pairs` has no fixed
    // order, hence the sort, and escaped line feeds keep each entry on one output line.
    const std::string chunk =
        "local tbl = assert(loadstring('return {' .. " + lua_long_string(fragment) +
        " .. '}'))()\n"
        "local ids = {}\n"
        "for id in pairs(tbl) do ids[#ids + 1] = id end\n"
        "table.sort(ids)\n"
        "local function shown(s) return (s:gsub('\\n', '\\\\n'):gsub('\\r', '\\\\r')) end\n"
        "for _, id in ipairs(ids) do\n"
        "  local e = tbl[id]\n"
        "  io.write(id, '|', shown(e.identifiedDisplayName), '|', shown(e.identifiedResourceName), '|',\n"
        "    e.slotCount, '|', e.ClassNum, '|', tostring(e.costume), '|',\n"
        "    shown(table.concat(e.identifiedDescriptionName, '/')), '\\n')\n"
        "  assert(#e.unidentifiedDescriptionName == 1)\n"
        "end\n";
    LuaRun run = run_lua(chunk);
    EXPECT_TRUE(run.ok) << run.output;
    std::vector<std::string> entries;
    size_t start = 0;
    while (start < run.output.size()) {
        size_t end = run.output.find('\n', start);
        entries.push_back(run.output.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return entries;
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void expect_golden(const std::string& name, const std::string& actual) {
    const std::filesystem::path file = std::filesystem::path(TOVIK_GENERATE_GOLDEN_DIR) / name;
    const char* update = std::getenv("TOVIK_UPDATE_GOLDEN");
    // Update mode writes and returns without comparing, so such a run says nothing about the
    // output.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(file.parent_path());
        write_file(file, actual);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(file))
        << "missing golden file " << file << " (run with TOVIK_UPDATE_GOLDEN=1)";
    EXPECT_EQ(read_file(file), actual) << "golden file " << name;
}

// Blank pieces are dropped and a last piece needs no ";": "a; ;b" gives "<a>" and "<b>".
std::vector<std::string> fake_translate(std::string_view script) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find(';', start);
        std::string_view piece = trim_white_space(script.substr(start, end - start));
        if (!piece.empty()) lines.push_back("<" + std::string(piece) + ">");
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace tovik::test
