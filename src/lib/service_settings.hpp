// Overrides of the service settings from a JSON file named by TOVIK_SETTINGS, so tests and
// installations can point the hosts, the update feed and its key elsewhere.
#pragma once

#include <nlohmann/json.hpp>

#include "lib/config.hpp"
#include "lib/result.hpp"

namespace tovik {

inline constexpr const char* kSettingsEnvironmentVariable = "TOVIK_SETTINGS";

// Applies the members the document names; an unknown member or a wrong type is an error.
Result<void> apply_service_settings(ServiceSettings& settings, const nlohmann::json& document);

// default_config() with the file named by TOVIK_SETTINGS applied, when the variable is set.
Result<AppConfig> config_from_environment();

}  // namespace tovik
