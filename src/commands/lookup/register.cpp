// The web lookups: item data and icons from Divine Pride, NPC sprites from the NPC list site.
#include "commands/lookup/web_lookups.hpp"
#include "lib/command_modules.hpp"

namespace tovik {

namespace {

Result<OrderedJson> text_result(Result<std::string> result) {
    if (!result) return result.take_error();
    return OrderedJson(std::move(result).value());
}

HttpClient& http_of(App& app) {
    if (!app.http) throw std::runtime_error("no HTTP client");
    return *app.http;
}

}  // namespace

void register_lookup_commands(CommandTable& table) {
    table.add("fetch_npc_sprite", Runs::Sync, [](const Args& a, App& app) -> Result<OrderedJson> {
        std::string url = a.text("url");
        return text_result(fetch_npc_sprite(http_of(app), app.config->services, url));
    });
    table.add("fetch_divine_pride_item", Runs::Sync, [](const Args& a, App& app) -> Result<OrderedJson> {
        std::uint32_t item_id = a.u32("itemId");
        std::string api_key = a.text("apiKey");
        return text_result(fetch_divine_pride_item(http_of(app), app.config->services, item_id, api_key));
    });
    table.add("fetch_divine_pride_item_icon", Runs::Sync, [](const Args& a, App& app) -> Result<OrderedJson> {
        std::uint32_t item_id = a.u32("itemId");
        return text_result(fetch_divine_pride_item_icon(http_of(app), app.config->services, item_id));
    });
}

}  // namespace tovik
