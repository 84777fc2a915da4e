// check_for_update and install_update: both run as tasks, off the window's thread.
#include "commands/records/results.hpp"
#include "lib/command_modules.hpp"
#include "lib/updater.hpp"

namespace tovik {

namespace {

constexpr const char* kNoUpdateAvailable = "No update available";
constexpr const char* kNoHttpClient = "No HTTP client";
constexpr const char* kNoProgramControl = "The running program cannot be replaced";

// Every failure means nothing is offered: the splash page shows only an available update.
UpdateInfo check_for_update(App& app) {
    // This record is returned on each early exit below, so a caller cannot tell a failed check
    // from an up-to-date program.
    UpdateInfo none;
    if (!app.http) return none;
    Result<Updater> updater = build_updater(*app.config);
    if (!updater) return none;
    Result<std::optional<Release>> release = updater_check(*updater, *app.http);
    // The order matters: a failed check holds no optional to look into, and an empty optional
    // means the feed offered nothing newer.
    if (!release || !release->has_value()) return none;
    const Release& offered = **release;
    return UpdateInfo{true, offered.version, offered.notes, offered.date};
}

// Unlike check_for_update, each failure here reaches the caller as an error. Nothing on disk is
// touched until the feed has offered a release and the program's path is known.
Result<void> install_update(App& app) {
    if (!app.http) return make_error(kNoHttpClient);
    if (!app.program) return make_error(kNoProgramControl);
    Result<Updater> updater = build_updater(*app.config);
    if (!updater) return updater.take_error();
    // Asked again: an earlier check's answer may be stale.
    Result<std::optional<Release>> release = updater_check(*updater, *app.http);
    if (!release) return release.take_error();
    if (!release->has_value()) return make_error(kNoUpdateAvailable);
    // Found before the download because the package is stored beside this file and then renamed
    // over it.
    Result<std::filesystem::path> program_file = app.program->program_file();
    if (!program_file) return program_file.take_error();
    if (Result<void> installed = updater_download_and_install(*updater, **release, *app.http, *program_file);
        !installed)
        return installed;
    // Reached only once the rename has succeeded, so this path already leads to the new program.
    return app.program->restart(*program_file);
}

}  // namespace

void register_update_commands(CommandTable& table) {
    table.add("check_for_update", Runs::Task, [](const Args&, App& app) -> Result<OrderedJson> {
        return to_json(check_for_update(app));
    });
    table.add("install_update", Runs::Task, [](const Args&, App& app) -> Result<OrderedJson> {
        Result<void> installed = install_update(app);
        if (!installed) return installed.take_error();
        // Success has nothing to report, so the answer is a JSON null.
        return OrderedJson(nullptr);
    });
}

}  // namespace tovik
