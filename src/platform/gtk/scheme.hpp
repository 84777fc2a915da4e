// Answers the two URI schemes of the shell: the program's pages (embedded, brotli-compressed,
// served with their content security policy) and the local asset protocol (images only).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "lib/embedded_content.hpp"

namespace tovik::gtk {

// The embedded file's bytes, decompressed; empty when the stored bytes do not inflate.
std::string inflate_asset(const EmbeddedAsset& asset);

void serve_page(WebKitURISchemeRequest* request, const AssetTable& assets, const std::string& policy,
                const std::string& path);

void serve_asset(WebKitURISchemeRequest* request);

}  // namespace tovik::gtk
