// The application handle every command body receives: the platform services and the
// little shared state the program has (the splash timing).
#pragma once

#include <chrono>
#include <mutex>
#include <optional>

#include "lib/api_key_store.hpp"
#include "lib/config.hpp"
#include "lib/http.hpp"
#include "lib/services.hpp"

namespace tovik {

// Guarded by its own lock; the only state shared between threads.
struct SplashTiming {
    std::mutex lock;
    std::optional<std::chrono::steady_clock::time_point> ready_at;
    std::chrono::steady_clock::time_point started{};
    // Set by the first hand-over request; the shell's own fallback then stays quiet.
    bool close_requested = false;
};

struct App {
    const AppConfig* config = nullptr;
    ResourceLocator* resources = nullptr;
    Dialogs* dialogs = nullptr;
    Clipboard* clipboard = nullptr;
    Launcher* launcher = nullptr;
    EventSink* events = nullptr;
    Clock* clock = nullptr;
    TaskRunner* tasks = nullptr;
    Windows* windows = nullptr;
    HttpClient* http = nullptr;
    ProgramControl* program = nullptr;
    SplashTiming* splash = nullptr;
    ApiKeyStore* api_key = nullptr;  // the item service key (secret store or session memory)
    TextOrders* text_orders = nullptr;
};

}  // namespace tovik
