// Native file and folder pick dialogs (GtkFileChooserNative). They run a nested main loop
// and return when the user has chosen.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "lib/services.hpp"

namespace tovik::gtk {

class GtkDialogs : public Dialogs {
   public:
    // parent gives the window the dialog is modal for (may return nullptr).
    explicit GtkDialogs(std::function<GtkWindow*()> parent = {}) : parent_(std::move(parent)) {}
    Result<std::optional<std::vector<std::string>>> pick_files(const std::vector<FileFilter>& filters,
                                                               bool multiple) override;
    Result<std::optional<std::string>> pick_folder() override;

   private:
    std::function<GtkWindow*()> parent_;
};

// "bmp" -> "*.[bB][mM][pP]": GTK filter patterns are case-sensitive.
std::string any_case_pattern(const std::string& extension);

}  // namespace tovik::gtk
