// Runs build/tovik-invoke as its own process, with a TOVIK_SETTINGS file.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "support/test_support.hpp"

namespace tovik::test {

struct InvokeRun {
    int exit_code = -1;
    std::string out, err;
};

inline InvokeRun run_invoke(const nlohmann::json& settings, const std::string& command, const std::string& args) {
    TempDir dir;
    std::ofstream(dir.path() / "settings.json") << settings.dump();
    std::ofstream(dir.path() / "args.json") << args;
    std::string line = "TOVIK_SETTINGS='" + (dir.path() / "settings.json").string() + "' '" TOVIK_BINARY_DIR
                       "/tovik-invoke' " + command + " @'" + (dir.path() / "args.json").string() + "' 2>'" +
                       (dir.path() / "err").string() + "'";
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

}  // namespace tovik::test
