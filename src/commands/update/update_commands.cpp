// check_for_update and install_update: both run as tasks, off the window's thread. Each
// command's body is the function of its name, above the table.
#include "commands/records/results.hpp"
#include "lib/command_modules.hpp"
#include "lib/updater.hpp"

namespace tovik {

namespace {

constexpr const char* kNoUpdateAvailable = "No update available";
constexpr const char* kNoProgramControl = "The running program cannot be replaced";

// Every failure means nothing is offered: the splash page shows only an available update. The
// splash page asks at every start, so this is where what killed downloads left is cleared.
UpdateInfo offered_update(App& app) {
    if (app.program)
        if (Result<std::filesystem::path> program_file = app.program->program_file())
            sweep_abandoned_downloads(*program_file);
    UpdateInfo none;
    if (!app.http) return none;
    Result<Updater> updater = build_updater(*app.config);
    if (!updater) return none;
    Result<std::optional<Release>> release = updater_check(*updater, *app.http);
    if (!release || !release->has_value()) return none;
    const Release& offered = **release;
    return UpdateInfo{true, offered.version, offered.notes, offered.date};
}

Result<void> download_and_restart(App& app) {
    if (!app.http) return make_error(kNoHttpClient);
    if (!app.program) return make_error(kNoProgramControl);
    Result<Updater> updater = build_updater(*app.config);
    if (!updater) return updater.take_error();
    // Asked again: an earlier check's answer may be stale.
    Result<std::optional<Release>> release = updater_check(*updater, *app.http);
    if (!release) return release.take_error();
    if (!release->has_value()) return make_error(kNoUpdateAvailable);
    Result<std::filesystem::path> program_file = app.program->program_file();
    if (!program_file) return program_file.take_error();
    if (Result<void> installed = updater_download_and_install(*updater, **release, *app.http, *program_file);
        !installed)
        return installed;
    return app.program->restart(*program_file);
}

Result<OrderedJson> check_for_update(const Args&, App& app) {
    return to_json(offered_update(app));
}

Result<OrderedJson> install_update(const Args&, App& app) {
    return null_answer(download_and_restart(app));
}

constexpr CommandEntry kCommands[] = {
    {"check_for_update", Runs::Task, check_for_update},
    {"install_update", Runs::Task, install_update},
};

}  // namespace

void register_update_commands(CommandTable& table) {
    table.add("update", kCommands);
}

}  // namespace tovik
