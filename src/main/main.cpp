// tovik: the desktop program. Builds the application context on a thread of its own, opens the
// hidden main window and the splash window, and serves the pages' commands on a worker thread.
#include <gtk/gtk.h>
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "commands/import/bonus_templates.hpp"
#include "lib/app.hpp"
#include "lib/bonus_watcher.hpp"
#include "lib/dispatcher.hpp"
#include "lib/embedded_content.hpp"
#include "lib/service_settings.hpp"
#include "lib/splash.hpp"
#include "platform/files.hpp"
#include "platform/gtk/clipboard.hpp"
#include "platform/gtk/dialogs.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/shell.hpp"
#include "platform/http_curl.hpp"
#include "platform/icu_text_order.hpp"
#include "platform/posix_services.hpp"
#include "platform/program_control.hpp"
#include "platform/secret_service.hpp"

namespace tovik {
namespace {

constexpr size_t kContextStackBytes = size_t{8} * 1024 * 1024;
constexpr std::chrono::seconds kLastCommandLimit{20};
constexpr char kUnknownAutomationOperation[] = "unknown automation operation ";

// Everything the shell reads from the build: configuration and embedded pages. Constant.
struct AppContext {
    AppConfig config;
    const AssetTable* assets = nullptr;
};

// The built configuration; an installation names its update server in the TOVIK_SETTINGS file.
AppContext create_app_context(const AssetTable& assets) {
    Result<AppConfig> config = config_from_environment();
    if (!config) throw std::runtime_error(config.error());
    return AppContext{std::move(config).value(), &assets};
}

[[noreturn]] void fatal(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::_Exit(101);
}

struct ContextJob {
    const AssetTable* assets;
    std::optional<AppContext> context;
    std::string error;
};

void* context_creation_thread(void* data) {
    auto* job = static_cast<ContextJob*>(data);
    try {
        job->context = create_app_context(*job->assets);
    } catch (const std::exception& e) {
        job->error = e.what();
    } catch (...) {
        job->error = "unknown failure";
    }
    return nullptr;
}

AppContext build_context_on_big_stack(const AssetTable& assets) {
    ContextJob job{&assets, std::nullopt, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kContextStackBytes);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, context_creation_thread, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
    pthread_setname_np(thread, "app-context");
    pthread_join(thread, nullptr);
    if (!job.context) {
        std::fprintf(stderr, "failed to create the generated application context: %s\n", job.error.c_str());
        std::_Exit(101);
    }
    return *job.context;
}

gtk::WindowSpec main_window_spec(const WindowConfig& w) {
    gtk::WindowSpec spec;
    spec.label = w.label;
    spec.page = w.page;
    spec.title = w.title;
    spec.width = w.width;
    spec.height = w.height;
    spec.min_width = w.min_width;
    spec.min_height = w.min_height;
    spec.maximized = true;
    spec.visible = false;
    return spec;
}

gtk::WindowSpec splash_window_spec() {
    gtk::WindowSpec spec;
    spec.label = "splashscreen";
    spec.page = "splashscreen.html";
    spec.title = "Emberhall Client 3.0";
    spec.width = 560;
    spec.height = 340;
    spec.resizable = false;
    spec.decorated = false;
    spec.keep_above = true;
    spec.centred = true;
    spec.visible = true;
    spec.background = "#1a1208";  // the splash page's own background
    return spec;
}

// Every service the commands reach through the application handle.
struct Services {
    std::optional<ExecutableResourceLocator> resources;
    gtk::GtkClipboardWriter clipboard;
    gtk::MainThreadClipboard clipboard_on_main{clipboard};  // the commands run off the loop's thread
    XdgLauncher launcher;
    SystemClock clock;
    ThreadTaskRunner tasks;
    std::optional<gtk::GtkDialogs> dialogs;
    std::optional<gtk::MainThreadDialogs> dialogs_on_main;
    QueuedDialogs queued_dialogs;  // answers file dialogs when started for automation
    std::unique_ptr<SecretBackend> secrets;
    std::optional<ApiKeyStore> api_key;
    std::optional<CurlHttpClient> http;
    std::optional<ExecProgramControl> program;
    IcuTextOrders text_orders;
    SplashTiming splash;
};

// The set-up step: runs once the event loop is ready and "main" exists (hidden).
Result<void> setup_app(App& app, Services& services, gtk::Shell& shell) {
    services.splash.started = app.clock->now();
    app.splash = &services.splash;
    if (Result<void> built = shell.build_window(splash_window_spec()); !built) return built;
    try {
        App* handle = &app;
        std::thread([handle] { watch_bonus_templates(*handle, bonus_templates_file); }).detach();
    } catch (const std::system_error&) {
        fatal("failed to spawn thread");
    }
    start_splash_fallback(app);
    return {};
}

// The test hooks: queued answers for the coming file dialogs.
Result<nlohmann::json> automation_hook(QueuedDialogs& dialogs, const std::string& op,
                                       const nlohmann::json& args) {
    if (op == "queue_picks") {
        std::vector<std::string> paths;
        if (args.is_object() && args.contains("paths") && args["paths"].is_array())
            for (const auto& p : args["paths"])
                if (p.is_string()) paths.push_back(p.get<std::string>());
        dialogs.queue(std::move(paths));
        return nlohmann::json(dialogs.pending());
    }
    if (op == "clear_picks") {
        dialogs.clear();
        return nlohmann::json(nullptr);
    }
    if (op == "pending_picks") return nlohmann::json(dialogs.pending());
    return make_error(kUnknownAutomationOperation + op);
}

void run(int argc, char** argv) {
    gtk::ShellOptions options;
    std::optional<std::filesystem::path> resource_dir;
    for (int i = 1; i < argc; ++i) {
        // WebKitWebDriver starts the program with this flag and drives it over the inspector.
        if (std::strcmp(argv[i], "--automation") == 0)
            options.automation = true;
        else if (std::strcmp(argv[i], "--resource-dir") == 0 && i + 1 < argc)
            resource_dir = argv[++i];
    }

    static const AppContext context = build_context_on_big_stack(embedded_assets());

    int gtk_argc = 1;
    char** gtk_argv = argv;
    if (!gtk_init_check(&gtk_argc, &gtk_argv)) fatal("running the application failed: cannot open display");

    static Services services;
    static App app;
    app.config = &context.config;
    services.http.emplace(context.config.services.ca_file);
    app.http = &*services.http;
    services.program.emplace(context.config.services.updater.install_path);
    app.program = &*services.program;
    services.resources.emplace(resource_dir);
    app.resources = &*services.resources;
    services.secrets = make_secret_backend();
    services.api_key.emplace(services.secrets.get());
    app.api_key = &*services.api_key;
    app.text_orders = &services.text_orders;
    app.clipboard = &services.clipboard_on_main;
    app.launcher = &services.launcher;
    app.clock = &services.clock;
    app.tasks = &services.tasks;

    static const WindowConfig main_window = context.config.main_window;
    static gtk::Shell* shell_handle = nullptr;
    // The configured window first; the set-up step once the event loop is ready.
    auto start = [] {
        gtk::Shell& shell = *shell_handle;
        if (Result<void> built = shell.build_window(main_window_spec(main_window)); !built)
            fatal("Failed to setup app: " + built.error());
        gtk::dispatch_to_main([&shell] {
            Result<void> done = setup_app(app, services, shell);
            if (!done) fatal("Failed to setup app: error encountered during setup hook: " + done.error());
        });
    };
    if (options.automation) {
        options.on_session_start = start;
        options.automation_hook = [](const std::string& op, const nlohmann::json& args) {
            return automation_hook(services.queued_dialogs, op, args);
        };
    }

    static gtk::Shell shell(context.config, *context.assets, command_table(), app, options);
    shell_handle = &shell;
    services.dialogs.emplace([] { return shell.dialog_parent(); });
    // Started for automation, the file dialogs answer what the test queued instead of showing.
    if (options.automation)
        app.dialogs = &services.queued_dialogs;
    else
        app.dialogs = &services.dialogs_on_main.emplace(*services.dialogs);
    app.events = &shell;
    app.windows = &shell;

    if (!options.automation) start();
    gtk_main();
    // A command still writing (a generator run, an archive save) ends before the process does.
    (void)shell.finish_commands(kLastCommandLimit);
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace
}  // namespace tovik

int main(int argc, char** argv) {
    // Under a file-size limit a write then fails with its own error text instead of ending the program.
    tovik::files::ignore_file_size_signal();
    tovik::run(argc, argv);
    return 0;
}
