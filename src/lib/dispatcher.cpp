/*
 * Looks a command up by name, runs its body on the calling thread or as a task, and turns the
 * value, error or exception into one call of the responder. Table rows become Command objects,
 * which dispatch_command finds and run_and_answer executes. A task holds the command, the app and
 * the stream by pointer, so the table, app and stream must live until it has answered.
 * invoke_blocking takes the same path and waits for the answer.
 */
#include "lib/dispatcher.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace tovik {

// Keys are set for each row, even when the row declares none: an empty list, not nullopt, so Args
// still receives a key list to hold the body to.
void CommandTable::add(const std::string& family, std::span<const CommandEntry> entries) {
    for (const CommandEntry& entry : entries) {
        Command command{
            entry.runs, {}, {}, family, std::vector<std::string>(entry.keys.begin(), entry.keys.end())};
        // One body is filled and the other stays empty; run_and_answer tests written_body first to
        // tell them apart.
        if (entry.written_body)
            command.written_body = entry.written_body;
        else
            command.body = entry.body;
        put(entry.name, std::move(command));
    }
}

// Keys stay unset, so run_and_answer passes Args a null key list.
void CommandTable::add(const std::string& name, Runs runs, CommandBody body) {
    put(name, Command{runs, std::move(body), {}, {}, std::nullopt});
}

void CommandTable::add_written_json(const std::string& name, Runs runs, WrittenJsonBody body) {
    put(name, Command{runs, {}, std::move(body), {}, std::nullopt});
}

// Adding a name again replaces its command but keeps its first place in order_, so order_ holds no
// duplicates. Map nodes do not move, so pointers from find stay valid while other commands are
// added.
void CommandTable::put(const std::string& name, Command command) {
    auto [it, added] = commands_.insert_or_assign(name, std::move(command));
    if (added) order_.push_back(name);
}

const Command* CommandTable::find(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

// Sorted by name, as the map is; added_order gives the order of adding.
std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : commands_) out.push_back(name);
    return out;
}

Result<OrderedJson> null_answer(Result<void> done) {
    if (!done) return done.take_error();
    return OrderedJson(nullptr);
}

nlohmann::json refusal_reply(std::string text, std::string code) {
    // Without a code the reply is the bare JSON string "text"; with the code "busy" it is {"code":
    // "busy", "text": "text"}.
    if (code.empty()) return text;
    return {{"code", std::move(code)}, {"text", std::move(text)}};
}

std::string command_not_found_text(const std::string& name) {
    return "Command " + name + " not found";
}

std::string too_deep_text(const std::string& name) {
    return "invalid args for command `" + name + "`: the arguments are nested more than " +
           std::to_string(kMaxArgumentDepth) + " levels deep";
}

std::string out_of_memory_text(const std::string& name) {
    return "Command " + name + " ran out of memory before it could answer";
}

namespace {

constexpr char kUnknownErrorText[] = "Unknown error";

// Atomic because task threads read it in release while another thread may set it.
std::atomic<bool> g_ends_with_the_answer{false};

// After the answer: freed, or kept for the process's end to take.
void release(std::vector<std::shared_ptr<void>> leftovers) {
    // On this early return the by-value parameter is destroyed, which drops these references now
    // that the answer is out.
    if (leftovers.empty() || !g_ends_with_the_answer) return;
    // Several tasks may finish together, so appending to the shared list is guarded.
    static std::mutex lock;
    static auto* kept = new std::vector<std::shared_ptr<void>>();  // never freed: the process ends
    std::lock_guard<std::mutex> hold(lock);
    kept->insert(kept->end(), std::make_move_iterator(leftovers.begin()),
                 std::make_move_iterator(leftovers.end()));
}

// Runs the body and turns whatever it gives, or throws, into the one answer.
void run_and_answer(const Command& command, const std::string& name, App& app, JsonRef args,
                    bool bytes_payload, const Responder& respond, AnswerStream* stream) {
    // The outcome is only collected inside the try and sent after it. If the responder were called
    // inside, an exception from it would be caught and answered a second time.
    bool ok = false;
    std::string payload;
    Error refusal;
    std::vector<std::shared_ptr<void>> leftovers;
    try {
        Args reader(name, args, bytes_payload, command.keys ? &*command.keys : nullptr);
        if (command.written_body) {
            AnswerWriter out(stream);
            Result<void> result = command.written_body(reader, app, out);
            // Taken on failure as well as success, and before the writer goes out of scope, so
            // that freeing them waits until after the answer.
            leftovers = out.take_leftovers();
            if (result) {
                payload = out.take();
                ok = true;
            } else {
                refusal = result.take_error();
            }
        } else {
            Result<OrderedJson> result = command.body(reader, app);
            if (result) {
                // Compact, on one line. The replace handler turns invalid UTF-8 in a string into
                // U+FFFD; the default handler would throw and lose the whole answer.
                payload = result.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                ok = true;
            } else {
                refusal = result.take_error();
            }
        }
    } catch (const ArgError& e) {
        refusal = make_error(e.what());
    } catch (const std::bad_alloc&) {
        // A bare "std::bad_alloc" tells the user nothing.
        refusal = make_error(out_of_memory_text(name));
    } catch (const std::exception& e) {
        // std::bad_alloc derives from std::exception, so its own handler must stay above this one.
        refusal = make_error(e.what());
    } catch (...) {
        refusal = make_error(kUnknownErrorText);
    }
    if (ok)
        respond(true, std::move(payload));
    else
        respond.refuse(std::move(refusal));
    release(std::move(leftovers));
}

}  // namespace

bool dispatch_command(const CommandTable& table, App& app, const std::string& name, const CallArgs& args,
                      bool bytes_payload, Responder respond, AnswerStream* stream) {
    const Command* command = table.find(name);
    if (!command) {
        respond(false, command_not_found_text(name));
        return false;
    }
    // The name is known, so the call counts as handled and returns true although it is refused.
    if (args.reading() == CallArgs::Reading::TooDeep) {
        respond(false, too_deep_text(name));
        return true;
    }
    // Without a task runner a Task command runs right here, like a Sync one.
    if (command->runs == Runs::Task && app.tasks) {
        // The task outlives the call's arguments: it takes its own copy.
        App* handle = &app;
        app.tasks->spawn([command, name, handle, args = std::make_shared<CallArgs>(args.root().tree()),
                          bytes_payload, respond = std::move(respond), stream] {
            run_and_answer(*command, name, *handle, args->root(), bytes_payload, respond, stream);
        });
        // True says only that the command was found; the answer may still be to come.
        return true;
    }
    run_and_answer(*command, name, app, args.root(), bytes_payload, respond, stream);
    return true;
}

bool dispatch_command(const CommandTable& table, App& app, const std::string& name,
                      const nlohmann::json& args, bool bytes_payload, Responder respond,
                      AnswerStream* stream) {
    // The temporary CallArgs lives until this call returns. That is long enough: a body run here
    // has finished by then, and a task holds its own copy.
    return dispatch_command(table, app, name, CallArgs(args), bytes_payload, std::move(respond), stream);
}

void end_with_the_answer() {
    g_ends_with_the_answer = true;
}

CallOutcome invoke_blocking(const CommandTable& table, App& app, const std::string& name,
                            const nlohmann::json& args, AnswerStream* stream) {
    return invoke_blocking(table, app, name, CallArgs(args), stream);
}

CallOutcome invoke_blocking(const CommandTable& table, App& app, const std::string& name,
                            const CallArgs& args, AnswerStream* stream) {
    std::mutex m;
    std::condition_variable cv;
    CallOutcome outcome;
    bool answered = false;
    // The responder captures locals by reference, which holds because this function does not
    // return before the answer has arrived.
    outcome.handled = dispatch_command(
        table, app, name, args, false,
        [&](bool ok, std::string payload, std::string code) {
            std::lock_guard<std::mutex> lock(m);
            outcome.ok = ok;
            outcome.payload = std::move(payload);
            outcome.code = std::move(code);
            answered = true;
            // Notified with the lock held, so the waiter cannot return and destroy cv while
            // notify_all is still running.
            cv.notify_all();
        },
        stream);
    std::unique_lock<std::mutex> lock(m);
    // The predicate covers an answer given before the wait began, as a Sync command's is: the wait
    // then ends at once.
    cv.wait(lock, [&] { return answered; });
    return outcome;
}

}  // namespace tovik
