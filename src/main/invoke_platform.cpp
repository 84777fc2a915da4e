#include "main/invoke_platform.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <optional>

#include "lib/service_settings.hpp"
#include "main/invoke_collation.hpp"
#include "main/invoke_services.hpp"
#include "platform/program_control.hpp"

#ifdef TOVIK_HAVE_GTK
#include <clocale>

#include "main/invoke_clipboard.hpp"
#endif

namespace tovik {

namespace {

// A module built beside the runner's executable, loaded for good; null when it cannot be.
void* open_module(const char* name) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return nullptr;
    return dlopen((exe.parent_path() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Why the services module is not there.
std::string services_missing() {
    const char* why = dlerror();
    return std::string(kInvokeServicesModule) + " could not be loaded" + (why ? std::string(": ") + why : "");
}

template <class Entry>
Entry services_entry(const char* name) {
    static void* module = open_module(kInvokeServicesModule);
    return module ? reinterpret_cast<Entry>(dlsym(module, name)) : nullptr;
}

// The libcurl client, its module loaded on the first request.
class ModuleHttpClient : public HttpClient {
   public:
    explicit ModuleHttpClient(std::string ca_file) : ca_file_(std::move(ca_file)) {}
    Result<HttpResponse> get(const HttpRequest& request) override {
        if (HttpClient* client = opened(); client) return client->get(request);
        return missing(request);
    }
    Result<HttpResponse> get_into(const HttpRequest& request, const HttpBodySink& sink) override {
        if (HttpClient* client = opened(); client) return client->get_into(request, sink);
        return missing(request);
    }

   private:
    HttpClient* opened() {
        std::call_once(opened_, [&] {
            if (auto make = services_entry<TovikServicesHttp>("tovik_services_http"))
                client_.reset(make(ca_file_.c_str()));
            else
                missing_ = services_missing();
        });
        return client_.get();
    }
    Error missing(const HttpRequest& request) const {
        return make_error(request_failed_text(request, missing_));
    }

    std::string ca_file_;
    std::once_flag opened_;
    std::unique_ptr<HttpClient> client_;
    std::string missing_;
};

// The desktop's secret store, its module loaded on the first use; without the module no
// store answers and the key is kept for the session.
class ModuleSecretBackend : public SecretBackend {
   public:
    Result<std::optional<std::string>> read() override {
        if (SecretBackend* store = opened()) return store->read();
        return make_error(missing_);
    }
    Result<void> store(const std::string& secret) override {
        if (SecretBackend* store = opened()) return store->store(secret);
        return make_error(missing_);
    }
    Result<void> remove() override {
        if (SecretBackend* store = opened()) return store->remove();
        return make_error(missing_);
    }

   private:
    SecretBackend* opened() {
        std::call_once(opened_, [&] {
            if (auto make = services_entry<TovikServicesSecrets>("tovik_services_secrets"))
                store_.reset(make());
            else
                missing_ = services_missing();
        });
        return store_.get();
    }

    std::once_flag opened_;
    std::unique_ptr<SecretBackend> store_;
    std::string missing_;
};

// ICU's collation, its module loaded by the first listing that sorts; without the module no
// order opens.
class ModuleTextOrders : public TextOrders {
   public:
    std::unique_ptr<TextOrder> open(const std::string& locale) override {
        std::call_once(opened_, [&] {
            if (void* module = open_module(kInvokeCollationModule))
                open_ = reinterpret_cast<TovikCollationOpen>(dlsym(module, "tovik_collation_open"));
        });
        return std::unique_ptr<TextOrder>(open_ ? open_(locale.c_str()) : nullptr);
    }

   private:
    std::once_flag opened_;
    TovikCollationOpen open_ = nullptr;
};

#ifdef TOVIK_HAVE_GTK
// The toolkit clipboard, its module loaded on the first write.
class ModuleClipboard : public Clipboard {
   public:
    Result<void> set_text(const std::string& text) override {
        if (!opened_) opened_ = open();
        if (!*opened_) return make_error(kClipboardHeldText);
        if (const char* failed = set_text_(text.data(), text.size())) return make_error(failed);
        return {};
    }
    void finish() {
        if (opened_ && *opened_) keep_served_();
    }

   private:
    bool open() {
        void* module = open_module(kInvokeClipboardModule);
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
#endif

}  // namespace

struct InvokePlatform::Extra {
    AppConfig config = default_config();
    std::string settings_error;
    std::unique_ptr<ModuleHttpClient> http;
    std::unique_ptr<ExecProgramControl> program;
    std::unique_ptr<SecretBackend> secrets =
        secret_backend_from_environment([] { return std::make_unique<ModuleSecretBackend>(); });
    std::optional<ApiKeyStore> api_key;
    ModuleTextOrders text_orders;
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
    extra_->http = std::make_unique<ModuleHttpClient>(extra_->config.services.ca_file);
    app_.http = extra_->http.get();
    extra_->program = std::make_unique<ExecProgramControl>(extra_->config.services.updater.install_path);
    app_.program = extra_->program.get();
    extra_->api_key.emplace(extra_->secrets.get());
    app_.api_key = &*extra_->api_key;
    app_.text_orders = &extra_->text_orders;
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
