#include "lib/dispatcher.hpp"

#include <condition_variable>
#include <exception>
#include <mutex>

namespace tovik {

void CommandTable::add(const std::string& name, Runs runs, CommandBody body) {
    commands_[name] = Command{runs, std::move(body)};
}

const Command* CommandTable::find(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : commands_) out.push_back(name);
    return out;
}

std::string command_not_found_text(const std::string& name) { return "Command " + name + " not found"; }

namespace {

// Runs the body and turns whatever it gives, or throws, into the one answer.
void run_and_answer(const Command& command, const std::string& name, App& app, const nlohmann::json& args,
                    bool bytes_payload, const Responder& respond) {
    bool ok = false;
    std::string payload;
    try {
        Args reader(name, args, bytes_payload);
        Result<OrderedJson> result = command.body(reader, app);
        if (result) {
            ok = true;
            payload = result.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } else {
            payload = result.error();
        }
    } catch (const ArgError& e) {
        payload = e.what();
    } catch (const std::exception& e) {
        payload = e.what();
    } catch (...) {
        payload = "Unknown error";
    }
    respond(ok, payload);
}

}  // namespace

bool dispatch_command(const CommandTable& table, App& app, const std::string& name, const nlohmann::json& args,
                      bool bytes_payload, Responder respond) {
    const Command* command = table.find(name);
    if (!command) return false;
    if (command->runs == Runs::Task && app.tasks) {
        App* handle = &app;
        app.tasks->spawn([command, name, handle, args, bytes_payload, respond = std::move(respond)] {
            run_and_answer(*command, name, *handle, args, bytes_payload, respond);
        });
        return true;
    }
    run_and_answer(*command, name, app, args, bytes_payload, respond);
    return true;
}

CallOutcome invoke_blocking(const CommandTable& table, App& app, const std::string& name,
                            const nlohmann::json& args) {
    std::mutex m;
    std::condition_variable cv;
    CallOutcome outcome;
    bool answered = false;
    outcome.handled = dispatch_command(table, app, name, args, false, [&](bool ok, const std::string& payload) {
        std::lock_guard<std::mutex> lock(m);
        outcome.ok = ok;
        outcome.payload = payload;
        answered = true;
        cv.notify_all();
    });
    if (!outcome.handled) {
        outcome.payload = command_not_found_text(name);
        return outcome;
    }
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return answered; });
    return outcome;
}

}  // namespace tovik
