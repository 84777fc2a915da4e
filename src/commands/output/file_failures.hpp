// Failed writes and reads of the output tree: the system's text for the engine's own use, and the
// same failure said as the user knows the file once a run ends on it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace tovik::output {

inline constexpr std::string_view kCannotWrite = "{} cannot be written to: {}. Nothing was changed.";
inline constexpr std::string_view kCannotRead = "{} cannot be read: {}. Nothing was changed.";

// "PATH: message (os error N)", carrying the failure for said_plainly.
Error write_failed(const std::filesystem::path& file, int os_code);
Error read_failed(const std::filesystem::path& file, int os_code);

// Why a write (or read) failed, in plain words.
std::string failure_reason(int os_code, bool writing);

// How the user knows `file`: below `resources` ("generated/etc/item_db.yml"), and the engine's
// own files (its lock, journal, record and staging, all dot names) by the folder that holds them.
std::string shown_name(const std::filesystem::path& file, const std::filesystem::path& resources);

// A failure said as the user knows the file, why in plain words and that nothing was changed.
// Only for a run that left every file as it was; an error without a failure passes unchanged.
Error said_plainly(Error error, const std::filesystem::path& resources);

}  // namespace tovik::output
