/*
 * Times the change from the splash window to the main window. request_splash_close measures the
 * time since the ready instant, or since `started` when none was recorded, and switches now or
 * sleeps for the rest first. ready_at and close_requested are shared with tasks, so they are used
 * under splash->lock. start_splash_fallback makes the same request later if none came before.
 */
#include "lib/splash.hpp"

namespace tovik {

std::uint64_t whole_milliseconds(std::chrono::steady_clock::duration span) {
    if (span.count() < 0) return 0;
    // 1,234,567,890 ns splits into 1 s and 234,567,890 ns, giving 1000 + 234 = 1234.
    auto whole_seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(span - whole_seconds);
    return static_cast<std::uint64_t>(whole_seconds.count()) * 1000 +
           static_cast<std::uint64_t>(nanos.count()) / 1'000'000;
}

std::optional<std::uint64_t> splash_delay_ms(std::uint64_t elapsed_ms) {
    // An elapsed 1200 leaves 3800; at exactly 5000 there is nothing left to wait.
    if (elapsed_ms >= kMinimumSplashMs) return std::nullopt;
    return kMinimumSplashMs - elapsed_ms;
}

void show_main_window(App& app) {
    if (app.windows) app.windows->close_splash_and_show_main();
}

void mark_splash_ready(App& app) {
    if (!app.splash || !app.clock) return;
    std::lock_guard<std::mutex> hold(app.splash->lock);
    app.splash->ready_at = app.clock->now();
}

namespace {

// The decision of one hand-over request; the lock is held only for the clock reading.
std::optional<std::uint64_t> delay_now(App& app) {
    if (!app.splash || !app.clock) return std::nullopt;
    std::lock_guard<std::mutex> hold(app.splash->lock);
    app.splash->close_requested = true;
    auto base = app.splash->ready_at.value_or(app.splash->started);
    return splash_delay_ms(whole_milliseconds(app.clock->now() - base));
}

// The task keeps a bare pointer, so the App must outlive it. Without a task runner the sleep
// blocks the caller.
void hand_over_after(App& app, std::uint64_t delay_ms) {
    App* handle = &app;
    auto work = [handle, delay_ms] {
        handle->clock->sleep_for(std::chrono::milliseconds(delay_ms));
        show_main_window(*handle);
    };
    if (app.tasks)
        app.tasks->spawn(work);
    else
        work();
}

}  // namespace

void request_splash_close(App& app) {
    std::optional<std::uint64_t> delay = delay_now(app);
    if (delay)
        hand_over_after(app, *delay);
    else
        show_main_window(app);
}

void start_splash_fallback(App& app) {
    if (!app.tasks || !app.clock || !app.splash) return;
    App* handle = &app;
    app.tasks->spawn([handle] {
        handle->clock->sleep_for(kSplashFallbackAfter);
        bool asked;
        {
            // The inner block frees the lock before request_splash_close, which takes the same
            // non-recursive mutex.
            std::lock_guard<std::mutex> hold(handle->splash->lock);
            asked = handle->splash->close_requested;
        }
        if (!asked) request_splash_close(*handle);
    });
}

}  // namespace tovik
