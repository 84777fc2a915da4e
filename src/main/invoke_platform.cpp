#include "main/invoke_platform.hpp"

#include <optional>

#include "lib/service_settings.hpp"
#include "platform/http_curl.hpp"
#include "platform/program_control.hpp"
#include "platform/secret_service.hpp"

#ifdef TOVIK_HAVE_GTK
#include <gtk/gtk.h>

#include "platform/gtk/clipboard.hpp"
#endif

namespace tovik {

struct InvokePlatform::Extra {
    AppConfig config = default_config();
    std::string settings_error;
    std::unique_ptr<CurlHttpClient> http;
    std::unique_ptr<ExecProgramControl> program;
    std::unique_ptr<SecretBackend> secrets = make_secret_backend();
    std::optional<ApiKeyStore> api_key;
#ifdef TOVIK_HAVE_GTK
    std::optional<gtk::GtkClipboardWriter> clipboard;
#endif
};

InvokePlatform::InvokePlatform(ResourceLocator& resources, Dialogs& dialogs) : extra_(std::make_unique<Extra>()) {
    splash_.started = clock_.now();
    app_.config = &default_config();
    app_.resources = &resources;
    app_.dialogs = &dialogs;
    app_.launcher = &launcher_;
    app_.clock = &clock_;
    app_.tasks = &tasks_;
    app_.splash = &splash_;

    // Service settings (hosts, update feed, CA file) may come from the TOVIK_SETTINGS file.
    Result<AppConfig> config = config_from_environment();
    if (config) extra_->config = std::move(config).value();
    else extra_->settings_error = config.error();
    app_.config = &extra_->config;
    extra_->http = std::make_unique<CurlHttpClient>(extra_->config.services.ca_file);
    app_.http = extra_->http.get();
    extra_->program = std::make_unique<ExecProgramControl>(extra_->config.services.updater.install_path);
    app_.program = extra_->program.get();
    extra_->api_key.emplace(extra_->secrets.get());
    app_.api_key = &*extra_->api_key;
#ifdef TOVIK_HAVE_GTK
    // The real clipboard when a display is there; without one write_clipboard reports it.
    if (gtk_init_check(nullptr, nullptr)) {
        extra_->clipboard.emplace();
        app_.clipboard = &*extra_->clipboard;
    }
#endif
}

void InvokePlatform::finish() {
#ifdef TOVIK_HAVE_GTK
    if (extra_->clipboard && extra_->clipboard->placed_text())
        gtk::keep_clipboard_served(*extra_->clipboard->placed_text());
#endif
}

const std::string& InvokePlatform::settings_error() const { return extra_->settings_error; }

InvokePlatform::~InvokePlatform() {
    // Tasks a command started (the splash hand-over delay) use the app: end them first.
    clock_.interrupt();
    tasks_.join_all();
}

}  // namespace tovik
