#include "lib/updater.hpp"

#include <cerrno>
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

constexpr std::string_view kFolderSuffix = ".update-";
constexpr std::string_view kPackagePrefix = "package-";
constexpr std::string_view kFeedStatus = "The update feed answered HTTP {}";
// What mkdtemp and mkstemp put in place of "XXXXXX".
constexpr std::size_t kUniqueLetters = 6;

std::filesystem::path folder_of(const std::filesystem::path& program_file) {
    std::filesystem::path folder = program_file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// ".tovik.update-": the start of every download folder's name beside the program file "tovik".
std::string download_folder_prefix(const std::filesystem::path& program_file) {
    return "." + program_file.filename().string() + std::string(kFolderSuffix);
}

bool is_unique_name(const std::string& name, std::string_view prefix) {
    return name.size() == prefix.size() + kUniqueLetters && name.compare(0, prefix.size(), prefix) == 0;
}

bool is_same_folder(const files::FileInfo& a, const files::FileInfo& b) {
    return a.device == b.device && a.inode == b.inode;
}

// The package while it downloads: a file of unguessable name in a folder of unguessable name,
// both the user's only, beside the program file, so the verified package is renamed into place
// on the same file system. Whatever happens, neither outlives the install; a kill leaves them to
// the next sweep, which the lock on the folder keeps off while the download lives.
struct PackageFile {
    std::filesystem::path folder;
    std::filesystem::path path;
    files::Handle handle;
    files::Handle folder_lock;

    PackageFile() = default;
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;
    ~PackageFile() {
        handle.reset();
        if (!path.empty()) (void)files::remove_file(path);
        if (!folder.empty()) (void)files::remove_folder(folder);
        folder_lock.reset();
    }
};

// A new download folder, locked. A sweep in another instance may take a folder between its
// making and its lock: the lock then fails, or the name no longer leads to it, and another is made.
Result<void> make_locked_folder(const std::filesystem::path& program_file, PackageFile& package) {
    constexpr int kTries = 8;
    int last_error = EEXIST;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::string pattern =
            (folder_of(program_file) / (download_folder_prefix(program_file) + "XXXXXX")).string();
        if (auto made = files::make_unique_folder(pattern); !made) return install_error(made.error().code);
        auto opened = files::open(pattern, {.no_follow = true, .folder = true});
        if (!opened) {
            (void)files::remove_folder(pattern);
            return install_error(opened.error().code);
        }
        auto locked = files::try_lock_exclusive(*opened);
        // A file system without locks has no sweep either: its sweep cannot lock a folder.
        if (locked && !*locked) continue;
        auto held = files::status(*opened);
        auto named = files::status(std::filesystem::path(pattern));
        if (!held || !named || !is_same_folder(*held, *named)) {
            last_error = named ? EEXIST : named.error().code;
            continue;
        }
        package.folder = pattern;
        package.folder_lock = std::move(*opened);
        return {};
    }
    return install_error(last_error);
}

Result<void> make_package_file(const std::filesystem::path& program_file, PackageFile& package) {
    if (Result<void> made = make_locked_folder(program_file, package); !made) return made;
    std::string file_pattern = (package.folder / (std::string(kPackagePrefix) + "XXXXXX")).string();
    auto file = files::make_unique_file(file_pattern);
    if (!file) return install_error(file.error().code);
    package.path = file_pattern;
    package.handle = std::move(*file);
    return {};
}

// "4 hours 33 minutes", "1 minute", "2 seconds": the seconds only below an hour.
std::string duration_text(std::chrono::milliseconds duration) {
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    const long long parts[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    const char* names[] = {"hour", "minute", "second"};
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (parts[i] == 0 || (i == 2 && parts[0] > 0)) continue;
        text += (text.empty() ? "" : " ") + std::to_string(parts[i]) + " " + names[i] +
                (parts[i] == 1 ? "" : "s");
    }
    return text.empty() ? "0 seconds" : text;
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
            last = make_error(fill_text(kFeedStatus, {http_status_text(response->status)}));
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
    sweep_abandoned_downloads(program_file);
    PackageFile package;
    if (Result<void> made = make_package_file(program_file, package); !made) return made;

    HttpRequest request;
    request.url = release.url;
    request.user_agent = updater.user_agent;
    request.timeout = updater.package_time_limit;
    request.timeout_text = fill_text(kPackageTooSlow, {duration_text(updater.package_time_limit)});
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

void sweep_abandoned_downloads(const std::filesystem::path& program_file) {
    const std::string prefix = download_folder_prefix(program_file);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder_of(program_file), error), end; !error && it != end;
         it.increment(error)) {
        if (!is_unique_name(it->path().filename().string(), prefix)) continue;
        auto opened = files::open(it->path(), {.no_follow = true, .folder = true});
        if (!opened) continue;
        // Held by a live download, or a file system without locks: either way it stays.
        auto locked = files::try_lock_exclusive(*opened);
        if (!locked || !*locked) continue;
        // Ours now: a download that made it and locks it after this finds it gone and makes another.
        std::error_code inner_error;
        for (std::filesystem::directory_iterator inner(it->path(), inner_error), inner_end;
             !inner_error && inner != inner_end; inner.increment(inner_error)) {
            const std::string name = inner->path().filename().string();
            if (is_unique_name(name, kPackagePrefix)) (void)files::remove_file_at(*opened, name);
        }
        (void)files::remove_folder(it->path());
    }
}

}  // namespace tovik
