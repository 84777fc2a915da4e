// Reads the scripts out of an rAthena YAML database (items or combos) for the translator tools.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lib/result.hpp"

namespace tovik::tools {

struct ItemScript {
    std::string field;  // "Script", "EquipScript" or "UnEquipScript"
    std::string text;
};

// Every script field of the document, in file order.
Result<std::vector<ItemScript>> read_item_scripts(const std::string& yaml_text);
Result<std::vector<ItemScript>> read_item_scripts_file(const std::filesystem::path& path);

}  // namespace tovik::tools
