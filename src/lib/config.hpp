// The configuration compiled into the program: identity, windows and service settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generated/version.hpp"

namespace tovik {

// The release feed and the key every downloaded package must be signed with.
struct UpdaterSettings {
    // Tried in order; each https, with {{target}}, {{arch}} and {{current_version}} filled in.
    // No built-in host: an installation names its update server.
    std::vector<std::string> endpoints;
    // Base64 of a minisign public key file.
    std::string pubkey;
    // The program file an update replaces; empty means the running executable (tests set it).
    std::string install_path;
};

// Hosts of the web services and the HTTP client settings. Hosts are "name" or "name:port".
struct ServiceSettings {
    std::string divine_pride_host = "www.divine-pride.net";
    std::string divine_pride_image_host = "static.divine-pride.net";
    std::string npc_list_host = "nn.ai4rei.net";
    // Raw-file host of the public repository whose rAthena item databases the pages fetch.
    std::string repository_raw_host = "raw.githubusercontent.com";
    std::uint32_t http_timeout_ms = 30000;
    // A PEM file of trusted certificates used instead of the system store (tests only).
    std::string ca_file;
    UpdaterSettings updater;
};

struct WindowConfig {
    std::string label;
    std::string page;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
};

// Hosts the pages may reach beyond their own origin and the web services' hosts, as the
// content security policy names them.
struct PageHosts {
    std::string asset = "asset.localhost";  // the local asset protocol's host
};

struct AppConfig {
    std::string identifier = "com.tovik.quillmark";
    std::string product_name = "Tovik";
    std::string version = kVersionText;
    std::string description = "Emberhall Client";
    WindowConfig main_window{"main", "index.html", "Tovik", 1500, 980, 1280, 600};
    PageHosts page_hosts;
    ServiceSettings services;
};

// The configuration as built, with the defaults above.
const AppConfig& default_config();

// The content security policy of every page, one line, before the per-page hash and nonce sources.
std::string content_security_policy(const AppConfig& config);

// The policy sent with one page: script hash sources ("sha256-..." without quotes) added to
// script-src and, when the page has a marked style element, its nonce added to style-src.
std::string page_security_policy(const std::string& policy, const std::vector<std::string>& script_hashes,
                                 const std::string& style_nonce);

}  // namespace tovik
