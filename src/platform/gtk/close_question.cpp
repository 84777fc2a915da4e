#include "platform/gtk/close_question.hpp"

#include <memory>

#include "platform/gtk/owned.hpp"

namespace tovik::gtk {

void close_now(Shell::View& view) {
    view.close_confirmed = true;
    gtk_window_close(GTK_WINDOW(view.window));
}

namespace {

// The close question's token: the view is found again by its label, as it may be gone by then.
struct CloseAsk {
    Shell* shell;
    std::string label;
    unsigned serial;
};

void on_close_answer_ready(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<CloseAsk> ask(static_cast<CloseAsk*>(data));
    // A page that failed to answer counts as no answer.
    Owned<JSCValue> value(
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
    std::string answer = value && jsc_value_is_string(value.get())
                             ? take_text(jsc_value_to_string(value.get()))
                             : std::string();
    ask->shell->on_close_answer(ask->label, ask->serial, answer);
}

gboolean on_close_answer_late(gpointer data) {
    auto* ask = static_cast<CloseAsk*>(data);
    ask->shell->on_close_answer(ask->label, ask->serial, "");
    return G_SOURCE_REMOVE;
}

void free_close_ask(gpointer data) {
    delete static_cast<CloseAsk*>(data);
}
}  // namespace

bool Shell::on_close_requested(View& view) {
    if (view.close_confirmed || view.label != "main") return true;
    // The page asks when work would be lost; a page that is stuck must not keep the window open.
    unsigned serial = ++view.close_asked;
    if (view.close_timer) g_source_remove(view.close_timer);
    view.close_timer = g_timeout_add_full(G_PRIORITY_DEFAULT, kCloseAnswerMs, on_close_answer_late,
                                          new CloseAsk{this, view.label, serial}, free_close_ask);
    webkit_web_view_evaluate_javascript(
        view.web, "window.__tovikAskClose ? window.__tovikAskClose() : 'close'", -1, nullptr, nullptr,
        nullptr, on_close_answer_ready, new CloseAsk{this, view.label, serial});
    return false;
}

void Shell::on_close_answer(const std::string& label, unsigned serial, const std::string& answer) {
    View* view = find(label);
    if (!view || serial != view->close_asked) return;
    if (view->close_timer) g_source_remove(view->close_timer);
    view->close_timer = 0;
    view->close_asked++;  // answered: the other of answer and time-out finds a new number
    if (answer != "asking") close_now(*view);
}

}  // namespace tovik::gtk
