// Text helpers for bytes that come from outside: file names, file contents.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tovik {

bool is_valid_utf8(std::string_view bytes);

// Invalid UTF-8 sequences replaced by U+FFFD, so the JSON writer never throws on them.
std::string lossy_utf8(std::string_view bytes);

// A path or file name as UTF-8 text (os_text_lossy).
std::string path_text(const std::filesystem::path& path);

// "{system message} (os error {code})", the text a failed system call reports.
std::string io_error_text(int errno_value);
std::string io_error_text(const std::error_code& error);

}  // namespace tovik
