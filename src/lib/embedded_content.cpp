/*
 * Resolves page paths against the compiled-in asset table, gathers a page's script hashes and maps
 * image extensions to MIME types. Pages are returned as pointers into the table's own array, so
 * they live as long as it does.
 */
#include "lib/embedded_content.hpp"

#include <utility>

#include "lib/text.hpp"

namespace tovik {

namespace {

const EmbeddedAsset* find_exact(const AssetTable& table, std::string_view path) {
    for (std::size_t i = 0; i < table.count; ++i)
        if (table.files[i].path == path) return &table.files[i];
    return nullptr;
}

void split_blanks(std::string_view text, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        // Empty pieces are skipped, so leading, doubled or trailing blanks add no entries.
        if (end > i) out.emplace_back(text.substr(i, end - i));
        i = end + 1;
    }
}

}  // namespace

const EmbeddedAsset* find_page(const AssetTable& table, std::string_view path) {
    std::string p(path);
    // "/about" tries "/about", "/about.html" and "/about/index.html" in turn. "/" fits none of its
    // own candidates in the usual table and gets the main page from the fallback below.
    for (const std::string& candidate : {p, p + ".html", p + "/index.html"})
        if (const EmbeddedAsset* hit = find_exact(table, candidate)) return hit;
    return find_exact(table, "/index.html");
}

std::vector<std::string> page_script_hashes(const AssetTable& table, const EmbeddedAsset& page) {
    std::vector<std::string> out;
    split_blanks(table.common_script_hashes, out);
    split_blanks(page.script_hashes, out);
    return out;
}

std::optional<std::string> asset_image_type(const std::filesystem::path& path) {
    static const std::pair<const char*, const char*> kinds[] = {
        {".bmp", "image/bmp"},  {".png", "image/png"},   {".gif", "image/gif"},
        {".jpg", "image/jpeg"}, {".tga", "image/x-tga"},
    };
    // Lowercased first, so ".PNG" is accepted like ".png".
    std::string ext = ascii_lower(path.extension().string());
    for (const auto& [suffix, type] : kinds)
        if (ext == suffix) return std::string(type);
    return std::nullopt;
}

}  // namespace tovik
