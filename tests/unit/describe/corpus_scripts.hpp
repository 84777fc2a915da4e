// Every item script of the rAthena databases in the shared corpus, read with libyaml.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tovik::describe_test {

// The Script, OnEquipScript and OnUnequipScript values of the item databases and combos of both
// editions under `rathena_dir`.
std::vector<std::string> corpus_item_scripts(const std::filesystem::path& rathena_dir);

}  // namespace tovik::describe_test
