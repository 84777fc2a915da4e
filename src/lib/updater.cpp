#include "lib/updater.hpp"

#include <cstring>

#include "lib/base64.hpp"
#include "lib/text.hpp"
#include "platform/files.hpp"

namespace tovik {

namespace {

bool is_https(const std::string& url) {
    return equal_ignoring_ascii_case(std::string_view(url).substr(0, 8), "https://");
}

Error install_error(int error_number) {
    return make_error(kInstallFailed + std::string(std::strerror(error_number)));
}

// Writes the new program beside the old one, flushes it and renames it over the old one, so
// the program file is at every moment either the old or the new program, whole.
Result<void> replace_program_file(const std::filesystem::path& program_file, const std::string& bytes) {
    std::filesystem::path folder = program_file.parent_path();
    std::filesystem::path temporary =
        folder / ("." + program_file.filename().string() + ".update-" + std::to_string(files::process_id()));
    auto old_file = files::status(program_file);
    unsigned mode = old_file ? old_file->permissions : 0755;
    (void)files::remove_file(temporary);  // left by an earlier run that was killed
    auto opened = files::open(
        temporary,
        {.access = files::Access::Write, .create = true, .exclusive = true, .no_follow = true, .mode = 0700});
    if (!opened) return install_error(opened.error().code);
    files::Handle& file = *opened;
    // Whatever fails, the half-written file goes and the old program stays.
    auto abandon = [&](int error_number) {
        file.reset();
        (void)files::remove_file(temporary);
        return install_error(error_number);
    };
    if (auto written = files::write_all(file, bytes); !written) return abandon(written.error().code);
    if (auto changed = files::set_permissions(file, mode); !changed) return abandon(changed.error().code);
    if (auto synced = files::sync(file); !synced) return abandon(synced.error().code);
    if (auto closed = file.close(); !closed) return abandon(closed.error().code);
    if (auto renamed = files::rename(temporary, program_file); !renamed) return abandon(renamed.error().code);
    // The rename itself reaches the disk with the folder.
    if (auto folder_handle = files::open(folder.empty() ? "." : folder, {.folder = true}))
        (void)files::sync(*folder_handle);
    return {};
}

}  // namespace

std::string update_target() {
    return "linux";
}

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
        request.max_body_bytes = kMaxFeedBytes;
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
    request.timeout = std::chrono::milliseconds(0);  // a download takes as long as it takes, if it moves
    request.max_body_bytes = kMaxPackageBytes;
    Result<HttpResponse> response = http.get(request);
    if (!response) return response.take_error();
    if (!is_success_status(response->status))
        return make_error(kDownloadFailed + http_status_text(response->status));
    if (Result<void> verified = verify_minisign(response->body, release.signature, updater.key); !verified)
        return verified;
    return replace_program_file(program_file, response->body);
}

}  // namespace tovik
