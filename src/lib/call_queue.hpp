// Serves bridge calls one after another. A file dialog runs a nested event loop, during
// which the web view still delivers messages: those wait here until the running call ends.
#pragma once

#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "lib/dispatcher.hpp"

namespace tovik {

struct BridgeCall {
    std::string name;
    nlohmann::json args;
    bool bytes_payload = false;
    Responder respond;
};

// Single-threaded: submit is called on the thread that runs the event loop.
class CallQueue {
   public:
    using Serve = std::function<void(BridgeCall&)>;
    explicit CallQueue(Serve serve) : serve_(std::move(serve)) {}

    // Serves the call now, or queues it when a call is being served (re-entry from a
    // nested loop); the outermost submit drains the queue in arrival order.
    void submit(BridgeCall call);

    bool serving() const { return serving_; }
    size_t waiting() const { return pending_.size(); }

   private:
    Serve serve_;
    std::deque<BridgeCall> pending_;
    bool serving_ = false;
};

// The serve step of the program: dispatches to the table and refuses unknown names.
void serve_bridge_call(const CommandTable& table, App& app, BridgeCall& call);

}  // namespace tovik
