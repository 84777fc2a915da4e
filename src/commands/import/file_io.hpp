// Whole-file reads and writes with the system's error texts, and a buffered line reader.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace tovik {

inline constexpr const char* kInvalidUtf8Text = "stream did not contain valid UTF-8";

// "{system message} (os error {code})".
std::string io_error_text(int errno_value);

Result<std::string> read_whole_file(const std::filesystem::path& path);
// The file read whole, failing with kInvalidUtf8Text when it is not valid UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& path);
Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// Reads a file one line at a time through an 8192-byte buffer. A line ends at a line feed;
// a carriage return before it is dropped; the last line need not end with one.
class LineReader {
public:
    static Result<LineReader> open(const std::filesystem::path& path);
    LineReader(LineReader&& other) noexcept;
    LineReader& operator=(LineReader&&) = delete;
    ~LineReader();

    // The next line, nullopt at the end, or the read error (kInvalidUtf8Text for a line
    // that is not valid UTF-8).
    Result<std::optional<std::string>> next();

private:
    explicit LineReader(std::FILE* file) : file_(file) {}
    std::FILE* file_;
};

}  // namespace tovik
