#include "lib/updater.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/base64.hpp"
#include "lib/text.hpp"

namespace tovik {

namespace {

bool is_https(const std::string& url) { return equal_ignoring_ascii_case(std::string_view(url).substr(0, 8), "https://"); }

Error install_error(int error_number) { return make_error(kInstallFailed + std::string(std::strerror(error_number))); }

Result<void> write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return install_error(errno);
        done += static_cast<size_t>(n);
    }
    return {};
}

// Writes the new program beside the old one, flushes it and renames it over the old one, so
// the program file is at every moment either the old or the new program, whole.
Result<void> replace_program_file(const std::filesystem::path& program_file, const std::string& bytes) {
    std::filesystem::path folder = program_file.parent_path();
    std::filesystem::path temporary = folder / ("." + program_file.filename().string() + ".update-" +
                                                std::to_string(::getpid()));
    struct stat old_file {};
    mode_t mode = ::stat(program_file.c_str(), &old_file) == 0 ? (old_file.st_mode & 07777) : 0755;
    ::unlink(temporary.c_str());  // left by an earlier run that was killed
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) return install_error(errno);
    // Whatever fails, the half-written file goes and the old program stays.
    auto abandon = [&](int error_number, bool open) {
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        return install_error(error_number);
    };
    if (Result<void> written = write_all(fd, bytes); !written) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return written;
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return abandon(errno, true);
    if (::close(fd) != 0) return abandon(errno, false);
    if (::rename(temporary.c_str(), program_file.c_str()) != 0) return abandon(errno, false);
    // The rename itself reaches the disk with the folder.
    int folder_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
    }
    return {};
}

}  // namespace

std::string update_target() { return "linux"; }

std::string update_arch() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__i386__)
    return "i686";
#else
    return "unknown";
#endif
}

Result<Updater> build_updater(const AppConfig& config) {
    const UpdaterSettings& settings = config.services.updater;
    if (settings.endpoints.empty()) return make_error(kNoEndpoint);
    Updater updater;
    for (std::string url : settings.endpoints) {
        if (!is_https(url)) return make_error(kEndpointNotHttps);
        url = replace_all(url, "{{target}}", update_target());
        url = replace_all(url, "{{arch}}", update_arch());
        url = replace_all(url, "{{current_version}}", config.version);
        updater.feed_urls.push_back(std::move(url));
    }
    std::optional<std::string> key_file = standard_base64_decode(settings.pubkey);
    if (!key_file) return make_error(kInvalidPublicKey);
    Result<MinisignPublicKey> key = parse_minisign_public_key(*key_file);
    if (!key) return key.take_error();
    updater.key = *key;
    updater.user_agent = config.product_name + "/" + config.version;
    updater.feed_timeout = std::chrono::milliseconds(config.services.http_timeout_ms);
    updater.current_version = config.version;
    return updater;
}

Result<std::optional<Release>> updater_check(const Updater& updater, HttpClient& http) {
    Error last = make_error(kNoEndpoint);
    for (const std::string& url : updater.feed_urls) {
        HttpRequest request;
        request.url = url;
        request.user_agent = updater.user_agent;
        request.timeout = updater.feed_timeout;
        Result<HttpResponse> response = http.get(request);
        if (!response) {
            last = response.take_error();
            continue;
        }
        // No content: the feed has nothing newer for this version.
        if (response->status == 204) return std::optional<Release>{};
        if (!is_success_status(response->status)) {
            last = make_error("The update feed answered HTTP " + http_status_text(response->status));
            continue;
        }
        Result<std::optional<Release>> release = parse_release_feed(response->body, updater.current_version);
        if (!release) {
            last = release.take_error();
            continue;
        }
        return release;
    }
    return last;
}

Result<void> updater_download_and_install(const Updater& updater, const Release& release, HttpClient& http,
                                          const std::filesystem::path& program_file) {
    if (!is_https(release.url)) return make_error(kPackageNotHttps);
    HttpRequest request;
    request.url = release.url;
    request.user_agent = updater.user_agent;
    request.timeout = std::chrono::milliseconds(0);  // a download takes as long as it takes
    Result<HttpResponse> response = http.get(request);
    if (!response) return response.take_error();
    if (!is_success_status(response->status))
        return make_error(kDownloadFailed + http_status_text(response->status));
    if (Result<void> verified = verify_minisign(response->body, release.signature, updater.key); !verified)
        return verified;
    return replace_program_file(program_file, response->body);
}

}  // namespace tovik
