// Runs the translator over every corpus item script and a few hostile texts; built with sanitizers,
// so a memory or undefined-behaviour fault ends the run with a report.
#include <cstdio>
#include <filesystem>
#include <string>

#include "commands/describe/translate.hpp"
#include "corpus_scripts.hpp"

int main() {
    std::filesystem::path rathena = std::filesystem::path(TOVIK_SHARED_DIR) / "corpus" / "rathena";
    if (!std::filesystem::is_directory(rathena)) {
        std::puts("shared corpus not available");
        return 77;
    }
    std::vector<std::string> scripts = tovik::describe_test::corpus_item_scripts(rathena);
    std::string deep;
    for (int i = 0; i < 3000; ++i) deep += "if (getrefine() > 9223372036854775807) { ";
    scripts.push_back(deep + "bonus bStr,1;");
    scripts.push_back(std::string("bonus2 bSubEle,Ele_Fire,\0;\xff\xfe{ \"", 32));
    scripts.push_back(".@a = 1; .@a = .@a*.@a+.@a; .@a = .@a*.@a+.@a; .@a = .@a*.@a+.@a; bonus bStr,.@a;");
    scripts.push_back("bonus bStr,-9223372036854775808; bonus bAgi,9223372036854775808; /* open");
    size_t lines = 0;
    for (const std::string& script : scripts) lines += tovik::translate_item_script(script).size();
    std::printf("%zu scripts, %zu lines\n", scripts.size(), lines);
    return scripts.size() > 20000 ? 0 : 1;
}
