// A dialog's picked entry as a file-system path: entries come as paths or as file URLs.
#pragma once

#include <filesystem>
#include <string>

#include "lib/result.hpp"

namespace tovik {

// A path is taken as it is; a file URL of this machine (no host, "localhost" or this
// machine's host name) gives its percent-decoded path; any other URL is an error.
Result<std::filesystem::path> picked_path_to_file_path(const std::string& entry);

}  // namespace tovik
