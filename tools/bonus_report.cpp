// Runs the translator over the scripts of YAML item databases and prints, per bonus kind, how many
// statements were translated, shown raw by the fallback, or dropped; then how many translated
// statements still show script text or give no line, and how many description lines (condition
// labels among them) still hold script text.
// Usage: tovik_bonus_report [--lines] FILE.yml...  (--lines also prints each line that holds script text)
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <regex>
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
    std::size_t with_script_text = 0, without_line = 0;  // of the translated ones
    std::size_t total() const { return translated + raw + dropped; }
};

// Texts that only script code holds: function and variable names, operators, constant prefixes.
constexpr std::array<std::string_view, 36> kScriptMarkers{
    "BaseLevel",
    "JobLevel",
    "getrefine",
    "getequiprefinerycnt",
    "readparam",
    "getskilllv",
    "getenchantgrade",
    "eaclass",
    "BaseJob",
    "BaseClass",
    ".@",
    "&&",
    "||",
    "==",
    "!=",
    ";",
    "\"",
    "bonus",
    "sc_start",
    "RC_",
    "RC2_",
    "Ele_",
    "Eff_",
    "SC_",
    "EQI_",
    "Job_",
    "Class_",
    "Size_",
    "BF_",
    "ATF_",
    "EAJ",
    "IG_",
    "EF_",
    "?",
    "min(",
    "max(",
};

// A line, colour codes removed, that still holds a piece of script: a marker, a skill or other game
// constant (MG_FIREBOLT), or a bonus name (bFooBar).
bool holds_script_text(std::string_view line) {
    static const std::regex colour("\\^[0-9A-Fa-f]{6}");
    static const std::regex constant("\\b[A-Z][A-Z0-9]+_[A-Z0-9_]+\\b|\\bb[A-Z][A-Za-z0-9]+\\b");
    const std::string text = std::regex_replace(std::string(line), colour, "");
    for (std::string_view marker : kScriptMarkers)
        if (text.find(marker) != std::string::npos) return true;
    return std::regex_search(text, constant);
}

bool holds_script_text(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return holds_script_text(line); });
}

// "bonus2 bAddRace" for the bonus commands (name in canonical form), else the statement's first word.
std::string bonus_kind(std::string_view statement) {
    const std::size_t word_end = statement.find_first_of(" \t,(\"");
    const std::string_view word = statement.substr(0, word_end);
    if (!word.starts_with("bonus") || word_end == std::string_view::npos) return std::string(word);
    std::string_view rest = trim_white_space(statement.substr(word_end));
    rest = trim_white_space(rest.substr(0, rest.find(',')));
    return std::string(word) + " " + describe::canonical_bonus_name(rest);
}

// A statement no handler takes goes to the translator's fallback: translated alone, it is either
// shown as it is or gives nothing.
bool fallback_shows(std::string_view statement) {
    return !translate_item_script(statement).empty();
}

bool is_label_line(std::string_view line) {
    return line.starts_with("^009900[ ") && line.ends_with(" ]^000000");
}

}  // namespace

int main(int argc, char** argv) {
    const bool print_lines = argc > 1 && std::string_view(argv[1]) == "--lines";
    if (argc < 2 + print_lines) {
        std::fprintf(stderr, "usage: %s [--lines] FILE.yml...\n", argv[0]);
        return 2;
    }
    std::map<std::string, Counts> by_kind;
    std::size_t scripts = 0, lines = 0, script_text_lines = 0, labels = 0, script_text_labels = 0;
    for (int i = 1 + print_lines; i < argc; ++i) {
        auto read = tools::read_item_scripts_file(argv[i]);
        if (!read) {
            std::fprintf(stderr, "%s\n", read.error().c_str());
            return 1;
        }
        for (const auto& script : *read) {
            ++scripts;
            for (const auto& entry : describe::script_statements(script.text)) {
                const std::string_view statement = trim_white_space(entry.statement);
                Counts& counts = by_kind[bonus_kind(statement)];
                if (auto taken = translate_statement(statement)) {
                    ++counts.translated;
                    const auto merged = describe::merge_tagged_lines(*taken);
                    if (merged.empty()) ++counts.without_line;
                    if (holds_script_text(merged)) ++counts.with_script_text;
                } else if (fallback_shows(statement)) {
                    ++counts.raw;
                } else {
                    ++counts.dropped;
                }
            }
            for (const std::string& line : translate_item_script(script.text)) {
                const bool label = is_label_line(line), script_text = holds_script_text(line);
                ++lines;
                labels += label;
                script_text_lines += script_text;
                script_text_labels += label && script_text;
                if (print_lines && script_text) std::printf("script text: %s\n", line.c_str());
            }
        }
    }
    std::vector<std::pair<std::string, Counts>> rows(by_kind.begin(), by_kind.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second.total() > b.second.total(); });
    Counts all;
    std::printf("%-40s %10s %10s %10s %12s %10s\n", "kind", "translated", "raw", "dropped", "script text",
                "no line");
    for (const auto& [kind, counts] : rows) {
        std::printf("%-40s %10zu %10zu %10zu %12zu %10zu\n", kind.c_str(), counts.translated, counts.raw,
                    counts.dropped, counts.with_script_text, counts.without_line);
        all.translated += counts.translated;
        all.raw += counts.raw;
        all.dropped += counts.dropped;
        all.with_script_text += counts.with_script_text;
        all.without_line += counts.without_line;
    }
    std::printf("%-40s %10zu %10zu %10zu %12zu %10zu\n", "(all statements)", all.translated, all.raw,
                all.dropped, all.with_script_text, all.without_line);
    std::printf("%zu scripts\n", scripts);
    std::printf(
        "%zu description lines, %zu of them holding script text; %zu condition labels, %zu of them "
        "holding script text\n",
        lines, script_text_lines, labels, script_text_labels);
    return 0;
}
