#include "platform/gtk/shell.hpp"

#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "generated/version.hpp"
#include "lib/text.hpp"
#include "lib/window_icon.hpp"
#include "platform/gtk/bridge_script.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/offscreen_stage.hpp"
#include "platform/gtk/owned.hpp"
#include "platform/gtk/scheme.hpp"
#include "platform/gtk/shell_view.hpp"
#include "platform/posix_services.hpp"

namespace tovik::gtk {

std::string scheme_of(const char* uri) {
    return uri ? take_text(g_uri_parse_scheme(uri)) : std::string();
}

namespace {

std::string random_token(size_t bytes) {
    std::random_device rd;
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        unsigned v = rd() & 0xff;
        out += hex_digit(v >> 4, HexCase::Lower);
        out += hex_digit(v, HexCase::Lower);
    }
    return out;
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
    auto* view = static_cast<Shell::View*>(data);
    view->shell->on_message(*view, message, reply);
    return TRUE;
}

bool is_web_link(const char* uri) {
    std::string scheme = scheme_of(uri);
    return scheme == "http" || scheme == "https";
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // Links meant for a new window go to the system browser (never a view holding the bridge),
        // and only web links.
        if (is_web_link(uri)) (void)spawn_detached({"xdg-open", uri});
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    std::string scheme = scheme_of(uri);
    // The program's own pages, and frames the page policy admits (it names only https hosts);
    // top-level loads elsewhere are stopped in on_load_changed.
    if (scheme == kAppScheme || scheme == "about" || scheme == "https" || scheme == "data" ||
        scheme == "blob")
        return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void on_load_changed(WebKitWebView* web, WebKitLoadEvent event, gpointer data) {
    auto* view = static_cast<Shell::View*>(data);
    if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_COMMITTED) {
        // A top-level page of another origin would replace the user's unsaved lists.
        if (scheme_of(webkit_web_view_get_uri(web)) != kAppScheme) webkit_web_view_stop_loading(web);
    } else if (event == WEBKIT_LOAD_FINISHED) {
        view->shell->on_view_loaded(*view);
    }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return TRUE;  // the web view's own menu offers Reload, which would wipe the page's state
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
}

gboolean on_view_close(WebKitWebView*, gpointer data) {
    auto* view = static_cast<Shell::View*>(data);
    if (view->window) gtk_widget_destroy(view->window);
    return TRUE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* view = static_cast<Shell::View*>(data);
    return view->shell->on_close_requested(*view) ? FALSE : TRUE;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* view = static_cast<Shell::View*>(data);
    view->shell->on_page_process_ended(*view, reason);
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* view = static_cast<Shell::View*>(data);
    view->shell->on_window_destroyed(*view);
}

WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
    return static_cast<Shell*>(data)->automation_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* shell = static_cast<Shell*>(data);
    Owned<WebKitApplicationInfo, webkit_application_info_unref> info(webkit_application_info_new());
    webkit_application_info_set_name(info.get(), "Tovik");
    webkit_application_info_set_version(info.get(), kVersionMajor, kVersionMinor, kVersionPatch);
    webkit_automation_session_set_application_info(session, info.get());
    shell->on_session_started();
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), shell);
}

// The web hosts the pages build addresses on (host or host:port, https implied).
std::string page_hosts_json(const ServiceSettings& s) {
    nlohmann::json hosts{{"repositoryRaw", s.repository_raw_host},
                         {"npcList", s.npc_list_host},
                         {"itemImage", s.divine_pride_image_host}};
    return hosts.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// "name:port" or "[v6]:port" without the port: the web view trusts certificates per host name.
std::string host_name(const std::string& host) {
    if (!host.empty() && host.front() == '[') return host.substr(1, host.find(']') - 1);
    size_t colon = host.find(':');
    return colon != std::string::npos && host.find(':', colon + 1) == std::string::npos
               ? host.substr(0, colon)
               : host;
}

void free_object_list(GList* list) {
    g_list_free_full(list, g_object_unref);
}

// Under automation the tests serve the item databases from a loopback server whose
// certificate is the CA file's: the page's own fetch trusts it for that host only.
void trust_test_certificates(WebKitWebContext* context, const ServiceSettings& s) {
    if (s.ca_file.empty()) return;
    GError* failed = nullptr;
    Owned<GList, free_object_list> certificates(
        g_tls_certificate_list_new_from_file(s.ca_file.c_str(), &failed));
    if (OwnedError error{failed}) {
        g_printerr("cannot read the CA file %s: %s\n", s.ca_file.c_str(), error->message);
        return;
    }
    std::string host = host_name(s.repository_raw_host);
    for (GList* item = certificates.get(); item; item = item->next)
        webkit_web_context_allow_tls_certificate_for_host(context, G_TLS_CERTIFICATE(item->data),
                                                          host.c_str());
}

void serve_app(WebKitURISchemeRequest* request, gpointer data) {
    static_cast<Shell*>(data)->serve_app_page(request);
}

void serve_asset_cb(WebKitURISchemeRequest* request, gpointer) {
    serve_asset(request);
}

// GTK keeps its own reference; the pixels are static, so the pixbuf needs no free function.
void set_default_window_icon() {
    auto pixels = window_icon_rgba();
    Owned<GdkPixbuf> icon(gdk_pixbuf_new_from_data(pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                   kWindowIconSize, kWindowIconSize, kWindowIconSize * 4,
                                                   nullptr, nullptr));
    gtk_window_set_default_icon(icon.get());
}

}  // namespace

Shell::Shell(const AppConfig& config, const AssetTable& assets, const CommandTable& table, App& app,
             ShellOptions options)
    : config_(config),
      assets_(assets),
      app_(app),
      options_(std::move(options)),
      policy_(content_security_policy(config)),
      bridge_token_(random_token(16)),
      worker_([&table, &app](BridgeCall& call) { serve_bridge_call(table, app, call); }) {
    set_default_window_icon();
    // Local storage must outlive the program, so the data folder is fixed per user.
    std::string data_dir = std::string(g_get_user_data_dir()) + "/" + config.identifier;
    std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + config.identifier;
    Owned<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
    context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
    WebKitWebContext* context = context_.get();

    webkit_web_context_register_uri_scheme(context, kAppScheme, serve_app, this, nullptr);
    webkit_web_context_register_uri_scheme(context, kAssetScheme, serve_asset_cb, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    for (const char* scheme : {kAppScheme, kAssetScheme}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
    if (options_.automation) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), this);
        trust_test_certificates(context, config.services);
    }
}

Shell::~Shell() {
    for (auto& view : views_) {
        if (view->window) {
            g_signal_handlers_disconnect_by_data(view->window, view.get());
            gtk_widget_destroy(view->window);
        }
    }
    views_.clear();
}

namespace {

// The name the page's bridge posts to (window.webkit.messageHandlers.tovik in page-bridge.js).
constexpr char kMessageHandler[] = "tovik";

// The page's end of the bridge: the handler its calls reach and the script that wraps it.
Owned<WebKitUserContentManager> bridge_content(const std::string& script, Shell::View& view) {
    Owned<WebKitUserContentManager> content(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), kMessageHandler,
                                                                           nullptr);
    Owned<WebKitUserScript, webkit_user_script_unref> user_script(
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), user_script.get());
    const std::string received = std::string("script-message-with-reply-received::") + kMessageHandler;
    g_signal_connect(content.get(), received.c_str(), G_CALLBACK(on_script_message), &view);
    return content;
}

// The view's settings, and the callbacks that keep it on the program's own pages.
void settle_web_view(Shell::View& view, const std::string& background_colour) {
    GdkRGBA background;
    if (gdk_rgba_parse(&background, background_colour.c_str()))
        webkit_web_view_set_background_color(view.web, &background);
    WebKitSettings* settings = webkit_web_view_get_settings(view.web);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The pages' canvases hold small sprite pictures written pixel by pixel: drawn on the CPU, the
    // first one costs no graphics context (most of a second the first time without a GPU).
    webkit_settings_set_enable_2d_canvas_acceleration(settings, FALSE);
    g_signal_connect(view.web, "decide-policy", G_CALLBACK(on_decide_policy), &view);
    g_signal_connect(view.web, "load-changed", G_CALLBACK(on_load_changed), &view);
    g_signal_connect(view.web, "context-menu", G_CALLBACK(on_context_menu), &view);
    g_signal_connect(view.web, "create", G_CALLBACK(on_create), &view);
    g_signal_connect(view.web, "close", G_CALLBACK(on_view_close), &view);
    g_signal_connect(view.web, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &view);
}

// The toplevel window sized and placed as its settings say, answering its close button through the shell.
GtkWidget* make_window(const WindowSpec& spec, Shell::View& view) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* w = GTK_WINDOW(window);
    gtk_window_set_title(w, spec.title.c_str());
    gtk_window_set_default_size(w, spec.width, spec.height);
    if (spec.min_width > 0 || spec.min_height > 0) {
        GdkGeometry hints{};
        hints.min_width = spec.min_width;
        hints.min_height = spec.min_height;
        gtk_window_set_geometry_hints(w, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_resizable(w, spec.resizable);
    gtk_window_set_decorated(w, spec.decorated);
    if (spec.keep_above) {
        gtk_window_set_keep_below(w, FALSE);
        gtk_window_set_keep_above(w, TRUE);
    }
    if (spec.centred) gtk_window_set_position(w, GTK_WIN_POS_CENTER);
    if (spec.maximized) gtk_window_maximize(w);
    // The window's own fill shows before the view has drawn anything.
    Owned<GtkCssProvider> css(gtk_css_provider_new());
    std::string window_css = "window { background-color: " + spec.background + "; }";
    gtk_css_provider_load_from_data(css.get(), window_css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &view);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &view);
    return window;
}

}  // namespace

namespace {

std::string window_exists_text(const std::string& label) {
    return "a window with label `" + label + "` already exists";
}

}  // namespace

Result<void> Shell::build_window(const WindowSpec& spec) {
    if (find(spec.label)) return make_error(window_exists_text(spec.label));
    auto view = std::make_unique<View>();
    view->shell = this;
    view->label = spec.label;

    // The web view holds the content manager from here on.
    Owned<WebKitUserContentManager> content = bridge_content(
        bridge_script(assets_, bridge_token_, page_hosts_json(config_.services), options_.automation), *view);
    // Later windows share the first one's web process: the splash page then starts at once
    // instead of waiting for a process of its own, and reports ready before the main page asks.
    // A related view takes its context and its automation flag from the view it relates to; naming
    // them again draws a critical.
    WebKitWebView* related = views_.empty() ? nullptr : views_.front()->web;
    view->web = WEBKIT_WEB_VIEW(related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                       "user-content-manager", content.get(), nullptr)
                                        : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                                       "user-content-manager", content.get(),
                                                       "is-controlled-by-automation",
                                                       options_.automation ? TRUE : FALSE, nullptr));
    settle_web_view(*view, spec.background);

    view->window = make_window(spec, *view);
    gtk_container_add(GTK_CONTAINER(view->window), GTK_WIDGET(view->web));

    view->uri = std::string(kAppScheme) + "://localhost/" + spec.page;
    webkit_web_view_load_uri(view->web, view->uri.c_str());
    gtk_widget_show(GTK_WIDGET(view->web));
    if (spec.visible) {
        gtk_widget_show(view->window);
    } else {
        gtk_widget_realize(view->window);
        view->staged = stage_offscreen(view->window);
    }
    views_.push_back(std::move(view));
    return {};
}

Shell::View* Shell::find(const std::string& label) const {
    for (const auto& view : views_)
        if (view->label == label) return view.get();
    return nullptr;
}

GtkWindow* Shell::dialog_parent() const {
    for (const auto& view : views_)
        if (view->window && gtk_window_is_active(GTK_WINDOW(view->window))) return GTK_WINDOW(view->window);
    View* main = find("main");
    return main ? GTK_WINDOW(main->window) : nullptr;
}

void Shell::on_session_started() {
    if (auto start = std::exchange(options_.on_session_start, nullptr)) start();
}

WebKitWebView* Shell::automation_view() {
    View* main = find("main");
    return main ? main->web : nullptr;
}

namespace {

std::string js_text(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void run_script(WebKitWebView* web, const std::string& script) {
    webkit_web_view_evaluate_javascript(web, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void Shell::share_session_value(View& from, const std::string& key, const std::string& value) {
    shared_session_[key] = value;
    std::string script =
        "window.__tovikTakeShared && window.__tovikTakeShared(" + js_text(key) + "," + js_text(value) + ")";
    for (const auto& view : views_)
        if (view.get() != &from) run_script(view->web, script);
}

void Shell::on_view_loaded(View& view) {
    // A page that loads after a value was shared still finds it in its session storage.
    for (const auto& [key, value] : shared_session_)
        run_script(view.web, "window.__tovikTakeShared && window.__tovikTakeShared(" + js_text(key) + "," +
                                 js_text(value) + ")");
    if (!view.process_ended_text.empty()) {
        nlohmann::json payload{{"message", std::exchange(view.process_ended_text, {})}};
        run_script(view.web, "window.__tovikDeliver && window.__tovikDeliver(\"web-process-ended\"," +
                                 payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                                 ")");
    }
}

namespace {

std::string process_ended_text(WebKitWebProcessTerminationReason reason) {
    const char* what = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory"
                       : reason == WEBKIT_WEB_PROCESS_CRASHED             ? "crashed"
                                                                          : "was ended";
    return std::string("The page's process ") + what +
           ", so the page was loaded again. The rows, shops, packages and open editors it held are "
           "gone; files already generated are kept.";
}

}  // namespace

void Shell::on_page_process_ended(View& view, WebKitWebProcessTerminationReason reason) {
    view.process_ended_text = process_ended_text(reason);
    g_printerr("%s: %s\n", view.label.c_str(), view.process_ended_text.c_str());
    webkit_web_view_load_uri(view.web, view.uri.c_str());
}

void Shell::on_window_destroyed(View& view) {
    bool was_main = view.label == "main";
    for (auto it = views_.begin(); it != views_.end(); ++it) {
        if (it->get() == &view) {
            views_.erase(it);
            break;
        }
    }
    if (was_main) gtk_main_quit();
}

void Shell::emit(const std::string& event, const std::string& payload_json) {
    std::string script = "window.__tovikDeliver && window.__tovikDeliver(" + js_text(event) + "," +
                         (payload_json.empty() ? std::string("null") : payload_json) + ")";
    dispatch_to_main([this, script] {
        for (const auto& view : views_) run_script(view->web, script);
    });
}

void Shell::close_splash_and_show_main() {
    dispatch_to_main([this] {
        if (View* splash = find("splashscreen")) gtk_window_close(GTK_WINDOW(splash->window));
        if (View* main = find("main")) {
            // Its page has drawn off the screen, so its first frame on the screen holds the page.
            if (std::exchange(main->staged, false)) leave_stage(main->window);
            gtk_widget_show(main->window);
            gtk_window_present(GTK_WINDOW(main->window));
        }
    });
}

void Shell::serve_app_page(WebKitURISchemeRequest* request) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    serve_page(request, assets_, policy_, path ? path : "/");
}

}  // namespace tovik::gtk
