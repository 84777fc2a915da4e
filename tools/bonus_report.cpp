// Runs the translator's statement handlers over the scripts of YAML item databases and prints, per
// bonus kind, how many statements were translated, shown raw by the fallback, or dropped.
// Usage: tovik_bonus_report FILE.yml...
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "commands/describe/conditions.hpp"
#include "commands/describe/frame.hpp"
#include "commands/describe/names.hpp"
#include "commands/describe/statements.hpp"
#include "commands/describe/translate.hpp"
#include "item_scripts.hpp"

namespace {

using namespace tovik;

struct Counts {
    std::size_t translated = 0, raw = 0, dropped = 0;
    std::size_t total() const { return translated + raw + dropped; }
};

// "bonus2 bAddRace" for the bonus commands (name in canonical form), else the statement's first word.
std::string bonus_kind(std::string_view statement) {
    const std::size_t word_end = statement.find_first_of(" \t,(\"");
    const std::string_view word = statement.substr(0, word_end);
    if (!word.starts_with("bonus") || word_end == std::string_view::npos) return std::string(word);
    std::string_view rest = describe::trim_white_space(statement.substr(word_end));
    rest = describe::trim_white_space(rest.substr(0, rest.find(',')));
    return std::string(word) + " " + describe::canonical_bonus_name(rest);
}

// A statement no handler takes goes to the translator's fallback: translated alone, it is either
// shown as it is or gives nothing.
bool fallback_shows(std::string_view statement) { return !translate_item_script(statement).empty(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.yml...\n", argv[0]);
        return 2;
    }
    std::map<std::string, Counts> by_kind;
    std::size_t scripts = 0;
    for (int i = 1; i < argc; ++i) {
        auto read = tools::read_item_scripts_file(argv[i]);
        if (!read) {
            std::fprintf(stderr, "%s\n", read.error().c_str());
            return 1;
        }
        for (const auto& script : *read) {
            ++scripts;
            for (const auto& entry : describe::script_statements(script.text)) {
                const std::string_view statement = describe::trim_white_space(entry.statement);
                Counts& counts = by_kind[bonus_kind(statement)];
                if (translate_statement(statement))
                    ++counts.translated;
                else if (fallback_shows(statement))
                    ++counts.raw;
                else
                    ++counts.dropped;
            }
        }
    }
    std::vector<std::pair<std::string, Counts>> rows(by_kind.begin(), by_kind.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second.total() > b.second.total(); });
    Counts all;
    std::printf("%-40s %10s %10s %10s\n", "kind", "translated", "raw", "dropped");
    for (const auto& [kind, counts] : rows) {
        std::printf("%-40s %10zu %10zu %10zu\n", kind.c_str(), counts.translated, counts.raw, counts.dropped);
        all.translated += counts.translated;
        all.raw += counts.raw;
        all.dropped += counts.dropped;
    }
    std::printf("%-40s %10zu %10zu %10zu\n", "(all statements)", all.translated, all.raw, all.dropped);
    std::printf("%zu scripts\n", scripts);
    return 0;
}
