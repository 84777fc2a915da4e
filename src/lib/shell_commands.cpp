// Commands of the application shell itself.
#include "lib/command_modules.hpp"
#include "lib/splash.hpp"

namespace tovik {

void register_shell_commands(CommandTable& table) {
    table.add("splash_ready", Runs::Sync, [](const Args&, App& app) -> Result<OrderedJson> {
        mark_splash_ready(app);
        return OrderedJson(nullptr);
    });
    table.add("close_splashscreen", Runs::Sync, [](const Args&, App& app) -> Result<OrderedJson> {
        request_splash_close(app);
        return OrderedJson(nullptr);
    });
    table.add("write_clipboard", Runs::Sync, [](const Args& args, App& app) -> Result<OrderedJson> {
        std::string text = args.text("text");
        if (!app.clipboard) return make_error("The native clipboard is not accessible due to being held by another party.");
        Result<void> placed = app.clipboard->set_text(text);
        if (!placed) return placed.take_error();
        return OrderedJson(nullptr);
    });
}

}  // namespace tovik
