// Writing archive entries out as files under one folder, on every core.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/grf/byte_source.hpp"
#include "commands/grf/grf_reader.hpp"
#include "lib/result.hpp"

namespace tovik {

// The output name with '\' as '/', or nullopt when it would leave the output folder
// (absolute, a drive prefix, or a ".." component).
std::optional<std::string> safe_output_name(std::string output_name);

struct ExtractJob {
    const GrfEntry* entry = nullptr;
    std::string path;         // the caller's path text (for the error text)
    std::string output_name;  // before the separator change
};

// Extracts the jobs; the answer is the number of files written. The error is that of the
// first failing job in list order (later jobs may have been written by then).
Result<std::uint32_t> extract_grf_entries(const ByteSource& source, const std::filesystem::path& output_dir,
                                          const std::vector<ExtractJob>& jobs);

}  // namespace tovik
