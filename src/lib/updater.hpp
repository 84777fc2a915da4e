// The application updater on Linux: asks the release feed, downloads the package, checks its
// minisign signature and puts it in place of the running program file.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/config.hpp"
#include "lib/http.hpp"
#include "lib/minisign.hpp"
#include "lib/release_feed.hpp"
#include "lib/result.hpp"
#include "lib/services.hpp"

namespace tovik {

inline constexpr const char* kNoEndpoint = "No update endpoint is configured";
inline constexpr const char* kEndpointNotHttps =
    "The configured updater endpoint must use the `https` protocol.";
inline constexpr const char* kPackageNotHttps = "The update package address must use the `https` protocol.";
inline constexpr const char* kDownloadFailed = "Download request failed with status: ";
inline constexpr const char* kInstallFailed = "Failed to install the update: ";
// A feed is a few lines of JSON; a package is the one program file.
inline constexpr std::size_t kMaxFeedBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxPackageBytes = std::size_t{256} << 20;
// The longest a package download may take: the size ceiling at 16 KiB a second (128 kbit/s),
// 4 h 33 min. A real package is a fraction of the ceiling and a working connection many times
// faster, so only a server that trickles just above the low-speed cut-off meets it; without it
// that one holds the install for weeks (256 MiB at 64 bytes a second is some 48 days).
inline constexpr std::size_t kSlowestPackageBytesPerSecond = std::size_t{16} << 10;
inline constexpr std::chrono::seconds kPackageTimeLimit{kMaxPackageBytes / kSlowestPackageBytesPerSecond};
// "{}" the limit, as "4 hours 33 minutes".
inline constexpr const char* kPackageTooSlow =
    "the package did not arrive within {}, far longer than it takes on a working connection; the "
    "update server or the connection is too slow, try again later";

struct Updater {
    std::vector<std::string> feed_urls;  // the endpoints with their placeholders filled in
    MinisignPublicKey key;
    std::string current_version;
    std::string user_agent;
    std::chrono::milliseconds feed_timeout{30000};
    // How long the package may crawl before its download is cut, how long the whole download
    // may take, and how large the package may be; tests lower them.
    std::chrono::seconds low_speed_time = kLowSpeedTime;
    std::chrono::milliseconds package_time_limit = kPackageTimeLimit;
    std::size_t max_package_bytes = kMaxPackageBytes;
};

// The names the feed path carries for this build.
std::string update_target();
std::string update_arch();

Result<Updater> build_updater(const AppConfig& config);

// The newest release the feed offers above the running version, or nullopt. Endpoints are
// asked in order; the first that answers decides.
Result<std::optional<Release>> updater_check(const Updater& updater, HttpClient& http);

// Streams the package into a private temporary beside program_file, verifies it there and
// renames it over that file. A refused package leaves nothing behind, and what killed downloads
// left beside the program is removed first.
Result<void> updater_download_and_install(const Updater& updater, const Release& release, HttpClient& http,
                                          const std::filesystem::path& program_file);

// Removes the download folders that installs ended without removing (a kill, a power cut) beside
// program_file. A download holds a lock on its folder while it lives, so a folder still locked
// is a download under way in another instance and stays. Never fails: what cannot be removed stays.
void sweep_abandoned_downloads(const std::filesystem::path& program_file);

}  // namespace tovik
