#include "platform/gtk/clipboard.hpp"

#include <gtk/gtk.h>

namespace tovik::gtk {

Result<void> GtkClipboardWriter::set_text(const std::string& text) {
    GtkClipboard* board = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!board) return make_error("The native clipboard is not accessible due to being held by another party.");
    gtk_clipboard_set_text(board, text.data(), static_cast<gint>(text.size()));
    // Hands the text to a clipboard manager, when one runs, so it outlives the program.
    gtk_clipboard_store(board);
    return {};
}

}  // namespace tovik::gtk
