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

// The package while it downloads: a file of unguessable name in a folder of unguessable name,
// both the user's only, beside the program file, so the verified package is renamed into place
// on the same file system. Whatever happens, neither outlives the install.
struct PackageFile {
    std::filesystem::path folder;
    std::filesystem::path path;
    files::Handle handle;

    PackageFile() = default;
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;
    ~PackageFile() {
        handle.reset();
        if (!path.empty()) (void)files::remove_file(path);
        if (!folder.empty()) (void)files::remove_folder(folder);
    }
};

Result<void> make_package_file(const std::filesystem::path& program_file, PackageFile& package) {
    std::filesystem::path folder = program_file.parent_path();
    std::string folder_pattern = ((folder.empty() ? std::filesystem::path(".") : folder) /
                                  ("." + program_file.filename().string() + ".update-XXXXXX"))
                                     .string();
    if (auto made = files::make_unique_folder(folder_pattern); !made) return install_error(made.error().code);
    package.folder = folder_pattern;
    std::string file_pattern = (package.folder / "package-XXXXXX").string();
    auto file = files::make_unique_file(file_pattern);
    if (!file) return install_error(file.error().code);
    package.path = file_pattern;
    package.handle = std::move(*file);
    return {};
}

// Hashed signatures are checked piece by piece; a legacy one keeps the package, bounded by the
// download's own bound.
Result<void> verify_package(const files::Handle& file, MinisignVerifier& verifier) {
    if (auto rewound = files::rewind(file); !rewound) return install_error(rewound.error().code);
    std::string buffer(std::size_t{1} << 20, '\0');
    for (;;) {
        auto got = files::read(file, buffer.data(), buffer.size());
        if (!got) return install_error(got.error().code);
        if (*got == 0) break;
        verifier.add(std::string_view(buffer.data(), *got));
    }
    return verifier.finish();
}

// Renames the verified package over the program file, so the program file is at every moment
// either the old or the new program, whole.
Result<void> install_package(PackageFile& package, const std::filesystem::path& program_file) {
    auto old_file = files::status(program_file);
    unsigned mode = old_file ? old_file->permissions : 0755;
    if (auto changed = files::set_permissions(package.handle, mode); !changed)
        return install_error(changed.error().code);
    if (auto synced = files::sync(package.handle); !synced) return install_error(synced.error().code);
    if (auto closed = package.handle.close(); !closed) return install_error(closed.error().code);
    if (auto renamed = files::rename(package.path, program_file); !renamed)
        return install_error(renamed.error().code);
    package.path.clear();
    // The rename itself reaches the disk with the folder.
    std::filesystem::path folder = program_file.parent_path();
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
    Result<MinisignVerifier> verifier = MinisignVerifier::start(release.signature, updater.key);
    if (!verifier) return verifier.take_error();
    PackageFile package;
    if (Result<void> made = make_package_file(program_file, package); !made) return made;

    HttpRequest request;
    request.url = release.url;
    request.user_agent = updater.user_agent;
    request.timeout = std::chrono::milliseconds(0);  // a download takes as long as it takes, if it moves
    request.low_speed_time = updater.low_speed_time;
    request.max_body_bytes = updater.max_package_bytes;
    int write_error = 0;
    Result<HttpResponse> response = http.get_into(request, [&](std::string_view piece) {
        auto written = files::write_all(package.handle, piece);
        if (!written) write_error = written.error().code;
        return bool(written);
    });
    if (write_error != 0) return install_error(write_error);
    if (!response) return response.take_error();
    if (!is_success_status(response->status))
        return make_error(kDownloadFailed + http_status_text(response->status));
    if (Result<void> verified = verify_package(package.handle, *verifier); !verified) return verified;
    return install_package(package, program_file);
}

}  // namespace tovik
