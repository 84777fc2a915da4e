// The HTTP client on libcurl: blocking GETs over https only, certificates checked.
#pragma once

#include <string>

#include "lib/http.hpp"

namespace tovik {

class CurlHttpClient : public HttpClient {
   public:
    // ca_file: a PEM bundle trusted instead of the system store (tests only); empty = system store.
    explicit CurlHttpClient(std::string ca_file = {});
    Result<HttpResponse> get(const HttpRequest& request) override;
    Result<HttpResponse> get_into(const HttpRequest& request, const HttpBodySink& sink) override;

   private:
    Result<HttpResponse> perform(const HttpRequest& request, const HttpBodySink* sink);
    std::string ca_file_;
};

}  // namespace tovik
