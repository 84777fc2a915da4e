// Runs work on the thread of the GTK main loop. The closure is owned by the idle source and
// freed after it runs (or when the source is dropped), so every async reply goes through here.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "lib/services.hpp"

namespace tovik::gtk {

void dispatch_to_main(std::function<void()> work);

// True on the thread that runs the GTK main loop.
bool on_main_thread();

// Runs `work` on the main loop's thread and waits for its value; the loop goes on serving
// events meanwhile. On the main thread itself it runs at once.
template <class T>
T call_on_main(std::function<T()> work) {
    if (on_main_thread()) return work();
    struct Slot {
        std::mutex lock;
        std::condition_variable done;
        std::optional<T> value;
    };
    auto slot = std::make_shared<Slot>();
    dispatch_to_main([slot, work = std::move(work)] {
        T value = work();
        std::lock_guard<std::mutex> hold(slot->lock);
        slot->value.emplace(std::move(value));
        slot->done.notify_all();
    });
    std::unique_lock<std::mutex> hold(slot->lock);
    slot->done.wait(hold, [&] { return slot->value.has_value(); });
    return std::move(*slot->value);
}

// The toolkit's dialogs and clipboard for command bodies that run off the main thread.
class MainThreadDialogs : public Dialogs {
   public:
    explicit MainThreadDialogs(Dialogs& inner) : inner_(inner) {}
    Result<std::optional<std::vector<std::string>>> pick_files(const std::vector<FileFilter>& filters,
                                                               bool multiple) override;
    Result<std::optional<std::string>> pick_folder() override;

   private:
    Dialogs& inner_;
};

class MainThreadClipboard : public Clipboard {
   public:
    explicit MainThreadClipboard(Clipboard& inner) : inner_(inner) {}
    Result<void> set_text(const std::string& text) override;

   private:
    Clipboard& inner_;
};

}  // namespace tovik::gtk
