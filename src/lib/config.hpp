// The configuration compiled into the program: identity, windows and service settings.
#pragma once

#include <string>

namespace tovik {

struct WindowConfig {
    std::string label;
    std::string page;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
};

struct AppConfig {
    std::string identifier = "com.tovik.quillmark";
    std::string product_name = "Tovik";
    std::string version = "0.1.0";
    std::string description = "Emberhall Client";
    WindowConfig main_window{"main", "index.html", "Tovik", 1500, 980, 1280, 600};
};

// The configuration as built, with the defaults above.
const AppConfig& default_config();

}  // namespace tovik
