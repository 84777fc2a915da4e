// The splash hand-over: the splash window stays up at least 5000 ms after the splash page
// reports ready (or after set-up when it never does), then "main" is shown and focused.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "lib/app.hpp"

namespace tovik {

inline constexpr std::uint64_t kMinimumSplashMs = 5000;

// When the main page never asks for the hand-over (its page failed, or it never got a
// frame), the shell asks by itself this long after set-up.
inline constexpr std::chrono::milliseconds kSplashFallbackAfter{15000};

// Whole milliseconds: seconds x 1000 + nanoseconds / 1,000,000; negative spans count as 0.
std::uint64_t whole_milliseconds(std::chrono::steady_clock::duration span);

// The remaining wait before the hand-over, or nullopt when it is due now.
std::optional<std::uint64_t> splash_delay_ms(std::uint64_t elapsed_ms);

// splash_ready: records the current instant as the ready instant.
void mark_splash_ready(App& app);

// close_splashscreen: hands over now, or on a task after the remaining delay.
void request_splash_close(App& app);

// Started by set-up: asks for the hand-over itself unless the page asked first.
void start_splash_fallback(App& app);

// Closes "splashscreen", then shows and focuses "main".
void show_main_window(App& app);

}  // namespace tovik
