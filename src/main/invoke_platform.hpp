// The real platform layer for the headless runner, with scripted dialogs.
#pragma once

#include <memory>

#include "lib/app.hpp"
#include "platform/posix_services.hpp"

namespace tovik {

class InvokePlatform {
   public:
    InvokePlatform(ResourceLocator& resources, Dialogs& dialogs);
    ~InvokePlatform();
    App& app() { return app_; }
    // Called before the program exits: keeps placed clipboard text available.
    void finish();
    // Why the TOVIK_SETTINGS file could not be applied; empty when it was (or none is named).
    const std::string& settings_error() const;

   private:
    App app_;
    SplashTiming splash_;
    XdgLauncher launcher_;
    SystemClock clock_;
    ThreadTaskRunner tasks_;
    struct Extra;
    std::unique_ptr<Extra> extra_;
};

}  // namespace tovik
