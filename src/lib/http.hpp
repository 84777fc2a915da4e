// The blocking HTTP client interface the web lookups and the updater use.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace tovik {

// How long a transfer may crawl below the low-speed limit before it is cut.
inline constexpr std::chrono::seconds kLowSpeedTime{20};

struct HttpRequest {
    std::string url;
    std::string user_agent;
    std::optional<std::string> referer;
    // For the whole request, redirects included; zero means no limit.
    std::chrono::milliseconds timeout{30000};
    bool follow_redirects = true;
    // When set, a redirect is followed only to an absolute address it accepts; any other
    // redirect fails the request.
    std::function<bool(const std::string& url)> redirect_allowed;
    // The address that error texts quote instead of url (url may carry a secret).
    std::optional<std::string> display_url;
    // A longer body fails the request as soon as it passes this; zero means no limit.
    std::size_t max_body_bytes = 0;
    // A transfer slower than this many bytes a second for `low_speed_time` is cut: a server
    // that trickles never holds a request without end, time limit or not.
    long low_speed_bytes_per_second = 64;
    std::chrono::seconds low_speed_time = kLowSpeedTime;
    // Said in place of the client's own text when `timeout` ends the request: why it was cut.
    std::optional<std::string> timeout_text;
};

struct HttpResponse {
    long status = 0;
    std::string reason;        // reason phrase of the status line; empty over HTTP/2
    std::string content_type;  // the Content-Type header, empty when none
    std::string body;          // raw bytes
};

// Takes a success answer's body piece by piece as it arrives; false stops the transfer.
using HttpBodySink = std::function<bool(std::string_view piece)>;

class HttpClient {
   public:
    virtual ~HttpClient() = default;
    virtual Result<HttpResponse> get(const HttpRequest& request) = 0;
    // As get, but a 2xx body goes to sink instead of the response, under the same bound; other
    // answers keep theirs. When sink stops the transfer the request fails.
    virtual Result<HttpResponse> get_into(const HttpRequest& request, const HttpBodySink& sink) = 0;
};

inline constexpr const char* kNoHttpClient = "No HTTP client";

// The error text of a body that passed HttpRequest::max_body_bytes. Inline: the HTTP client is
// also built into a module of its own, which links none of the core.
inline std::string body_too_large_text(std::size_t max_body_bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::string limit = max_body_bytes % kMiB == 0 ? std::to_string(max_body_bytes / kMiB) + " MiB"
                                                   : std::to_string(max_body_bytes) + " bytes";
    return "the answer is larger than " + limit + "; reading stopped there";
}

// The error text of a request that was not answered: the address it shows, and why.
inline std::string request_failed_text(const HttpRequest& request, const std::string& why) {
    const std::string& shown = request.display_url ? *request.display_url : request.url;
    return "error sending request for url (" + shown + "): " + why;
}

// The status as its code, a space and its standard reason phrase, or "<unknown status code>"
// when the code has none ("404 Not Found", "599 <unknown status code>").
std::string http_status_text(long status);

inline bool is_success_status(long status) {
    return status >= 200 && status <= 299;
}

// The charset parameter of a Content-Type value, lower-cased; empty when none.
std::string content_type_charset(const std::string& content_type);

// A body as UTF-8 text, decoded by the given charset (UTF-8 when empty or unknown),
// malformed sequences replaced by U+FFFD.
std::string decode_body_text(const std::string& body, const std::string& charset);

}  // namespace tovik
