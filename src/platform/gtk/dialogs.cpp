/*
 * Shows GTK's native choosers and turns the user's choice into text. Both pickers build a dialog
 * and give it to run_chooser, which blocks until there is an answer, collects the entries and
 * disposes of the dialog, so the pointer must not be used afterwards. A cancelled dialog is no
 * error: the Result then succeeds with an empty optional.
 */
#include "platform/gtk/dialogs.hpp"

#include "lib/text.hpp"
#include "platform/gtk/owned.hpp"

namespace tovik::gtk {

std::string any_case_pattern(const std::string& extension) {
    std::string pattern = "*.";
    for (unsigned char c : extension) {
        if (is_ascii_letter(static_cast<char>(c))) {
            pattern += '[';
            pattern += ascii_lower(static_cast<char>(c));
            pattern += ascii_upper(static_cast<char>(c));
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            // A character between brackets matches only itself, so "c*" gives "*.[cC][*]", which
            // does not match "x.cpp".
            pattern += '[';
            pattern += static_cast<char>(c);
            pattern += ']';
        } else {
            // Digits and the bytes of non-ASCII letters pass through unchanged: "7z" gives
            // "*.7[zZ]".
            pattern += static_cast<char>(c);
        }
    }
    return pattern;
}

namespace {

// A picked entry as a local path, or its URI when it has none (the caller rejects those).
std::string entry_text(GFile* file) {
    if (char* path = g_file_get_path(file)) return take_text(path);
    return take_text(g_file_get_uri(file));
}

// Runs the dialog; nullopt when cancelled, else the chosen entries in the dialog's order.
std::optional<std::vector<std::string>> run_chooser(GtkFileChooserNative* dialog) {
    gint answer = gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog));
    std::optional<std::vector<std::string>> picked;
    if (answer == GTK_RESPONSE_ACCEPT) {
        picked.emplace();
        GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
        for (GSList* f = files; f; f = f->next) picked->push_back(entry_text(G_FILE(f->data)));
        // The caller owns both the list and a reference to each file in it.
        g_slist_free_full(files, g_object_unref);
        // An accepted but empty choice counts as cancelled; pick_folder relies on this when it
        // calls front().
        if (picked->empty()) picked.reset();
    }
    // Destroying closes the dialog but leaves the reference from its creation, which the unref
    // then drops.
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog));
    g_object_unref(dialog);
    return picked;
}

}  // namespace

Result<std::optional<std::vector<std::string>>> GtkDialogs::pick_files(const std::vector<FileFilter>& filters,
                                                                       bool multiple) {
    // The parent is asked for at each call, so the dialog belongs to whichever window the function
    // names at that moment.
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        nullptr, parent_ ? parent_() : nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple);
    for (const FileFilter& f : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        for (const std::string& ext : f.extensions)
            gtk_file_filter_add_pattern(filter, any_case_pattern(ext).c_str());
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);  // takes the floating reference
    }
    return run_chooser(dialog);
}

Result<std::optional<std::string>> GtkDialogs::pick_folder() {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        nullptr, parent_ ? parent_() : nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    auto picked = run_chooser(dialog);
    if (!picked) return std::optional<std::string>{};
    return std::optional<std::string>{picked->front()};
}

}  // namespace tovik::gtk
