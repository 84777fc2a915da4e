// The blocking HTTP client interface the web lookups and the updater use.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "lib/result.hpp"

namespace tovik {

struct HttpRequest {
    std::string url;
    std::string user_agent;
    std::optional<std::string> referer;
    std::chrono::seconds timeout{30};
    bool follow_redirects = true;
};

struct HttpResponse {
    long status = 0;
    std::string reason;  // reason phrase of the status line; empty over HTTP/2
    std::string body;    // raw bytes
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual Result<HttpResponse> get(const HttpRequest& request) = 0;
};

}  // namespace tovik
