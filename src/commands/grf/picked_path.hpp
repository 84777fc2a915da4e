// Turns what a file dialog answers (a path, or a file URL) into a file-system path.
#pragma once

#include <filesystem>
#include <string>

#include "lib/result.hpp"

namespace tovik {

inline constexpr char kNotAValidPath[] = "URL is not a valid path";

// A plain path as it comes; a file URL whose host is empty or "localhost", percent-decoded;
// anything else fails with "URL is not a valid path".
Result<std::filesystem::path> picked_path_to_file_path(const std::string& picked);

}  // namespace tovik
