#include "commands/generate/description_block.hpp"

#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <utility>

#include "commands/cells/text_rules.hpp"
#include "lib/parallel.hpp"

namespace tovik::generate {
namespace {

struct PositionLine {
    std::string_view code;
    std::string_view line;
};

constexpr std::array<PositionLine, 7> kPositionLines = {{
    {"U", "Position: ^6666CCUpper^000000"},
    {"M", "Position: ^6666CCMiddle^000000"},
    {"L", "Position: ^6666CCLower^000000"},
    {"UM", "Position: ^6666CCUpper & Middle^000000"},
    {"UL", "Position: ^6666CCUpper & Lower^000000"},
    {"ML", "Position: ^6666CCMiddle & Lower^000000"},
    {"UML", "Position: ^6666CCUpper, Middle & Lower^000000"},
}};

// Fewer scripts a thread are not worth starting it for.
constexpr std::size_t kScriptsPerThread = 64;

struct AheadLines {
    std::unordered_map<std::string_view, std::size_t> index;  // script: its lines' place
    std::vector<std::vector<std::string>> lines;
};

std::string_view position_line(std::string_view code) {
    for (const PositionLine& entry : kPositionLines)
        if (entry.code == code) return entry.line;
    return kPositionLines[0].line;
}

}  // namespace

const ItemDescription* find_description(const ItemDescriptions& descriptions, std::uint32_t item_id) {
    auto found = descriptions.find(std::to_string(item_id));
    return found == descriptions.end() ? nullptr : &found->second;
}

std::vector<const ItemDescription*> find_descriptions(const ItemDescriptions& descriptions,
                                                      std::uint32_t first_id, std::size_t count) {
    std::vector<const ItemDescription*> entries(count);
    for (std::size_t n = 0; n < count; ++n)
        entries[n] = find_description(descriptions, first_id + static_cast<std::uint32_t>(n));
    return entries;
}

ScriptTranslator translated_ahead(const ItemDescriptions& descriptions, const ScriptTranslator& translate) {
    auto ahead = std::make_shared<AheadLines>();
    std::vector<std::string_view> scripts;
    for (const auto& [id, entry] : descriptions)
        if (!entry.script.empty() && ahead->index.emplace(entry.script, scripts.size()).second)
            scripts.push_back(entry.script);
    ahead->lines.resize(scripts.size());
    std::atomic<std::size_t> next{0};
    run_on_threads(worker_count(scripts.size(), kScriptsPerThread), [&] {
        for (std::size_t i = next++; i < scripts.size(); i = next++) ahead->lines[i] = translate(scripts[i]);
    });
    return [ahead, translate](std::string_view script) {
        const auto found = ahead->index.find(script);
        return found == ahead->index.end() ? translate(script) : ahead->lines[found->second];
    };
}

std::vector<std::string> combo_item_names(std::string_view names_part) {
    std::vector<std::string> names = cells::comma_names(names_part);
    for (std::string& name : names)
        for (char& c : name)
            if (c == '_') c = ' ';
    return names;
}

std::vector<std::string> describe_combos(std::string_view combos, const ScriptTranslator& translate) {
    std::vector<std::string> lines;
    for (std::string_view raw : cells::text_lines(combos)) {
        std::string_view line = trim_white_space(raw);
        if (line.empty()) continue;
        size_t bar = line.find('|');
        std::string_view names_part = line.substr(0, bar);
        std::string_view script =
            bar == std::string_view::npos ? std::string_view{} : trim_white_space(line.substr(bar + 1));
        std::vector<std::string> names = combo_item_names(names_part);
        if (names.empty()) continue;
        std::string header = "^009900[ ";
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0) header += " + ";
            header += names[i];
        }
        header += " ]^000000";
        lines.push_back(std::move(header));
        if (!script.empty())
            for (std::string& translated : translate(script)) lines.push_back(std::move(translated));
    }
    return lines;
}

DescriptionBlock build_description_block(const ItemDescription* entry, std::vector<std::string> kind_lines,
                                         const ScriptTranslator& translate) {
    DescriptionBlock block;
    block.kind_lines = std::move(kind_lines);
    if (!entry || entry->description.empty()) {
        block.lines.emplace_back(kPlaceholderLine);
    } else {
        block.lines = cells::normalized_lines(entry->description);
    }
    std::vector<std::string> script_lines;
    std::vector<std::string> combo_lines;
    if (entry) {
        if (!entry->script.empty()) script_lines = translate(entry->script);
        combo_lines = describe_combos(entry->combos, translate);
    }
    if (!block.lines.empty() && (!script_lines.empty() || !combo_lines.empty()))
        block.lines.emplace_back(kSpacerLine);
    for (std::string& line : script_lines) block.lines.push_back(std::move(line));
    for (std::string& line : combo_lines) block.lines.push_back(std::move(line));
    return block;
}

std::vector<std::string> headgear_kind_lines(const ItemRow& row, bool costume) {
    std::vector<std::string> lines;
    lines.emplace_back(costume ? "Class: ^6666CCCostume^000000" : "Class: ^6666CCHeadgear^000000");
    if (!row.defense.empty() && row.defense != "0")
        lines.push_back("Defense:^CC0000 " + row.defense + "^000000");
    lines.emplace_back(position_line(row.position));
    lines.push_back("Weight:^009900 " + row.weight + "^000000");
    std::optional<std::int32_t> refine = cells::read_i32_text(row.refineable);
    if (!costume && refine && *refine > 0) {
        lines.emplace_back("Refine:^009900 Refineable^000000");
    } else {
        lines.emplace_back("Refine:^CC0000Not Refineable^000000");
    }
    return lines;
}

}  // namespace tovik::generate
