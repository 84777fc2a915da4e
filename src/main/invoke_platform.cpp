#include "main/invoke_platform.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "lib/loadable_module.hpp"
#include "lib/service_settings.hpp"
#include "lib/text.hpp"
#include "main/invoke_collation.hpp"
#include "main/invoke_services.hpp"
#include "platform/files.hpp"
#include "platform/program_control.hpp"

#ifdef TOVIK_HAVE_GTK
#include <clocale>

#include "main/invoke_clipboard.hpp"
#endif

namespace tovik {

namespace {

constexpr std::string_view kModuleMissing = "is missing";
constexpr std::string_view kModuleNotFile = "is not a file";
constexpr std::string_view kModuleUnreadable = "cannot be read ({})";
constexpr std::string_view kModuleEmpty = "is empty";
constexpr std::string_view kModuleCut = "is cut short (it has {} bytes of the {} it needs)";
constexpr std::string_view kModuleNotLoadable = "is not a loadable module";
constexpr std::string_view kModuleNotLoaded = "could not be loaded: {}";
constexpr std::string_view kModuleNoEntry = "does not hold its entry {}";
constexpr std::string_view kCollationModuleUnfit = "the collation module {} {}";
constexpr std::string_view kModuleNoFolder = "cannot be found (the runner's own folder is unknown: {})";

// A module opened for good, or why it is not: a phrase that follows the module's name.
struct Module {
    void* handle = nullptr;
    std::string why;
};

// Why the module file cannot be loaded, or empty. Checked before the loader maps it: a cut file
// would end the runner with SIGBUS inside dlopen instead of a refusal.
std::string module_unfit(const std::filesystem::path& path) {
    auto opened = files::open(path, {.non_blocking = true});
    if (!opened && opened.error().code == ENOENT) return std::string(kModuleMissing);
    const auto unreadable = [](files::OsError error) {
        return fill_text(kModuleUnreadable, {io_error_text(error.code)});
    };
    if (!opened) return unreadable(opened.error());
    auto info = files::status(*opened);
    if (!info) return unreadable(info.error());
    if (info->kind != files::FileKind::Regular) return std::string(kModuleNotFile);
    const auto read = [&](std::uint64_t offset, std::uint64_t bytes) -> Result<std::string> {
        std::string part(static_cast<std::size_t>(bytes), '\0');
        auto got = files::read_at(*opened, part.data(), part.size(), offset);
        if (!got) return make_error(unreadable(got.error()));
        part.resize(*got);
        return part;
    };
    const auto said = [&](const ModuleCheck& check) {
        switch (check.fault) {
            case ModuleFault::None:
                return std::string();
            case ModuleFault::Empty:
                return std::string(kModuleEmpty);
            case ModuleFault::NotModule:
                return std::string(kModuleNotLoadable);
            case ModuleFault::Cut:
                return fill_text(kModuleCut,
                                 {std::to_string(info->size_in_bytes), std::to_string(check.needed_bytes)});
        }
        return std::string();
    };
    Result<std::string> header = read(0, std::min<std::uint64_t>(info->size_in_bytes, kElfHeaderBytes));
    if (!header) return header.error();
    const ModuleCheck head = check_module_header(*header, info->size_in_bytes);
    if (head.fault != ModuleFault::None) return said(head);
    Result<std::string> table = read(head.table_offset, head.table_bytes);
    if (!table) return table.error();
    return said(check_module_segments(*table, info->size_in_bytes));
}

// A module built beside the runner's executable, checked, then loaded for good.
Module open_module(const char* name) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {nullptr, fill_text(kModuleNoFolder, {io_error_text(ec)})};
    const std::filesystem::path path = exe.parent_path() / name;
    if (std::string unfit = module_unfit(path); !unfit.empty()) return {nullptr, std::move(unfit)};
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return {nullptr, fill_text(kModuleNotLoaded, {why ? why : "unknown"})};
    }
    return {handle, {}};
}

// The entry `name` of an opened module; null, with why in `why`, when there is none.
template <class Entry>
Entry module_entry(const Module& module, const char* name, std::string& why) {
    if (!module.handle) {
        why = module.why;
        return nullptr;
    }
    auto entry = reinterpret_cast<Entry>(dlsym(module.handle, name));
    if (!entry) why = fill_text(kModuleNoEntry, {name});
    return entry;
}

// The services module's entry; null, with the refusal in `missing`, when it cannot be had.
template <class Entry>
Entry services_entry(const char* name, std::string& missing) {
    static const Module module = open_module(kInvokeServicesModule);
    std::string why;
    auto entry = module_entry<Entry>(module, name, why);
    if (!entry) missing = std::string(kInvokeServicesModule) + " " + why;
    return entry;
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
            if (auto make = services_entry<TovikServicesHttp>("tovik_services_http", missing_))
                client_.reset(make(ca_file_.c_str()));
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
            if (auto make = services_entry<TovikServicesSecrets>("tovik_services_secrets", missing_))
                store_.reset(make());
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
            module_ = open_module(kInvokeCollationModule);
            open_ = module_entry<TovikCollationOpen>(module_, "tovik_collation_open", why_);
        });
        return std::unique_ptr<TextOrder>(open_ ? open_(locale.c_str()) : nullptr);
    }
    std::string unavailable() const override {
        if (open_) return {};
        return fill_text(kCollationModuleUnfit, {kInvokeCollationModule, why_});
    }

   private:
    std::once_flag opened_;
    Module module_;
    std::string why_;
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
        const Module module = open_module(kInvokeClipboardModule);
        std::string why;  // the clipboard's refusal says it is not accessible, whatever the cause
        auto start = module_entry<TovikClipboardOpen>(module, "tovik_clipboard_open", why);
        set_text_ = module_entry<TovikClipboardSetText>(module, "tovik_clipboard_set_text", why);
        keep_served_ = module_entry<TovikClipboardKeepServed>(module, "tovik_clipboard_keep_served", why);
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
