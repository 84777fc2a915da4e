// Owners for values the toolkit hands over with a reference or an allocation: each is released
// once, on every way out of the scope that holds it.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>

namespace tovik::gtk {

template <auto Release>
struct Releaser {
    template <class T>
    void operator()(T* value) const {
        Release(value);
    }
};

// A GObject reference by default; a boxed or plain value names its own release function.
template <class T, auto Release = g_object_unref>
using Owned = std::unique_ptr<T, Releaser<Release>>;

using OwnedError = Owned<GError, g_error_free>;

// Takes an allocated C string: its text, or "" for none.
inline std::string take_text(char* allocated) {
    Owned<char, g_free> owned(allocated);
    return owned ? std::string(owned.get()) : std::string();
}

// A text's bytes, owned by the GBytes from here on (no copy: replies and pages run to megabytes).
inline Owned<GBytes, g_bytes_unref> take_bytes(std::string text) {
    auto* owned = new std::string(std::move(text));
    return Owned<GBytes, g_bytes_unref>(g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned));
}

}  // namespace tovik::gtk
