// The running program on Linux: its executable file and a restart by exec.
#pragma once

#include <string>

#include "lib/services.hpp"

namespace tovik {

class ExecProgramControl : public ProgramControl {
   public:
    // install_path: the program file to report instead of the running executable (tests only).
    explicit ExecProgramControl(std::string install_path = {}) : install_path_(std::move(install_path)) {}
    Result<std::filesystem::path> program_file() override;
    // Runs program_file in place of this process with the arguments this process got.
    Result<void> restart(const std::filesystem::path& program_file) override;

   private:
    std::string install_path_;
};

}  // namespace tovik
