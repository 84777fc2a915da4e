#include "main/invoke_platform.hpp"

namespace tovik {

struct InvokePlatform::Extra {};

InvokePlatform::InvokePlatform(ResourceLocator& resources, Dialogs& dialogs) : extra_(std::make_unique<Extra>()) {
    splash_.started = clock_.now();
    app_.config = &default_config();
    app_.resources = &resources;
    app_.dialogs = &dialogs;
    app_.launcher = &launcher_;
    app_.clock = &clock_;
    app_.tasks = &tasks_;
    app_.splash = &splash_;
}

InvokePlatform::~InvokePlatform() = default;

}  // namespace tovik
