// Commands of the application shell itself.
#include "lib/command_modules.hpp"
#include "lib/splash.hpp"

namespace tovik {

// Each handler gets the App when it is called, so the clipboard and the key store are checked per
// call and a missing one becomes an error answer.
void register_shell_commands(CommandTable& table) {
    table.add("splash_ready", Runs::Sync, [](const Args&, App& app) -> Result<OrderedJson> {
        mark_splash_ready(app);
        return OrderedJson(nullptr);
    });
    table.add("close_splashscreen", Runs::Sync, [](const Args&, App& app) -> Result<OrderedJson> {
        // With a task runner this returns while the splash still waits out its time; without one,
        // the remaining wait runs inside this call.
        request_splash_close(app);
        return OrderedJson(nullptr);
    });
    table.add("write_clipboard", Runs::Sync, [](const Args& args, App& app) -> Result<OrderedJson> {
        std::string text = args.text("text");
        if (!app.clipboard) return make_error("The native clipboard is not accessible due to being held by another party.");
        Result<void> placed = app.clipboard->set_text(text);
        // Hands on the whole error, so its code stays with the text.
        if (!placed) return placed.take_error();
        return OrderedJson(nullptr);
    });
    // The item service API key. Answers carry the key only for api_key_read, which the shop
    // page's lookups and the Settings dialog need; `persistent` false means session memory.
    auto state_json = [](const ApiKeyState& state, bool with_key) {
        OrderedJson out = OrderedJson::object();
        // Left out altogether rather than sent empty, so the answer to storing or deleting does
        // not repeat the key.
        if (with_key) out["key"] = state.key;
        out["persistent"] = state.persistent;
        return out;
    };
    // state_json is a local of this function; the captured copy keeps the handler usable after
    // registration returns.
    table.add("api_key_read", Runs::Sync, [state_json](const Args&, App& app) -> Result<OrderedJson> {
        if (!app.api_key) return make_error("The API key store is not available");
        return state_json(app.api_key->read(), true);
    });
    table.add("api_key_store", Runs::Sync, [state_json](const Args& args, App& app) -> Result<OrderedJson> {
        std::string key = args.text("key");
        if (!app.api_key) return make_error("The API key store is not available");
        return state_json(app.api_key->store(key), false);
    });
    table.add("api_key_delete", Runs::Sync, [state_json](const Args&, App& app) -> Result<OrderedJson> {
        if (!app.api_key) return make_error("The API key store is not available");
        return state_json(app.api_key->remove(), false);
    });
}

}  // namespace tovik
