#include "platform/gtk/bridge_script.hpp"

#include <nlohmann/json.hpp>

#include "platform/gtk/scheme.hpp"

namespace tovik::gtk {

namespace {

constexpr std::string_view kBridgePath = "/page-bridge.js";

}  // namespace

std::string bridge_script(const AssetTable& assets, const std::string& token, const std::string& hosts_json,
                          bool automation) {
    for (std::size_t i = 0; i < assets.count; ++i) {
        if (assets.files[i].path != kBridgePath) continue;
        std::string body = inflate_asset(assets.files[i]);
        if (body.empty()) return {};
        // The file declares installBridge; the enclosing function keeps that name off the page's globals.
        return "(() => {\n" + body + "\ninstallBridge(" + nlohmann::json(token).dump() + ", " + hosts_json +
               ", " + (automation ? "true" : "false") + ");\n})();\n";
    }
    return {};
}

}  // namespace tovik::gtk
