// The clipboard module (see invoke_clipboard.hpp): the GTK clipboard writer behind a C entry.
#include "main/invoke_clipboard.hpp"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/gtk/clipboard.hpp"

namespace {

// Empty until tovik_clipboard_open succeeds, which must happen before tovik_clipboard_set_text is
// called.
std::optional<tovik::gtk::GtkClipboardWriter> writer;
// Outlives the call so the returned pointer stays valid, until the next failure overwrites it.
std::string last_error;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool tovik_clipboard_open() {
    if (!gtk_init_check(nullptr, nullptr)) return false;
    writer.emplace();
    return true;
}

// Returns null on success, otherwise the error text, which the caller must not free.
__attribute__((visibility("default"))) const char* tovik_clipboard_set_text(const char* text,
                                                                            std::size_t size) {
    tovik::Result<void> placed = writer->set_text(std::string(text, size));
    if (placed) return nullptr;
    last_error = placed.error();
    return last_error.c_str();
}

// Does nothing when opening failed or no text was placed.
__attribute__((visibility("default"))) void tovik_clipboard_keep_served() {
    if (writer && writer->placed_text()) tovik::gtk::keep_clipboard_served(*writer->placed_text());
}
}
