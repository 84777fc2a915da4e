#include "platform/gtk/clipboard.hpp"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>

namespace tovik::gtk {

Result<void> GtkClipboardWriter::set_text(const std::string& text) {
    GtkClipboard* board = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!board) return make_error(kClipboardHeldText);
    gtk_clipboard_set_text(board, text.data(), static_cast<gint>(text.size()));
    // Hands the text to a clipboard manager, when one runs, so it outlives the program.
    gtk_clipboard_store(board);
    placed_ = text;
    return {};
}

namespace {

void give_text(GtkClipboard*, GtkSelectionData* selection, guint, gpointer data) {
    const auto* text = static_cast<const std::string*>(data);
    gtk_selection_data_set_text(selection, text->data(), static_cast<gint>(text->size()));
}

// Another program took the clipboard: nothing left to offer.
void taken_over(GtkClipboard*, gpointer) {
    gtk_main_quit();
}

}  // namespace

void keep_clipboard_served(const std::string& text) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child != 0) return;  // the caller (or a failed fork) goes on to exit
    // The child must not hold the caller's pipes open, or whoever reads our output would wait.
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        if (null_fd > STDERR_FILENO) close(null_fd);
    }
    setsid();
    static const std::string offered = text;
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    GtkClipboard* board = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    bool owned = gtk_clipboard_set_with_data(board, targets, static_cast<guint>(count), give_text, taken_over,
                                             const_cast<std::string*>(&offered));
    gtk_target_table_free(targets, count);
    if (owned) gtk_main();
    _exit(0);
}

}  // namespace tovik::gtk
