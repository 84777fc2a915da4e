// The clipboard module of tovik-invoke: GTK and its libraries, loaded only when a command
// writes the clipboard, so every other command starts without them.
#pragma once

#include <cstddef>

// Beside the runner's executable.
inline constexpr char kInvokeClipboardModule[] = "tovik-invoke-clipboard.so";

extern "C" {
// Starts the toolkit; false without a display.
using TovikClipboardOpen = bool (*)();
// Places the text; null, or the reason it was not placed (valid until the next call).
using TovikClipboardSetText = const char* (*)(const char* text, std::size_t size);
// Before exit: keeps placed text served (see gtk::keep_clipboard_served).
using TovikClipboardKeepServed = void (*)();
}
