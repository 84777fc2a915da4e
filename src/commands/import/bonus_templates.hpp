// bonus_templates.yml: the user-editable phrases of the item-info preview, its path under
// the resource directory, and the step that writes the built-in default text when missing.
#pragma once

#include <filesystem>
#include <string_view>

#include "lib/app.hpp"
#include "lib/result.hpp"

namespace tovik {

inline std::filesystem::path bonus_templates_file(const std::filesystem::path& resource_dir) {
    return resource_dir / "Resources" / "bonus_templates.yml";
}

// The file's path, or "unknown path" when the resource directory cannot be resolved.
Result<std::filesystem::path> bonus_templates_path(App& app);

// Writes the default text when the file does not exist; true when it did. Any other
// failure to examine the file is reported and the file is left alone.
Result<bool> ensure_bonus_templates_file(const std::filesystem::path& path);

// The built-in default text (compiled in from Resources/bonus_templates.yml).
std::string_view default_bonus_templates();

}  // namespace tovik
