// The front-end files compiled into the program (brotli-compressed), and the rules by which
// page paths and local asset paths are answered. No toolkit code here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovik {

struct EmbeddedAsset {
    std::string_view path;  // exact request path, e.g. "/index.html"
    std::string_view mime_type;
    const unsigned char* compressed = nullptr;
    std::size_t compressed_size = 0;
    std::size_t size = 0;            // served (decompressed) size
    std::string_view script_hashes;  // this page's inline scripts: "sha256-..." separated by blanks
};

struct AssetTable {
    const EmbeddedAsset* files = nullptr;
    std::size_t count = 0;
    std::string_view common_script_hashes;  // the script module, on every page
};

// The table generated from the built front end at build time.
const AssetTable& embedded_assets();

// A page path looked up exactly, then with ".html", then with "/index.html"; anything else
// is answered with the main page. Returns nullptr only when the table has no main page.
const EmbeddedAsset* find_page(const AssetTable& table, std::string_view path);

// The script hash sources of one page: the common ones, then the page's own.
std::vector<std::string> page_script_hashes(const AssetTable& table, const EmbeddedAsset& page);

// The local asset protocol serves only the image kinds the pages show; nullopt refuses.
std::optional<std::string> asset_image_type(const std::filesystem::path& path);

// The style nonce placeholder a page's style element carries; replaced when served.
inline constexpr std::string_view kStyleNoncePlaceholder = "__TOVIK_STYLE_NONCE__";

}  // namespace tovik
