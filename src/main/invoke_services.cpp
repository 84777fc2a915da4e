// The services module (see invoke_services.hpp): the libcurl client and the libsecret store
// behind C entries.
#include "main/invoke_services.hpp"

#include "platform/http_curl.hpp"
#include "platform/secret_service.hpp"

extern "C" {

__attribute__((visibility("default"))) tovik::HttpClient* tovik_services_http(const char* ca_file) {
    return new tovik::CurlHttpClient(ca_file);
}

__attribute__((visibility("default"))) tovik::SecretBackend* tovik_services_secrets() {
    return new tovik::LibsecretBackend();
}
}
