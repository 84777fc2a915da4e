// The desktop shell: windows holding WebKitGTK views that show the embedded front end, the
// command bridge between their pages and the dispatcher, events to the pages, and the window
// operations of the splash hand-over.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/app.hpp"
#include "lib/command_worker.hpp"
#include "lib/dispatcher.hpp"
#include "lib/embedded_content.hpp"
#include "platform/gtk/owned.hpp"

namespace tovik::gtk {

inline constexpr const char* kAppScheme = "tovik";
inline constexpr const char* kAssetScheme = "asset";
// How long the page has to say whether it asks before the window closes.
inline constexpr guint kCloseAnswerMs = 3000;

struct WindowSpec {
    std::string label;
    std::string page;  // path of an embedded page, e.g. "splashscreen.html"
    std::string title;
    int width = 800;
    int height = 600;
    int min_width = 0;
    int min_height = 0;
    bool resizable = true;
    bool decorated = true;
    bool keep_above = false;
    bool centred = false;
    bool maximized = false;
    bool visible = true;
    // Painted by the view before the page's first frame (no white flash), as "#rrggbb".
    std::string background = "#0a0a0a";
};

struct ShellOptions {
    bool automation = false;  // started by WebKitWebDriver
    // With automation, runs when the driver's session starts, before it asks for a view: the
    // windows are built then, so the driver sees the program from its first frame.
    std::function<void()> on_session_start;
    // With automation, the test hooks a page script reaches through window.tovik.automation
    // (queued dialog answers): an operation name and its arguments in, a JSON result or an error.
    std::function<Result<nlohmann::json>(const std::string& op, const nlohmann::json& args)> automation_hook;
};

class Shell : public EventSink, public Windows {
   public:
    Shell(const AppConfig& config, const AssetTable& assets, const CommandTable& table, App& app,
          ShellOptions options);
    ~Shell() override;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    Result<void> build_window(const WindowSpec& spec);

    // The window a dialog should be modal for: the focused one, else "main".
    GtkWindow* dialog_parent() const;

    void emit(const std::string& event, const std::string& payload_json) override;
    void close_splash_and_show_main() override;

    // After the loop ends: lets the running command end (at most `limit`); the waiting ones
    // are dropped.
    bool finish_commands(std::chrono::milliseconds limit) { return worker_.stop(limit); }

    // Internal to the shell's callbacks.
    struct View;
    void on_message(View& view, JSCValue* message, WebKitScriptMessageReply* reply);
    void on_view_loaded(View& view);
    void on_window_destroyed(View& view);
    // The window's close button: true lets it close; otherwise the page is asked first.
    bool on_close_requested(View& view);
    void on_close_answer(const std::string& label, unsigned serial, const std::string& answer);
    void on_page_process_ended(View& view, WebKitWebProcessTerminationReason reason);
    void serve_app_page(WebKitURISchemeRequest* request);
    WebKitWebView* automation_view();
    void on_session_started();

    // The routes of the page's messages (message_routing.cpp), one per kind; false leaves the
    // message to the call route.
    struct Message;
    bool route_call(Message& message);
    bool route_window(Message& message);
    bool route_automation(Message& message);
    bool route_share(Message& message);

   private:
    View* find(const std::string& label) const;
    void share_session_value(View& from, const std::string& key, const std::string& value);

    const AppConfig& config_;
    const AssetTable& assets_;
    App& app_;
    ShellOptions options_;
    std::string policy_;
    std::string bridge_token_;
    Owned<WebKitWebContext> context_;
    CommandWorker worker_;  // the commands, off the window's thread
    std::vector<std::unique_ptr<View>> views_;
    // Values a page shares with the other windows' session storage (it is per view).
    std::map<std::string, std::string> shared_session_;
};

}  // namespace tovik::gtk
