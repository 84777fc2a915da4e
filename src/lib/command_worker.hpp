// Serves the pages' calls on a thread of its own, one after another in arrival order, so the
// window goes on painting and answering while a command reads files or waits on the network.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "lib/dispatcher.hpp"

namespace tovik {

// The check sees the json member's destructor, which may allocate while it flattens nested values.
struct BridgeCall {  // NOLINT(bugprone-exception-escape)
    std::string name;
    nlohmann::json args;
    // The arguments as the page sent them; when set, read on the worker's thread instead of args.
    std::string args_text;
    bool bytes_payload = false;
    Responder respond;
};

// The text a call waiting in the queue is answered with when the program closes.
inline constexpr const char* kClosingText = "The program is closing";

class CommandWorker {
   public:
    using Serve = std::function<void(BridgeCall&)>;
    explicit CommandWorker(Serve serve);
    ~CommandWorker();
    CommandWorker(const CommandWorker&) = delete;
    CommandWorker& operator=(const CommandWorker&) = delete;

    // From any thread; returns at once. After stop, the call is answered with kClosingText.
    void submit(BridgeCall call);

    // Lets the running call end (waiting at most `limit`), answers the waiting ones with
    // kClosingText and ends the thread. Returns false when the running call outlasted the limit;
    // the thread is then left to end with the process.
    bool stop(std::chrono::milliseconds limit);

    size_t waiting();

   private:
    void serve_loop();

    Serve serve_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<BridgeCall> pending_;
    bool stopping_ = false;
    bool serving_ = false;
    std::thread thread_;
};

// The serve step of the program: dispatches to the table and refuses unknown names.
void serve_bridge_call(const CommandTable& table, App& app, BridgeCall& call);

}  // namespace tovik
