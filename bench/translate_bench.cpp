// Times translate_item_script over every script of the renewal item and combo databases, in one process.
// Usage: tovik_translate_bench [FILE.yml...]; without files it reads the shared corpus.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/describe/translate.hpp"
#include "item_scripts.hpp"

namespace {

constexpr int rounds = 5;

// TOVIK_SHARED_DIR must be defined by the build as the folder that holds the corpus.
std::vector<std::filesystem::path> default_files() {
    const std::filesystem::path re = std::filesystem::path(TOVIK_SHARED_DIR) / "corpus" / "rathena" / "re";
    return {re / "item_db_equip.yml", re / "item_db_usable.yml", re / "item_combos.yml"};
}

}  // namespace

// Loads every script into memory before the clock starts, so reading and parsing the files is not
// timed. The first file that cannot be read ends the run with 1.
int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files(argv + 1, argv + argc);
    if (files.empty()) files = default_files();
    std::vector<std::string> scripts;
    for (const auto& file : files) {
        auto read = tovik::tools::read_item_scripts_file(file);
        if (!read) {
            std::fprintf(stderr, "%s\n", read.error().c_str());
            return 1;
        }
        // The loop variable is a non-const reference so that the move takes the text instead of
        // copying it.
        for (auto& script : *read) scripts.push_back(std::move(script.text));
    }
    std::size_t lines = 0;
    double best_seconds = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t round_lines = 0;
        // Summing the line counts gives the results a use, and the total is printed at the end.
        for (const auto& script : scripts) round_lines += tovik::translate_item_script(script).size();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // best_seconds starts at 0, which no measured time would beat, so the first round always
        // sets it. The fastest round is the one least disturbed by other work.
        if (round == 0 || seconds < best_seconds) best_seconds = seconds;
        // Replaced, not added up, so the printed count is that of one round.
        lines = round_lines;
    }
    std::printf("%zu scripts, %zu lines; best of %d rounds: %.4f s, %.0f scripts/s\n", scripts.size(), lines,
                rounds, best_seconds, static_cast<double>(scripts.size()) / best_seconds);
    return 0;
}
