// The network and secret-store module of tovik-invoke: libcurl, libsecret and their ~45
// libraries, loaded only when a command fetches a URL or touches the API key, so archive and
// generator commands start without linking them.
#pragma once

#include "lib/api_key_store.hpp"
#include "lib/http.hpp"

// Beside the runner's executable.
inline constexpr char kInvokeServicesModule[] = "tovik-invoke-services.so";

extern "C" {
// A new client over libcurl (ca_file empty = the system store); the caller owns it.
using TovikServicesHttp = tovik::HttpClient* (*)(const char* ca_file);
// A new handle on the desktop's secret store; the caller owns it.
using TovikServicesSecrets = tovik::SecretBackend* (*)();
}
