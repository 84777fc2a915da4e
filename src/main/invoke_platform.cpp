#include "main/invoke_platform.hpp"

#include <optional>

#include "lib/service_settings.hpp"
#include "platform/http_curl.hpp"
#include "platform/program_control.hpp"
#include "platform/secret_service.hpp"

#ifdef TOVIK_HAVE_GTK
#include <dlfcn.h>

#include <clocale>
#include <filesystem>

#include "main/invoke_clipboard.hpp"
#endif

namespace tovik {

#ifdef TOVIK_HAVE_GTK
namespace {

// What write_clipboard answers when there is no clipboard to write.
constexpr char kNoClipboard[] = "The native clipboard is not accessible due to being held by another party.";

// The toolkit clipboard, its module loaded on the first write.
class ModuleClipboard : public Clipboard {
   public:
    Result<void> set_text(const std::string& text) override {
        if (!opened_) opened_ = open();
        if (!*opened_) return make_error(kNoClipboard);
        if (const char* failed = set_text_(text.data(), text.size())) return make_error(failed);
        return {};
    }
    void finish() {
        if (opened_ && *opened_) keep_served_();
    }

   private:
    bool open() {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return false;
        void* module = dlopen((exe.parent_path() / kInvokeClipboardModule).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) return false;
        auto start = reinterpret_cast<TovikClipboardOpen>(dlsym(module, "tovik_clipboard_open"));
        set_text_ = reinterpret_cast<TovikClipboardSetText>(dlsym(module, "tovik_clipboard_set_text"));
        keep_served_ =
            reinterpret_cast<TovikClipboardKeepServed>(dlsym(module, "tovik_clipboard_keep_served"));
        return start && set_text_ && keep_served_ && start();
    }

    std::optional<bool> opened_;
    TovikClipboardSetText set_text_ = nullptr;
    TovikClipboardKeepServed keep_served_ = nullptr;
};

}  // namespace
#endif

struct InvokePlatform::Extra {
    AppConfig config = default_config();
    std::string settings_error;
    std::unique_ptr<CurlHttpClient> http;
    std::unique_ptr<ExecProgramControl> program;
    std::unique_ptr<SecretBackend> secrets = make_secret_backend();
    std::optional<ApiKeyStore> api_key;
#ifdef TOVIK_HAVE_GTK
    ModuleClipboard clipboard;
#endif
};

InvokePlatform::InvokePlatform(ResourceLocator& resources, Dialogs& dialogs)
    : extra_(std::make_unique<Extra>()) {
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
    if (config)
        extra_->config = std::move(config).value();
    else
        extra_->settings_error = config.error();
    app_.config = &extra_->config;
    extra_->http = std::make_unique<CurlHttpClient>(extra_->config.services.ca_file);
    app_.http = extra_->http.get();
    extra_->program = std::make_unique<ExecProgramControl>(extra_->config.services.updater.install_path);
    app_.program = extra_->program.get();
    extra_->api_key.emplace(extra_->secrets.get());
    app_.api_key = &*extra_->api_key;
#ifdef TOVIK_HAVE_GTK
    // The locale the toolkit's start-up set before it was loaded on demand.
    std::setlocale(LC_ALL, "");
    // The real clipboard when a display is there; without one write_clipboard reports it.
    app_.clipboard = &extra_->clipboard;
#endif
}

void InvokePlatform::finish() {
#ifdef TOVIK_HAVE_GTK
    extra_->clipboard.finish();
#endif
}

const std::string& InvokePlatform::settings_error() const {
    return extra_->settings_error;
}

InvokePlatform::~InvokePlatform() {
    // Tasks a command started (the splash hand-over delay) use the app: end them first.
    clock_.interrupt();
    tasks_.join_all();
}

}  // namespace tovik
