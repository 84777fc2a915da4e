// Whole-file reads and writes with the system's error texts, and a buffered line reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"
#include "lib/text.hpp"
#include "platform/files.hpp"

namespace tovik {

inline constexpr const char* kInvalidUtf8Text = "stream did not contain valid UTF-8";

// Files the commands read are regular files of at most this size: a device such as /dev/zero
// would grow a buffer until memory runs out, and a named pipe would block for ever.
inline constexpr std::uint64_t kMaxReadFileBytes = 128ull << 20;
std::string not_regular_file_text(const std::filesystem::path& path);
std::string file_too_large_text(const std::filesystem::path& path, std::uint64_t size_in_bytes);

Result<std::string> read_whole_file(const std::filesystem::path& path);
// The file read whole, failing with kInvalidUtf8Text when it is not valid UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& path);
// Writes the bytes over the file in place (made when missing). A file that must never be left half
// written goes through generate's write_whole_file, which renames a finished copy over it.
Result<void> overwrite_file(const std::filesystem::path& path, std::string_view bytes);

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
    LineReader(files::Handle file, std::filesystem::path path);
    files::Handle file_;
    std::filesystem::path path_;
    std::uint64_t bytes_read_ = 0;
    std::string buffer_;
    std::size_t buffered_at_ = 0;
};

}  // namespace tovik
