/*
 * Finds the program's own file and restarts the program by replacing the process image, with the
 * arguments read back from the kernel. A restart that works does not return and runs no
 * destructors, so the caller sees a result only on failure.
 */
#include "platform/program_control.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace tovik {
namespace {

constexpr char kNoRunningProgram[] = "unable to find the running program: ";
constexpr char kRestartFailed[] = "failed to restart the program: ";

}  // namespace

Result<std::filesystem::path> ExecProgramControl::program_file() {
    if (!install_path_.empty()) return std::filesystem::path(install_path_);
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return make_error(kNoRunningProgram + ec.message());
    return exe;
}

Result<void> ExecProgramControl::restart(const std::filesystem::path& program_file) {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t at = 0; at < cmdline.size();) {
        // Each argument ends in a zero byte, so empty ones survive: "app", "" and "x" come back as
        // three.
        size_t end = cmdline.find('\0', at);
        if (end == std::string::npos) end = cmdline.size();
        args.push_back(cmdline.substr(at, end - at));
        at = end + 1;
    }
    // Guarantees a slot for the program path when the arguments could not be read.
    if (args.empty()) args.emplace_back();
    args[0] = program_file.string();
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // exec discards buffered stdio output that has not been written.
    std::fflush(nullptr);
    execv(args[0].c_str(), argv.data());
    return make_error(kRestartFailed + std::string(std::strerror(errno)));
}

}  // namespace tovik
