#include "lib/call_queue.hpp"

namespace tovik {

void CallQueue::submit(BridgeCall call) {
    pending_.push_back(std::move(call));
    if (serving_) return;
    serving_ = true;
    while (!pending_.empty()) {
        BridgeCall next = std::move(pending_.front());
        pending_.pop_front();
        try {
            serve_(next);
        } catch (...) {
            // A serve step that throws must not leave the queue stuck in serving mode.
            serving_ = false;
            throw;
        }
    }
    serving_ = false;
}

void serve_bridge_call(const CommandTable& table, App& app, BridgeCall& call) {
    dispatch_command(table, app, call.name, call.args, call.bytes_payload, std::move(call.respond));
}

}  // namespace tovik
