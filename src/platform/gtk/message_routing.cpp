// The page's messages to the shell: its calls of commands, and the other kinds (window
// operations, shared session values, test hooks), each served by a route of its own.
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "lib/args.hpp"
#include "lib/dispatcher.hpp"
#include "platform/gtk/close_question.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/owned.hpp"
#include "platform/gtk/shell_view.hpp"

namespace tovik::gtk {

// One message: the window it came from, its header, its arguments' text (a call's) and its reply.
struct Shell::Message {
    View& view;
    const nlohmann::json& header;
    std::string args_text;
    Responder respond;
};

namespace {

// A kept reply with the script context it belongs to. Released on the main thread whichever
// thread drops the last reference.
struct PendingReply {
    PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
        : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    ~PendingReply() {
        WebKitScriptMessageReply* r = reply;
        JSCContext* c = context;
        dispatch_to_main([r, c] {
            webkit_script_message_reply_unref(r);
            g_object_unref(c);
        });
    }
};

// A call's reply text: [true, result], or [false, "error text"] ({ code, text } for a refusal
// with a code). A result is wrapped where it lies, as a listing of megabytes costs its size
// again in fresh memory when copied.
std::string reply_text(bool ok, std::string payload, std::string code) {
    if (!ok)
        return "[false," +
               refusal_reply(std::move(payload), std::move(code))
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
               "]";
    payload.insert(0, "[true,");
    payload += ']';
    return payload;
}

// The reply text as a script string. Made from bytes with their length, it is read once into
// the string instead of measured and widened to two bytes a character on the way (a listing's
// reply runs to megabytes, and fresh memory costs time).
Owned<JSCValue> script_string(JSCContext* context, std::string text) {
    return Owned<JSCValue>(jsc_value_new_string_from_bytes(context, take_bytes(std::move(text)).get()));
}

// Answers a page's call on the main thread.
Responder make_responder(const std::shared_ptr<PendingReply>& pending) {
    return [pending](bool ok, std::string payload, std::string code) {
        dispatch_to_main([pending, text = reply_text(ok, std::move(payload), std::move(code))]() mutable {
            Owned<JSCValue> value = script_string(pending->context, std::move(text));
            webkit_script_message_reply_return_value(pending->reply, value.get());
        });
    };
}

template <void (*Act)(GtkWindow*)>
Result<void> window_act(Shell::View& view, const Args&) {
    Act(GTK_WINDOW(view.window));
    return {};
}

template <void (*Act)(GtkWidget*)>
Result<void> widget_act(Shell::View& view, const Args&) {
    Act(view.window);
    return {};
}

Result<void> close_window(Shell::View& view, const Args&) {
    close_now(view);  // the page asked its question before it called this
    return {};
}

Result<void> set_fullscreen(Shell::View& view, const Args& args) {
    if (args.optional_flag("fullscreen").value_or(false))
        gtk_window_fullscreen(GTK_WINDOW(view.window));
    else
        gtk_window_unfullscreen(GTK_WINDOW(view.window));
    return {};
}

constexpr char kSizeNeeded[] = "set_size needs a width and a height above 0";
constexpr char kNotOwnPage[] = "Commands are served only to the program's own pages";

std::string operation_refused_text(const std::string& op) {
    return "window." + op + " not allowed";
}

// A side in logical pixels; 0 when absent or beyond any screen.
int window_side(const Args& args, const char* key) {
    double v = args.optional_number(key).value_or(0);
    return v >= 1 && v <= 100000 ? static_cast<int>(v) : 0;
}

Result<void> set_size(Shell::View& view, const Args& args) {
    int width = window_side(args, "width"), height = window_side(args, "height");
    if (width <= 0 || height <= 0) return make_error(kSizeNeeded);
    gtk_window_resize(GTK_WINDOW(view.window), width, height);
    return {};
}

struct WindowOperation {
    std::string_view name;
    Result<void> (*run)(Shell::View& view, const Args& args);
};

// What a page may do to its own window; any other operation is refused.
constexpr WindowOperation kWindowOperations[] = {
    {"close", close_window},
    {"hide", widget_act<gtk_widget_hide>},
    {"show", widget_act<gtk_widget_show>},
    {"set_focus", window_act<gtk_window_present>},
    {"maximize", window_act<gtk_window_maximize>},
    {"unmaximize", window_act<gtk_window_unmaximize>},
    {"set_fullscreen", set_fullscreen},
    {"set_size", set_size},
};

Result<void> window_operation(Shell::View& view, const std::string& op, const nlohmann::json& args) {
    for (const WindowOperation& operation : kWindowOperations) {
        if (operation.name != op) continue;
        try {
            return operation.run(view, Args(op, args));
        } catch (const ArgError& e) {
            return make_error(e.what());
        }
    }
    return make_error(operation_refused_text(op));
}

nlohmann::json args_of(const nlohmann::json& header) {
    return header.contains("args") ? header["args"] : nlohmann::json();
}

void answer_done(const Responder& respond, const Result<void>& done) {
    if (done)
        respond(true, "null");
    else
        respond(false, done.error());
}

}  // namespace

bool Shell::route_window(Message& message) {
    answer_done(message.respond,
                window_operation(message.view, message.header.value("op", ""), args_of(message.header)));
    return true;
}

bool Shell::route_automation(Message& message) {
    if (!options_.automation) return false;
    std::string op = message.header.value("op", "");
    if (op == "press_close_button") {
        // What the window manager's close button does: a delete event, which asks the page.
        gtk_window_close(GTK_WINDOW(message.view.window));
        message.respond(true, "null");
        return true;
    }
    if (!options_.automation_hook) return false;
    Result<nlohmann::json> done = options_.automation_hook(op, args_of(message.header));
    if (done)
        message.respond(true, done.value().dump());
    else
        message.respond(false, done.error());
    return true;
}

bool Shell::route_share(Message& message) {
    share_session_value(message.view, message.header.value("key", ""), message.header.value("value", ""));
    message.respond(true, "null");
    return true;
}

bool Shell::route_call(Message& message) {
    BridgeCall call;
    call.name = message.header.value("name", "");
    call.args = nlohmann::json::object();  // a call sent without arguments
    call.args_text = std::move(message.args_text);
    call.bytes_payload = message.header.value("bytes", false);
    call.respond = std::move(message.respond);
    worker_.submit(std::move(call));
    return true;
}

namespace {

struct MessageKind {
    std::string_view kind;
    bool (Shell::*route)(Shell::Message& message);
};

// The kinds besides calls; a route that does not take its message (test hooks of a program not
// started for tests) leaves it to be served as a call, as any message of another kind is.
constexpr MessageKind kMessageKinds[] = {
    {"window", &Shell::route_window},
    {"automation", &Shell::route_automation},
    {"share", &Shell::route_share},
};

}  // namespace

void Shell::on_message(View& view, JSCValue* message, WebKitScriptMessageReply* reply) {
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
    Responder respond = make_responder(pending);

    std::string raw = jsc_value_is_string(message) ? take_text(jsc_value_to_string(message)) : std::string();
    // A call's arguments follow its header after the first line break (JSON text escapes every
    // other one). Only the header is read here: a save's rename map may run to megabytes, and
    // parsing it on this thread would stop the window painting.
    std::string args_text;
    if (size_t cut = raw.find('\n'); cut != std::string::npos) {
        args_text.assign(raw, cut + 1);
        raw.resize(cut);
    }
    nlohmann::json parsed = nlohmann::json::parse(raw, nullptr, false);
    // Only the program's own pages get the token, and only while they are its pages.
    if (!parsed.is_object() || parsed.value("token", "") != bridge_token_ ||
        scheme_of(webkit_web_view_get_uri(view.web)) != kAppScheme) {
        respond(false, kNotOwnPage);
        return;
    }
    Message routed{view, parsed, std::move(args_text), std::move(respond)};
    std::string kind = parsed.value("kind", "");
    for (const MessageKind& k : kMessageKinds)
        if (k.kind == kind && (this->*k.route)(routed)) return;
    route_call(routed);
}

}  // namespace tovik::gtk
