/*
 * Builds the content security policy pages are served with, in two stages. The first turns the
 * configured hosts into one line of directives; the second splices one page's script hashes and
 * style nonce into it. The second stage finds directives by text, so it relies on the "name source
 * source; name source" form that join_policy writes.
 */
#include "lib/config.hpp"

#include <utility>

namespace tovik {

const AppConfig& default_config() {
    static const AppConfig config;
    return config;
}

namespace {

using Directive = std::pair<std::string, std::vector<std::string>>;

std::vector<Directive> policy_directives(const AppConfig& config) {
    const PageHosts& h = config.page_hosts;
    const ServiceSettings& s = config.services;
    auto https = [](const std::string& host) { return "https://" + host; };
    return {
        {"default-src", {"'self'"}},
        {"script-src", {"'self'", "'unsafe-inline'"}},
        {"style-src", {"'self'", "'unsafe-inline'"}},
        {"img-src",
         {"'self'", "asset:", https(h.asset), "http://" + h.asset, "blob:", "data:", https(s.npc_list_host),
          https(s.divine_pride_image_host)}},
        {"frame-src", {https(s.npc_list_host)}},
        {"connect-src",
         {"'self'", https(s.repository_raw_host), https(s.npc_list_host), https(s.divine_pride_host)}},
    };
}

std::string join_policy(const std::vector<Directive>& directives) {
    std::string out;
    for (const auto& [name, sources] : directives) {
        if (!out.empty()) out += "; ";
        out += name;
        for (const auto& source : sources) out += " " + source;
    }
    return out;
}

}  // namespace

std::string content_security_policy(const AppConfig& config) {
    return join_policy(policy_directives(config));
}

std::string page_security_policy(const std::string& policy, const std::vector<std::string>& script_hashes,
                                 const std::string& style_nonce) {
    // Insert right after each directive's name list, keeping the one-line form.
    auto add_to = [](std::string text, const std::string& directive, const std::string& extra) {
        if (extra.empty()) return text;
        // The blank after the name keeps a longer directive name from matching. A policy without
        // the directive comes back unchanged.
        size_t at = text.find(directive + " ");
        if (at == std::string::npos) return text;
        size_t end = text.find(';', at);
        // The last directive has no semicolon after it, so its list ends with the text.
        if (end == std::string::npos) end = text.size();
        text.insert(end, extra);
        return text;
    };
    std::string hashes;
    for (const auto& h : script_hashes) hashes += " '" + h + "'";
    std::string out = add_to(policy, "script-src", hashes);
    // Browsers ignore 'unsafe-inline' in a directive that carries a nonce or hash. A page without
    // a nonce must therefore get none, or its inline styles would stop applying.
    if (!style_nonce.empty()) out = add_to(out, "style-src", " 'nonce-" + style_nonce + "'");
    return out;
}

}  // namespace tovik
