/*
 * Fetches a URL over HTTPS with libcurl's blocking easy interface and follows redirects in its own
 * loop. Both public entry points run that loop and differ only in whether a sink takes the body.
 * Each hop gets a fresh handle, header list and Exchange; while the transfer runs, the header and
 * body callbacks record in that Exchange what arrived and why they stopped it. The loop reads
 * those flags before libcurl's result code, then returns the answer or goes on to the checked
 * redirect target. One deadline covers all hops.
 */
#include "platform/http_curl.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "lib/text.hpp"

namespace tovik {

namespace {

constexpr int kMaxRedirects = 10;
constexpr const char* kRefusedRedirect = "redirect to a refused address";
constexpr const char* kTooManyRedirects = "too many redirects";
constexpr const char* kBodyNotTaken = "the answer's body was not taken";

using Clock = std::chrono::steady_clock;

// Both callbacks write here through a raw pointer, so it must outlive curl_easy_perform.
struct Exchange {
    CURL* easy = nullptr;
    HttpResponse response;
    std::size_t max_body_bytes = 0;
    std::size_t received = 0;
    bool too_large = false;
    const HttpBodySink* sink = nullptr;
    bool sink_stopped = false;
};

// Returning less than was given makes libcurl end the transfer: nothing past the limit is read.
size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const size_t n = size * count;
    // Subtracting avoids overflow, and received never passes the limit, so the difference can't
    // wrap. With a limit of 1000 and 900 received, 100 more bytes fit and 101 are refused. A limit
    // of 0 means none.
    if (exchange->max_body_bytes > 0 && n > exchange->max_body_bytes - exchange->received) {
        exchange->too_large = true;
        return 0;
    }
    // Counted for the sink's bytes too, so the limit holds although response.body stays empty
    // then.
    exchange->received += n;
    long status = 0;
    if (exchange->sink) curl_easy_getinfo(exchange->easy, CURLINFO_RESPONSE_CODE, &status);
    // An error page or a redirect's body is no part of what the sink asked for.
    if (!exchange->sink || !is_success_status(status)) {
        exchange->response.body.append(data, n);
        return n;
    }
    if (!(*exchange->sink)(std::string_view(data, n))) {
        exchange->sink_stopped = true;
        return 0;
    }
    return n;
}

// The reason phrase is only in the status line; a new status line (after a 100 Continue,
// say) replaces the one before.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        std::string& reason = static_cast<Exchange*>(user)->response.reason;
        reason.clear();
        size_t code_at = line.find(' ');
        // "HTTP/1.1 404 Not Found" has its spaces at 8 and 12, which leaves "Not Found". Without a
        // second space the reason stays empty.
        size_t reason_at = code_at == std::string::npos ? code_at : line.find(' ', code_at + 1);
        if (reason_at != std::string::npos) {
            reason = line.substr(reason_at + 1);
            while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
        }
    }
    return size * count;
}

bool is_https(const std::string& url) {
    return equal_ignoring_ascii_case(std::string_view(url).substr(0, 8), "https://");
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// One hop's request on `h`: HTTPS only, verified, at most `remaining_ms` (0: no limit).
void set_options(CURL* h, const HttpRequest& request, const std::string& url, const std::string& ca_file,
                 curl_slist* headers, long remaining_ms, Exchange& exchange) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // The caller's first URL is not tested by is_https; this option is what refuses another scheme
    // there.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Redirects are followed here, one request per hop, so each target can be checked.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // A given CA file replaces libcurl's default bundle, and clearing the path drops the default
    // directory as well.
    if (!ca_file.empty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, ca_file.c_str());
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(h, CURLOPT_USERAGENT, request.user_agent.c_str());
    // libcurl keeps the pointer without copying the list, so the caller frees it only after the
    // transfer.
    if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, remaining_ms);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, request.low_speed_bytes_per_second);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.low_speed_time.count()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);

    // Refuses early when the server declares a larger length; on_body catches answers that declare
    // none.
    if (request.max_body_bytes > 0)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes));
}

}  // namespace

// Global initialisation runs once per process, even when several threads construct clients.
CurlHttpClient::CurlHttpClient(std::string ca_file) : ca_file_(std::move(ca_file)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Result<HttpResponse> CurlHttpClient::get(const HttpRequest& request) {
    return perform(request, nullptr);
}

// A successful body goes to the sink piece by piece; an error page's body still comes back in the
// response.
Result<HttpResponse> CurlHttpClient::get_into(const HttpRequest& request, const HttpBodySink& sink) {
    return perform(request, &sink);
}

// An HTTP error status such as 404 is a normal result here; only transport failures, limits and
// refused redirects become errors.
Result<HttpResponse> CurlHttpClient::perform(const HttpRequest& request, const HttpBodySink* sink) {
    auto fail = [&](const std::string& what) { return make_error(request_failed_text(request, what)); };
    const bool limited = request.timeout.count() > 0;
    // Set once, before the loop: with a 30 s timeout and a first hop of 12 s, the second hop gets
    // 18 s.
    const Clock::time_point deadline = Clock::now() + request.timeout;
    auto timed_out = [&] {
        return fail(request.timeout_text ? *request.timeout_text
                                         : curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
    };

    std::string url = request.url;
    for (int hop = 0;; ++hop) {
        long remaining_ms = 0;
        if (limited) {
            // Rounded up, so that libcurl's own time-out falls at or after the deadline.
            remaining_ms = static_cast<long>(
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count());
            // Zero must not reach libcurl, which would take it as no limit.
            if (remaining_ms <= 0) return timed_out();
        }
        std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
        if (!easy) return fail(curl_easy_strerror(CURLE_FAILED_INIT));
        std::unique_ptr<curl_slist, ListDeleter> headers;
        if (request.referer)
            headers.reset(curl_slist_append(nullptr, ("Referer: " + *request.referer).c_str()));
        CURL* h = easy.get();
        Exchange exchange;
        exchange.easy = h;
        exchange.max_body_bytes = request.max_body_bytes;
        exchange.sink = sink;
        set_options(h, request, url, ca_file_, headers.get(), remaining_ms, exchange);

        CURLcode code = curl_easy_perform(h);
        // Tested before the general code check, since a stop by on_body reaches here as a mere
        // write error.
        if (exchange.too_large || code == CURLE_FILESIZE_EXCEEDED)
            return fail(body_too_large_text(request.max_body_bytes));
        if (exchange.sink_stopped) return fail(kBodyNotTaken);
        // The low-speed cut gives the same code: only a cut at the whole request's deadline is
        // this one (a few milliseconds of slack for the clocks' rounding).
        if (code == CURLE_OPERATION_TIMEDOUT && limited &&
            Clock::now() + std::chrono::milliseconds(10) >= deadline)
            return timed_out();
        if (code != CURLE_OK) return fail(curl_easy_strerror(code));

        HttpResponse& response = exchange.response;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
        const char* content_type = nullptr;
        if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK && content_type)
            response.content_type = content_type;
        const char* location = nullptr;
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
        // A 3xx without a target, such as 304, is returned as the answer.
        bool redirect = response.status >= 300 && response.status <= 399 && location && *location;
        if (!redirect || !request.follow_redirects) return std::move(response);

        // libcurl has already made the target absolute, but the handle owns that text, so it is
        // copied before the handle goes.
        std::string next = location;
        if (!is_https(next) || (request.redirect_allowed && !request.redirect_allowed(next)))
            return fail(kRefusedRedirect);
        // Hops count from 0, so a redirect at hop 9 fails and one call sends at most ten requests.
        if (hop + 1 >= kMaxRedirects) return fail(kTooManyRedirects);
        url = std::move(next);
    }
}

}  // namespace tovik
