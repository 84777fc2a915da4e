// Runs build/tovik-invoke as its own process, with a TOVIK_SETTINGS file.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace tovik::test {

struct InvokeRun {
    int exit_code = -1;
    std::string out, err;
};

inline InvokeRun run_invoke(const nlohmann::json& settings, const std::string& command,
                            const std::string& args) {
    TempDir dir;
    std::ofstream(dir.path() / "settings.json") << settings.dump();
    std::ofstream(dir.path() / "args.json") << args;
    std::string line = "TOVIK_SETTINGS='" + (dir.path() / "settings.json").string() +
                       "' '" TOVIK_BINARY_DIR "/tovik-invoke' " + command + " @'" +
                       (dir.path() / "args.json").string() + "' 2>'" + (dir.path() / "err").string() + "'";
    InvokeRun run;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        int status = ::pclose(pipe);
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(dir.path() / "err");
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

// One argument for a POSIX shell.
inline std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The runner in a bash that first runs `limits` (ulimit lines), with the arguments from a file
// in `dir`, picks for its dialogs and `timeout` turning a hang into exit code 124. Exit code -1:
// ended by a signal. `launcher` goes before the runner (another user's setpriv); `runner` is the
// executable, a copy of the built one beside modules of the test's own.
inline InvokeRun run_invoke_limited(const std::filesystem::path& dir, const std::string& limits,
                                    const std::string& command, const std::string& args,
                                    const std::vector<std::string>& picks = {},
                                    const std::string& launcher = {},
                                    const std::filesystem::path& runner = TOVIK_BINARY_DIR "/tovik-invoke") {
    std::ofstream(dir / "args.json", std::ios::binary) << args;
    std::string script = limits + "; exec " + launcher + (launcher.empty() ? "" : " ") + "timeout 60 " +
                         shell_quoted(runner.string()) + " --resource-dir " + shell_quoted(dir.string());
    for (const std::string& pick : picks) script += " --pick " + shell_quoted(pick);
    script += " " + command + " @" + shell_quoted((dir / "args.json").string()) + " 2>" +
              shell_quoted((dir / "err").string());
    InvokeRun run;
    if (FILE* pipe = ::popen(("bash -c " + shell_quoted(script)).c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        int status = ::pclose(pipe);
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(dir / "err");
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

}  // namespace tovik::test
