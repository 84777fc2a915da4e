/*
 * Answers the web view's requests for embedded pages and for images on disk. serve_page looks up
 * an asset, inflates it and, for HTML, writes a fresh nonce into the body and into the policy
 * header sent with it. serve_asset turns the request's path into a local file and reads it whole.
 * Both end a request through either finish or refuse.
 */
#include "platform/gtk/scheme.hpp"

#include <brotli/decode.h>

#include <fstream>
#include <random>
#include <sstream>

#include "lib/config.hpp"
#include "platform/gtk/owned.hpp"

namespace tovik::gtk {

std::string inflate_asset(const EmbeddedAsset& asset) {
    std::string out(asset.size, '\0');
    size_t out_size = out.size();
    // out_size goes in as the buffer's capacity and comes back as the bytes written. A stream that
    // decodes to fewer bytes than the recorded size fails like a corrupt one, with an empty
    // string.
    if (BrotliDecoderDecompress(asset.compressed_size, asset.compressed, &out_size,
                                reinterpret_cast<uint8_t*>(out.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
        out_size != asset.size)
        return {};
    return out;
}

namespace {

std::string fresh_nonce() {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    std::string out;
    // 62 is the alphabet's length (26 + 26 + 10), so the two must change together.
    for (int i = 0; i < 24; ++i) out += alphabet[rd() % 62];
    return out;
}

void finish(WebKitURISchemeRequest* request, std::string body, const std::string& mime_type,
            const std::string& policy) {
    Owned<GBytes, g_bytes_unref> bytes = take_bytes(std::move(body));
    Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    // The stream and the response keep their own references, so the local owners can let go on
    // return while the body is still being read.
    Owned<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
    webkit_uri_scheme_response_set_content_type(response.get(), mime_type.c_str());
    if (!policy.empty()) {
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
        webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    }
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Each refusal carries the same not-found code; only the text tells the reasons apart.
void refuse(WebKitURISchemeRequest* request, const std::string& why) {
    OwnedError error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why.c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

}  // namespace

void serve_page(WebKitURISchemeRequest* request, const AssetTable& assets, const std::string& policy,
                const std::string& path) {
    const EmbeddedAsset* file = find_page(assets, path);
    if (!file) return refuse(request, "no page");
    std::string body = inflate_asset(*file);
    if (file->mime_type != "text/html")
        return finish(request, std::move(body), std::string(file->mime_type), {});

    std::string nonce;
    // All placeholders in a page get one nonce, made when the first is found; without any it stays
    // empty. The body is this request's own copy, so the next request finds the placeholders again
    // and gets a new nonce.
    for (size_t at; (at = body.find(kStyleNoncePlaceholder)) != std::string::npos;) {
        if (nonce.empty()) nonce = fresh_nonce();
        body.replace(at, kStyleNoncePlaceholder.size(), nonce);
    }
    std::string page_policy = page_security_policy(policy, page_script_hashes(assets, *file), nonce);
    finish(request, std::move(body), "text/html", page_policy);
}

void serve_asset(WebKitURISchemeRequest* request) {
    const char* raw_path = webkit_uri_scheme_request_get_path(request);
    // "/%2Fhome%2Fa.png" unescapes to "//home/a.png" and loses one slash below. A malformed escape
    // yields null, hence an empty path, which is refused.
    std::string path = raw_path ? take_text(g_uri_unescape_string(raw_path, nullptr)) : std::string();
    // asset://localhost/<encoded absolute path>: the path part is "/" + the encoded path.
    if (path.size() > 1 && path[0] == '/' && path[1] == '/') path.erase(0, 1);
    std::optional<std::string> type = asset_image_type(path);
    if (!type || path.empty() || path[0] != '/') return refuse(request, "not an image the pages show");
    std::error_code ec;
    // With the error code, a path that cannot be examined gives false instead of throwing; a
    // directory is refused here too.
    if (!std::filesystem::is_regular_file(path, ec)) return refuse(request, "no such image");
    std::ifstream in(path, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    if (!in) return refuse(request, "unreadable image");
    finish(request, data.str(), *type, {});
}

}  // namespace tovik::gtk
