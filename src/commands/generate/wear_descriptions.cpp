/*
 * Builds a description block by taking over the user and kind lines, then appending the translated
 * script lines ahead of the combo lines.
 */
#include "commands/generate/wear_descriptions.hpp"

#include "commands/cells/text_rules.hpp"

namespace tovik::generate {

DescriptionBlock wear_description_block(std::string_view user_text, std::vector<std::string> user_lines,
                                        const ItemDescription* entry, std::vector<std::string> kind_lines,
                                        const ScriptTranslator& translate) {
    DescriptionBlock block{std::move(user_lines), std::move(kind_lines)};
    std::vector<std::string> script_lines;
    std::vector<std::string> combo_lines;
    // A null entry leaves both lists empty, so the block keeps just the lines passed in, without a
    // spacer.
    if (entry) {
        if (!entry->script.empty()) script_lines = translate(entry->script);
        combo_lines = describe_combos(entry->combos, translate);
    }
    // Must run before the appends below, so the spacer lands ahead of the first script or combo
    // line.
    if (!cells::is_blank(user_text) && (!script_lines.empty() || !combo_lines.empty()))
        block.lines.emplace_back(kSpacerLine);
    for (std::string& line : script_lines) block.lines.push_back(std::move(line));
    for (std::string& line : combo_lines) block.lines.push_back(std::move(line));
    return block;
}

}  // namespace tovik::generate
