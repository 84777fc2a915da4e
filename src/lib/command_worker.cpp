/*
 * Runs bridge calls one at a time on a thread owned by CommandWorker. submit queues a call,
 * serve_loop takes it out and runs it with the lock released, and stop answers what is still
 * waiting and joins the thread. lock_ guards the queue and both flags; changed_ signals new work,
 * stopping and the end of a call. serve_bridge_call reads the arguments and dispatches them.
 */
#include "lib/command_worker.hpp"

#include <new>
#include <utility>

namespace tovik {
namespace {

std::string not_json_text(const std::string& name) {
    return "The arguments of " + name + " are not JSON";
}

}  // namespace

CommandWorker::CommandWorker(Serve serve) : serve_(std::move(serve)) {
    thread_ = std::thread([this] { serve_loop(); });
}

CommandWorker::~CommandWorker() {
    // Destroying a joinable std::thread terminates the process, so one that outlasts the wait is
    // detached.
    if (!stop(std::chrono::hours(24))) thread_.detach();
}

void CommandWorker::submit(BridgeCall call) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!stopping_) {
            pending_.push_back(std::move(call));
            changed_.notify_all();
            return;
        }
    }
    // Answered with the lock released, so a responder that calls submit again does not deadlock.
    call.respond(false, kClosingText);
}

size_t CommandWorker::waiting() {
    std::lock_guard<std::mutex> hold(lock_);
    return pending_.size();
}

void CommandWorker::serve_loop() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return stopping_ || !pending_.empty(); });
        // Tested before the queue is touched: stop empties it, and front() on an empty deque is
        // undefined.
        if (stopping_) break;
        BridgeCall next = std::move(pending_.front());
        pending_.pop_front();
        // Set under the same lock as the removal, so stop cannot miss a call that has left the
        // queue.
        serving_ = true;
        hold.unlock();
        try {
            serve_(next);
        } catch (...) {
            // The dispatcher answers every call itself; nothing a serve step throws may end the thread.
        }
        hold.lock();
        serving_ = false;
        changed_.notify_all();
    }
}

bool CommandWorker::stop(std::chrono::milliseconds limit) {
    std::deque<BridgeCall> dropped;
    bool ended = false;
    {
        std::unique_lock<std::mutex> hold(lock_);
        // A repeated stop after the join has nothing left to do.
        if (!thread_.joinable()) return true;
        stopping_ = true;
        changed_.notify_all();
        dropped.swap(pending_);
        ended = changed_.wait_for(hold, limit, [this] { return !serving_; });
    }
    for (BridgeCall& call : dropped) call.respond(false, kClosingText);
    if (!ended) return false;
    thread_.join();
    return true;
}

void serve_bridge_call(const CommandTable& table, App& app, BridgeCall& call) {
    CallArgs args;
    if (call.args_text.empty()) {
        args = CallArgs(std::move(call.args));
    } else {
        try {
            args = CallArgs::read(call.args_text);
        } catch (const std::bad_alloc&) {
            // As the dispatcher answers a body's: the window stays, the page learns why.
            call.respond(false, out_of_memory_text(call.name));
            return;
        }
        // Swapping releases the text's memory before the command runs; clear() may keep the
        // capacity.
        std::string().swap(call.args_text);
        if (args.reading() == CallArgs::Reading::NotJson) {
            call.respond(false, not_json_text(call.name));
            return;
        }
    }
    // The arguments are freed after the answer has gone out.
    dispatch_command(table, app, call.name, args, call.bytes_payload, std::move(call.respond));
}

}  // namespace tovik
