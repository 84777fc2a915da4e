// The named-command dispatcher: finds a command, takes its arguments, runs its body and
// answers the call exactly once with JSON text or an error text.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "lib/answer_writer.hpp"
#include "lib/app.hpp"
#include "lib/args.hpp"
#include "lib/call_args.hpp"
#include "lib/result.hpp"

namespace tovik {

using OrderedJson = nlohmann::ordered_json;

enum class Runs { Sync, Task };

// A body reads its arguments from Args (which throws ArgError) and returns its value.
using CommandBody = std::function<Result<OrderedJson>(const Args& args, App& app)>;

// A body that writes its answer as JSON text. It fails, if at all, before its first write: a
// streamed receiver may already hold pieces.
using WrittenJsonBody = std::function<Result<void>(const Args& args, App& app, AnswerWriter& out)>;

// The argument keys a command's body reads, declared beside its table row; the build lists them
// for the page's command functions.
using ArgKeys = std::span<const char* const>;

struct Command {
    Runs runs = Runs::Sync;
    CommandBody body;
    WrittenJsonBody written_body;  // set instead of body
    std::string family;
    // Set for a table row: the body may read only these keys. Unset: any key (tests' own tables).
    std::optional<std::vector<std::string>> keys;
};

// The answer of a body that gives no value: JSON null, or the body's error.
Result<OrderedJson> null_answer(Result<void> done);

// One row of a family's command table. The command's name is the name of its body function,
// so a command's body is found from its name.
struct CommandEntry {
    using Body = Result<OrderedJson> (*)(const Args& args, App& app);
    using WrittenBody = Result<void> (*)(const Args& args, App& app, AnswerWriter& out);

    constexpr CommandEntry(const char* name, Runs runs, Body body, ArgKeys keys = {})
        : name(name), runs(runs), body(body), keys(keys) {}
    constexpr CommandEntry(const char* name, Runs runs, WrittenBody written_body, ArgKeys keys = {})
        : name(name), runs(runs), written_body(written_body), keys(keys) {}

    const char* name;
    Runs runs;
    Body body = nullptr;
    WrittenBody written_body = nullptr;  // set instead of body
    ArgKeys keys;
};

class CommandTable {
   public:
    void add(const std::string& family, std::span<const CommandEntry> entries);
    // One command with any callable body (tests build small tables of their own this way).
    void add(const std::string& name, Runs runs, CommandBody body);
    void add_written_json(const std::string& name, Runs runs, WrittenJsonBody body);
    const Command* find(const std::string& name) const;
    std::vector<std::string> names() const;
    // The names in the order they were added.
    const std::vector<std::string>& added_order() const { return order_; }

   private:
    void put(const std::string& name, Command command);

    std::map<std::string, Command> commands_;
    std::vector<std::string> order_;
};

class Responder;

// What a Responder is made from: a function of (ok, payload, code), or of (ok, payload) alone,
// which drops the code (the headless runner's, the tests').
template <class F>
concept CodedReceiver = std::is_invocable_v<F&, bool, std::string, std::string>;
template <class F>
concept PlainReceiver = !std::is_same_v<std::remove_cvref_t<F>, Responder> && !CodedReceiver<F> &&
                        std::is_invocable_v<F&, bool, std::string>;

// A call's one answer. ok: payload is the result as JSON text; otherwise payload is the error
// text itself and code the error's code (empty for all but a refusal the page tells apart).
// May be called from a task worker thread; the shell marshals it to the main thread.
// The payload is handed over by value, so a large answer can be moved to its receiver.
class Responder {
   public:
    Responder() = default;
    template <CodedReceiver F>
    Responder(F receive) : receive_(std::move(receive)) {}
    template <PlainReceiver F>
    Responder(F receive)
        : receive_([receive = std::move(receive)](bool ok, std::string payload, const std::string&) mutable {
              receive(ok, std::move(payload));
          }) {}

    void operator()(bool ok, std::string payload) const { receive_(ok, std::move(payload), {}); }
    void refuse(Error error) const { receive_(false, std::move(error.text), std::move(error.code)); }

   private:
    std::function<void(bool ok, std::string payload, std::string code)> receive_;
};

// A refusal as the bridge's reply carries it: the text as a JSON string, or { code, text } for
// one with a code.
nlohmann::json refusal_reply(std::string text, std::string code);

// The text the bridge refuses an unknown command with.
std::string command_not_found_text(const std::string& name);

std::string too_deep_text(const std::string& name);
std::string out_of_memory_text(const std::string& name);

// Answers every call exactly once; a name that is not a command of the table is answered
// with command_not_found_text. Returns false for such a name. With a `stream` (which must
// outlive the call), a command that writes its answer hands full pieces to it and the
// responder's payload is the rest: the answer is the pieces and then the payload.
// The arguments outlive the answer: a window's worker frees them after it has answered.
bool dispatch_command(const CommandTable& table, App& app, const std::string& name, const CallArgs& args,
                      bool bytes_payload, Responder respond, AnswerStream* stream = nullptr);
// Arguments built as a value (tests, the window's own operations).
bool dispatch_command(const CommandTable& table, App& app, const std::string& name,
                      const nlohmann::json& args, bool bytes_payload, Responder respond,
                      AnswerStream* stream = nullptr);

// Runs one call to its end on this thread, tasks included (for the headless runner and tests).
struct CallOutcome {
    bool handled = false;
    bool ok = false;
    std::string payload;
    std::string code;  // a refusal's code
};
CallOutcome invoke_blocking(const CommandTable& table, App& app, const std::string& name,
                            const CallArgs& args, AnswerStream* stream = nullptr);
CallOutcome invoke_blocking(const CommandTable& table, App& app, const std::string& name,
                            const nlohmann::json& args, AnswerStream* stream = nullptr);

// For a process that ends once it has answered (the headless runner): what the bodies leave for
// after their answers (AnswerWriter::leave) is then never freed, as the process's end frees it.
void end_with_the_answer();

// The command set of the program.
const CommandTable& command_table();

}  // namespace tovik
