// tovik-invoke: runs one command through the program's dispatcher without a window.
//   tovik-invoke [--resource-dir DIR] [--pick PATH]... COMMAND [JSON_ARGS | @FILE]
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/dispatcher.hpp"
#include "lib/file_io.hpp"
#include "main/invoke_platform.hpp"
#include "platform/files.hpp"
#include "platform/posix_services.hpp"

namespace {

// The exit status of a generator run that asked a question instead of writing.
constexpr int kAskedStatus = 3;

// A generator's answer that asks ({"question": ..., "ask": ...}) has written nothing. The
// question is its first member, and no other answer starts so; only the head is looked at, so
// that an answer of any size, whole or in pieces, is told apart.
constexpr std::string_view kQuestionHead = "{\"question\":";

// A written answer goes out piece by piece: a large listing is never held whole. The first
// bytes are kept to tell a question apart.
class OutputStream : public tovik::AnswerStream {
   public:
    void write(std::string_view piece) override {
        keep_head(piece);
        std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    void keep_head(std::string_view piece) {
        head_.append(piece.substr(0, kQuestionHead.size() - std::min(head_.size(), kQuestionHead.size())));
    }
    bool asks() const { return head_.starts_with(kQuestionHead); }

   private:
    std::string head_;
};

int usage() {
    std::cerr << "usage: tovik-invoke [--resource-dir DIR] [--pick PATH]... COMMAND [JSON_ARGS | @FILE]\n";
    return 2;
}

int run(int argc, char** argv) {
    // Under a file-size limit a write then fails with its own error text instead of ending the runner.
    tovik::files::ignore_file_size_signal();
    std::optional<std::filesystem::path> resource_dir;
    std::vector<std::string> picks;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--resource-dir" && i + 1 < argc)
            resource_dir = argv[++i];
        else if (a == "--pick" && i + 1 < argc)
            picks.push_back(argv[++i]);
        else
            positional.push_back(a);
    }
    if (positional.empty() || positional.size() > 2) return usage();

    std::string args_text = positional.size() == 2 ? positional[1] : "{}";
    if (!args_text.empty() && args_text[0] == '@') {
        auto bytes = tovik::read_whole_file(args_text.substr(1));
        if (!bytes) {
            std::cerr << "cannot read " << args_text.substr(1) << ": " << bytes.error() << "\n";
            return 2;
        }
        args_text = std::move(bytes).value();
    }
    const tovik::CallArgs args = tovik::CallArgs::read(args_text);
    if (args.reading() == tovik::CallArgs::Reading::NotJson) {
        std::cerr << "JSON_ARGS is not valid JSON\n";
        return 2;
    }
    std::string().swap(args_text);

    tovik::ExecutableResourceLocator resources(resource_dir);
    tovik::ScriptedDialogs dialogs(picks);
    tovik::InvokePlatform platform(resources, dialogs);
    if (!platform.settings_error().empty()) {
        std::cerr << platform.settings_error() << "\n";
        return 2;
    }
    // The runner ends with its answer: what the command is done with is left to the process's end.
    tovik::end_with_the_answer();
    OutputStream output;
    tovik::CallOutcome outcome =
        tovik::invoke_blocking(tovik::command_table(), platform.app(), positional[0], args, &output);
    if (outcome.ok) {
        output.keep_head(outcome.payload);
        std::cout << outcome.payload << std::endl;
        platform.finish();
        return output.asks() ? kAskedStatus : 0;
    }
    std::cerr << outcome.payload << "\n";
    return 1;
}

}  // namespace

// A failure no command answered for (memory, the resource folder) still ends with its text.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "tovik-invoke: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "tovik-invoke: unexpected failure\n";
    }
    return 1;
}
