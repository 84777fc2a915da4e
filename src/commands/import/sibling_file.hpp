// Finding a file whose name the user did not type (an SPR's ACT): Linux names are
// case-sensitive, while the files come from a world whose names are not.
#pragma once

#include <filesystem>
#include <optional>

namespace tovik {

// `wanted` when anything exists there (its metadata can be read, so a folder counts);
// else an entry of the same folder whose name equals its name ignoring case (the first in
// name order when several do); else none.
std::optional<std::filesystem::path> find_sibling(const std::filesystem::path& wanted);

}  // namespace tovik
