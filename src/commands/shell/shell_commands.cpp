// Commands of the application shell itself. Each command's body is the function of its name,
// above the table.
#include "lib/command_modules.hpp"
#include "lib/splash.hpp"

namespace tovik {
namespace {

constexpr const char* kNoKeyStore = "The API key store is not available";

// The argument keys the bodies read; each command's row below lists its own.
constexpr char kTextKey[] = "text";
constexpr char kKeyKey[] = "key";
constexpr const char* kClipboardArgs[] = {kTextKey};
constexpr const char* kKeyStoreArgs[] = {kKeyKey};

Result<OrderedJson> splash_ready(const Args&, App& app) {
    mark_splash_ready(app);
    return OrderedJson(nullptr);
}

Result<OrderedJson> close_splashscreen(const Args&, App& app) {
    request_splash_close(app);
    return OrderedJson(nullptr);
}

Result<OrderedJson> write_clipboard(const Args& args, App& app) {
    std::string text = args.text(kTextKey);
    if (!app.clipboard) return make_error(kClipboardHeldText);
    Result<void> placed = app.clipboard->set_text(text);
    if (!placed) return placed.take_error();
    return OrderedJson(nullptr);
}

// The item service API key. Answers carry the key only for api_key_read, which the shop
// page's lookups and the Settings dialog need; `persistent` false means session memory.
OrderedJson state_json(const ApiKeyState& state, bool with_key) {
    OrderedJson out = OrderedJson::object();
    if (with_key) out["key"] = state.key;
    out["persistent"] = state.persistent;
    return out;
}

Result<OrderedJson> api_key_read(const Args&, App& app) {
    if (!app.api_key) return make_error(kNoKeyStore);
    return state_json(app.api_key->read(), true);
}

Result<OrderedJson> api_key_store(const Args& args, App& app) {
    std::string key = args.text(kKeyKey);
    if (!app.api_key) return make_error(kNoKeyStore);
    return state_json(app.api_key->store(key), false);
}

Result<OrderedJson> api_key_delete(const Args&, App& app) {
    if (!app.api_key) return make_error(kNoKeyStore);
    return state_json(app.api_key->remove(), false);
}

constexpr CommandEntry kCommands[] = {
    {"splash_ready", Runs::Sync, splash_ready},
    {"close_splashscreen", Runs::Sync, close_splashscreen},
    {"write_clipboard", Runs::Sync, write_clipboard, kClipboardArgs},
    {"api_key_read", Runs::Sync, api_key_read},
    {"api_key_store", Runs::Sync, api_key_store, kKeyStoreArgs},
    {"api_key_delete", Runs::Sync, api_key_delete},
};

}  // namespace

void register_shell_commands(CommandTable& table) {
    table.add("shell", kCommands);
}

}  // namespace tovik
