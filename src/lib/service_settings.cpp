/*
 * Reads setting overrides from a JSON file into the configuration. config_from_environment starts
 * from the defaults, parses the file the environment variable names and hands the document to
 * apply_service_settings. There a map ties each known member name to a setter that checks the JSON
 * type and writes straight into the caller's settings, and apply_members walks the document
 * through that map. The nested updater object takes the same walk with a map of its own.
 */
#include "lib/service_settings.hpp"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace tovik {

namespace {

using Setter = std::function<bool(const nlohmann::json&)>;

constexpr char kNotAnObject[] = "the settings must be an object";
constexpr char kCannotRead[] = "cannot read the settings file ";
constexpr char kSettingsFile[] = "the settings file ";
constexpr char kNotJson[] = " is not valid JSON";

std::string member_not_an_object_text(const std::string& member) {
    return "setting `" + member + "` must be an object";
}
std::string unknown_setting_text(const std::string& member) {
    return "unknown setting `" + member + "`";
}
std::string wrong_type_text(const std::string& member) {
    return "setting `" + member + "` has the wrong type";
}

// The returned setter keeps a reference, so the string must outlive it; a value that is no string
// leaves it untouched.
Setter text_setter(std::string& target) {
    return [&target](const nlohmann::json& v) {
        if (!v.is_string()) return false;
        target = v.get<std::string>();
        return true;
    };
}

// `where` is the dotted prefix for error texts, empty at the top level. The walk stops at the
// first member that fails, and members set before it keep their new values, so a caller that needs
// all or nothing must drop the settings on error, as config_from_environment does.
Result<void> apply_members(const nlohmann::json& document, const std::string& where,
                           const std::map<std::string, Setter>& setters) {
    if (!document.is_object())
        return make_error(where.empty() ? kNotAnObject
                                        : member_not_an_object_text(where.substr(0, where.size() - 1)));
    for (const auto& [key, value] : document.items()) {
        auto it = setters.find(key);
        if (it == setters.end()) return make_error(unknown_setting_text(where + key));
        if (!it->second(value)) return make_error(wrong_type_text(where + key));
    }
    return {};
}

}  // namespace

Result<void> apply_service_settings(ServiceSettings& settings, const nlohmann::json& document) {
    UpdaterSettings& updater = settings.updater;
    std::map<std::string, Setter> updater_setters{
        {"endpoints",
         [&updater](const nlohmann::json& v) {
             if (!v.is_array()) return false;
             // Collected aside first, so a list with one wrong entry leaves the old endpoints
             // whole. An empty array clears them.
             std::vector<std::string> endpoints;
             for (const auto& e : v) {
                 if (!e.is_string()) return false;
                 endpoints.push_back(e.get<std::string>());
             }
             updater.endpoints = std::move(endpoints);
             return true;
         }},
        {"pubkey", text_setter(updater.pubkey)},
        {"install_path", text_setter(updater.install_path)},
    };
    // Starts as success, so a document without `updater` passes.
    Result<void> updater_result;
    std::map<std::string, Setter> setters{
        {"divine_pride_host", text_setter(settings.divine_pride_host)},
        {"divine_pride_image_host", text_setter(settings.divine_pride_image_host)},
        {"npc_list_host", text_setter(settings.npc_list_host)},
        {"repository_raw_host", text_setter(settings.repository_raw_host)},
        {"ca_file", text_setter(settings.ca_file)},
        {"http_timeout_ms",
         [&settings](const nlohmann::json& v) {
             // Negative and fractional numbers are refused too; 4294967295 still fits, 4294967296
             // is reported as a wrong type.
             if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 0xFFFFFFFFu) return false;
             // 0 would let a request run without end: it reads as the default.
             if (v.get<std::uint32_t>() != 0) settings.http_timeout_ms = v.get<std::uint32_t>();
             return true;
         }},
        {"updater",
         [&](const nlohmann::json& v) {
             // Reporting true keeps a nested text, such as unknown setting `updater.x`, from being
             // replaced by a wrong-type text for `updater`; the error waits in updater_result, and
             // a top-level error goes before it.
             updater_result = apply_members(v, "updater.", updater_setters);
             return true;
         }},
    };
    Result<void> result = apply_members(document, "", setters);
    if (!result) return result;
    return updater_result;
}

Result<AppConfig> config_from_environment() {
    AppConfig config = default_config();
    const char* path = std::getenv(kSettingsEnvironmentVariable);
    if (!path || !*path) return config;
    std::ifstream in(path, std::ios::binary);
    if (!in) return make_error(kCannotRead + std::string(path));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions off, a syntax error gives a discarded value instead of a throw.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) return make_error(kSettingsFile + std::string(path) + kNotJson);
    Result<void> applied = apply_service_settings(config.services, document);
    if (!applied) return make_error(kSettingsFile + std::string(path) + ": " + applied.error());
    return config;
}

}  // namespace tovik
