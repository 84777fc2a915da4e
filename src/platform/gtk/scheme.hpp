// Answers the two URI schemes of the shell: the program's pages (embedded, brotli-compressed,
// served with their content security policy) and the local asset protocol (images only).
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "lib/embedded_content.hpp"

namespace tovik::gtk {

// The embedded file's bytes, decompressed; empty when the stored bytes do not inflate.
std::string inflate_asset(const EmbeddedAsset& asset);

void serve_page(WebKitURISchemeRequest* request, const AssetTable& assets, const std::string& policy,
                const std::string& path);

void serve_asset(WebKitURISchemeRequest* request);

// Answers a request with bytes that are not a page (no policy, never cached), or refuses it.
void serve_data(WebKitURISchemeRequest* request, std::string body, const std::string& mime_type);
void refuse_request(WebKitURISchemeRequest* request, const std::string& why);

// The body a page posted with its request; nullopt when it cannot be read.
std::optional<std::string> posted_body(WebKitURISchemeRequest* request);

// Whether the request is a POST sent by a page of the program's own origin: a page of another
// origin (a frame the policy admits) cannot take an answer or place a call.
bool posted_by_app_page(WebKitURISchemeRequest* request, const std::string& app_origin);

}  // namespace tovik::gtk
