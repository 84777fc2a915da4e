// Page lookup in the embedded table, the asset protocol's image scope and the page policy.
#include "lib/embedded_content.hpp"

#include <gtest/gtest.h>

#include "lib/config.hpp"

namespace tovik {
namespace {

// C++ has no zero-length arrays, hence one byte. The content is irrelevant, since these tests look
// only at paths and hashes.
const unsigned char kNoBytes[] = {0};
const EmbeddedAsset kFiles[] = {
    {"/index.html", "text/html", kNoBytes, 1, 0, ""},
    {"/splashscreen.html", "text/html", kNoBytes, 1, 0, "sha256-inline"},
    {"/help/index.html", "text/html", kNoBytes, 1, 0, ""},
    {"/Tovik.png", "image/png", kNoBytes, 1, 0, ""},
};
// The 4 is the number of rows in kFiles and must change with them.
const AssetTable kTable{kFiles, 4, "sha256-module"};

TEST(EmbeddedContent, PagePathsFallBackToTheMainPage) {
    // A path without an extension may find its .html page or the index.html of a directory.
    // Whatever matches nothing gets the main page, and since matching is case-sensitive,
    // /TOVIK.PNG does too.
    const std::pair<const char*, const char*> cases[] = {
        {"/splashscreen.html", "/splashscreen.html"},
        {"/splashscreen", "/splashscreen.html"},
        {"/help", "/help/index.html"},
        {"/Tovik.png", "/Tovik.png"},
        {"/", "/index.html"},
        {"/missing.js", "/index.html"},
        {"/TOVIK.PNG", "/index.html"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(find_page(kTable, path)->path, expected) << path;
}

TEST(EmbeddedContent, ScriptHashesOfAPage) {
    // The table's shared hash comes first, then the page's own.
    EXPECT_EQ(page_script_hashes(kTable, kFiles[1]),
              (std::vector<std::string>{"sha256-module", "sha256-inline"}));
    EXPECT_EQ(page_script_hashes(kTable, kFiles[0]), (std::vector<std::string>{"sha256-module"}));
}

TEST(EmbeddedContent, AssetProtocolServesOnlyImages) {
    // Case is ignored and only the last extension counts, so a.PNG passes and f.png.txt does not.
    // The list is literal: .jpg is served but .jpeg is not. A name such as .png is all stem and
    // has no extension.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/home/u/a.bmp", "image/bmp"}, {"/home/u/a.PNG", "image/png"}, {"/x/b.gif", "image/gif"},
        {"/x/c.Jpg", "image/jpeg"},     {"/x/d.tga", "image/x-tga"},    {"/x/e.jpeg", std::nullopt},
        {"/etc/passwd", std::nullopt},  {"/x/f.png.txt", std::nullopt}, {"/x/.png", std::nullopt},
        {"/x/item.grf", std::nullopt},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(asset_image_type(path), expected) << path;
}

TEST(ContentPolicy, OneLineWithHashAndNonceSources) {
    // The adjacent literals join into a single line, so each piece but the last ends in the blank
    // that separates it from the next.
    std::string policy = content_security_policy(default_config());
    EXPECT_EQ(policy,
              "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
              "img-src 'self' asset: https://asset.localhost http://asset.localhost blob: data: "
              "https://nn.ai4rei.net https://static.divine-pride.net; frame-src https://nn.ai4rei.net; "
              "connect-src 'self' https://raw.githubusercontent.com https://nn.ai4rei.net "
              "https://www.divine-pride.net");
    // The hosts follow the service settings.
    AppConfig moved = default_config();
    // The ports must survive into the policy. The searched text starts at connect-src because the
    // npc list host could also appear under other directives.
    moved.services.repository_raw_host = "127.0.0.1:8443";
    moved.services.npc_list_host = "127.0.0.1:9443";
    EXPECT_NE(content_security_policy(moved).find(
                  "connect-src 'self' https://127.0.0.1:8443 https://127.0.0.1:9443 "),
              std::string::npos);
    // Hashes are quoted and appended to script-src in the order given, the nonce goes to
    // style-src, and default-src is left alone.
    EXPECT_EQ(page_security_policy("default-src 'self'; script-src 'self'; style-src 'self'",
                                   {"sha256-a", "sha256-b"}, "n0nce"),
              "default-src 'self'; script-src 'self' 'sha256-a' 'sha256-b'; style-src 'self' 'nonce-n0nce'");
    // With nothing to add, the directives come back unchanged.
    EXPECT_EQ(page_security_policy("script-src 'self'; style-src 'self'", {}, ""),
              "script-src 'self'; style-src 'self'");
}

}  // namespace
}  // namespace tovik
