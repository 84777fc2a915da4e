// Real readers for what the generators write: Lua 5.1 (the client's version) for Lua tables,
// yaml-cpp for YAML, and helpers to read and compare whole files.
#pragma once

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::test {

struct LuaRun {
    bool ok = false;
    std::string output;  // stdout and stderr
};

// Runs a Lua 5.1 chunk and returns what it printed.
LuaRun run_lua(const std::string& chunk);

// A Lua long-bracket string holding `text` as it is, for embedding fragments in a chunk.
std::string lua_long_string(std::string_view text);

// Loads an item-info fragment the way the client's table includes it ("tbl = {" fragment "}")
// and lists each entry, ordered by id, as "id|display|resource|slotCount|ClassNum|costume|line1/line2..."
// (the description lines joined with "/"; line feeds and carriage returns shown as \\n and \\r). Fails the
// test when Lua refuses the text.
std::vector<std::string> lua_item_info_entries(const std::string& fragment);

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, std::string_view bytes);

// Compares a whole output with tests/unit/generate/golden/<name>; TOVIK_UPDATE_GOLDEN=1 rewrites it.
void expect_golden(const std::string& name, const std::string& actual);

// A stand-in translator: every ";"-ended statement becomes the line "<statement>".
std::vector<std::string> fake_translate(std::string_view script);

}  // namespace tovik::test
