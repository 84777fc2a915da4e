// The description lines of one item in a client item-info entry: the user's lines, the spacer,
// the translated script and combos, the separator, then the lines of the item's kind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/records/rows.hpp"

namespace tovik::generate {

// translate_item_script in the program; tests pass their own.
using ScriptTranslator = std::function<std::vector<std::string>(std::string_view script)>;

inline constexpr std::string_view kPlaceholderLine = "Effects will be added soon";
inline constexpr std::string_view kSpacerLine = " ";
inline constexpr std::string_view kSeparatorLine = "^FFFFFF_^000000";

struct DescriptionBlock {
    std::vector<std::string> lines;       // user, spacer, script and combo lines
    std::vector<std::string> kind_lines;  // after the separator line
};

// The entry of `item_id` (decimal text, exact key), or nullptr.
const ItemDescription* find_description(const ItemDescriptions& descriptions, std::uint32_t item_id);
// The entries of `count` items numbered from `first_id`, in order.
std::vector<const ItemDescription*> find_descriptions(const ItemDescriptions& descriptions,
                                                      std::uint32_t first_id, std::size_t count);

// A translator that has the lines of every script of `descriptions` (not their combos') worked
// out before it is asked, on several threads at once: the translation is pure, and most of a run.
// Another script is translated when asked. `translate` must be safe to call from several threads;
// `descriptions` must outlive the translator given.
ScriptTranslator translated_ahead(const ItemDescriptions& descriptions, const ScriptTranslator& translate);

// Runs work() with a translator of the same lines, worked out on other threads meanwhile: the
// work goes on with what needs no translation. A script asked for before its turn is translated by
// the asker (or waited for, when a thread has it in hand). The threads stop once work() returns.
// `lines` keeps the lines, for the caller to free when it likes.
Result<void> work_while_translating(const ItemDescriptions& descriptions, const ScriptTranslator& translate,
                                    std::shared_ptr<void>& lines,
                                    const std::function<Result<void>(const ScriptTranslator&)>& work);

// Never fails; entry may be nullptr (the item has no description).
DescriptionBlock build_description_block(const ItemDescription* entry, std::vector<std::string> kind_lines,
                                         const ScriptTranslator& translate);

// One header line per combo with names, then the translation of its script.
std::vector<std::string> describe_combos(std::string_view combos, const ScriptTranslator& translate);

// The names part of a combo line: cut at ",", trimmed, empty ones dropped, "_" turned into spaces.
std::vector<std::string> combo_item_names(std::string_view names_part);

// Headgear kind lines: class, defence, position, weight and refine.
std::vector<std::string> headgear_kind_lines(const ItemRow& row, bool costume);

}  // namespace tovik::generate
