/*
 * Runs the three web lookups, each in two overloads: a command body that takes its arguments from
 * Args, and a worker that takes an HTTP client and settings. The command body hands the worker to
 * looked_up, which supplies both and wraps the text as JSON. Each worker builds its request with
 * base_request, sends it through get_success and passes errors on unchanged. The image lookups
 * also test the body's first bytes before encoding it as a data URL.
 */
#include "commands/lookup/web_lookups.hpp"

#include "commands/lookup/npc_sprite_url.hpp"
#include "commands/lookup/quoted_text.hpp"
#include "lib/base64.hpp"
#include "lib/text.hpp"

namespace tovik {

namespace {

constexpr const char* kRedactedKey = "[redacted]";
constexpr const char* kHttpStatus = "HTTP ";

std::string npc_too_short_text(size_t length) {
    return "Response too short (" + std::to_string(length) +
           " bytes) \u2014 npclist may not support direct image links";
}

std::string not_a_gif_text(std::string_view first_six) {
    // quoted_literal needs valid UTF-8, so other bytes are shown as "?": a PNG, whose first byte
    // is 0x89, reads as got "?", while a web page may read as got "<html>".
    return "Not a GIF (got " + quoted_literal(is_valid_utf8(first_six) ? first_six : "?") + ")";
}

// Gives every lookup the same timeout and body limit; callers add the referer, display address or
// redirect rule they need.
HttpRequest base_request(const ServiceSettings& settings, std::string url, const char* user_agent) {
    HttpRequest request;
    request.url = std::move(url);
    request.user_agent = user_agent;
    request.timeout = std::chrono::milliseconds(settings.http_timeout_ms);
    request.max_body_bytes = kMaxLookupBodyBytes;
    return request;
}

// Sends the request; a status outside 200-299 is an error and its body is left unread.
Result<HttpResponse> get_success(HttpClient& http, const HttpRequest& request) {
    Result<HttpResponse> response = http.get(request);
    // A request that got no response keeps the client's own error; only a received status is
    // turned into an "HTTP " text.
    if (!response) return response;
    if (!is_success_status(response->status))
        return make_error(kHttpStatus + http_status_text(response->status));
    return response;
}

}  // namespace

std::string percent_encode_query_value(const std::string& value) {
    std::string out;
    // The bytes are taken as unsigned so that one above 0x7F stays positive and c >> 4 lies in 0
    // to 15. A space (0x20) becomes "%20", and a two-byte UTF-8 character becomes two escapes.
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex_digit(c >> 4, HexCase::Upper));
            out.push_back(hex_digit(c, HexCase::Upper));
        }
    }
    return out;
}

Result<std::string> fetch_divine_pride_item(HttpClient& http, const ServiceSettings& settings,
                                            std::uint32_t item_id, const std::string& api_key) {
    // An empty key is refused before any request is built.
    if (api_key.empty()) return make_error(kApiKeyRequired);
    std::string base =
        "https://" + settings.divine_pride_host + "/api/database/Item/" + std::to_string(item_id);
    HttpRequest request =
        base_request(settings, base + "?apiKey=" + percent_encode_query_value(api_key) + "&server=iRO",
                     kItemServiceUserAgent);
    // The same address with the key replaced, for wherever the request is shown. Change it
    // together with the real URL above, and never put the key in it.
    request.display_url = base + "?apiKey=" + kRedactedKey + "&server=iRO";
    Result<HttpResponse> response = get_success(http, request);
    if (!response) return response.take_error();
    // The charset named in the content type guides the decoding; the text is returned without
    // being parsed, so callers get whatever the service answered.
    return decode_body_text(response->body, content_type_charset(response->content_type));
}

Result<std::string> fetch_divine_pride_item_icon(HttpClient& http, const ServiceSettings& settings,
                                                 std::uint32_t item_id) {
    HttpRequest request = base_request(settings,
                                       "https://" + settings.divine_pride_image_host + "/images/items/item/" +
                                           std::to_string(item_id) + ".png",
                                       kBrowserUserAgent);
    // The referer names the service's main host, while the icon itself comes from the separate
    // image host.
    request.referer = "https://" + settings.divine_pride_host + "/";
    Result<HttpResponse> response = get_success(http, request);
    if (!response) return response.take_error();
    const std::string& body = response->body;
    // The length is tested first, so a body of 0 to 3 bytes gets its own error rather than "Not a
    // PNG".
    if (body.size() < 4) return make_error(kResponseTooShort);
    if (body.compare(0, 4, "\x89PNG") != 0) return make_error(kNotAPng);
    return "data:image/png;base64," + standard_base64_encode(body);
}

Result<std::string> fetch_npc_sprite(HttpClient& http, const ServiceSettings& settings,
                                     const std::string& url) {
    const std::string& host = settings.npc_list_host;
    // The address is tested before a request exists, so a refused one causes no network traffic.
    if (!is_npc_list_address(url, host)) return make_error(refused_npc_address_text(host));
    HttpRequest request = base_request(settings, url, kBrowserUserAgent);
    request.referer = "https://" + host + kNpcListPath;
    // Redirect targets must pass the same test as the first address, or a redirect could lead off
    // the list's folder. host is captured by value, so the callback holds its own copy and does
    // not depend on how long settings lives.
    request.redirect_allowed = [host](const std::string& target) {
        return is_npc_list_address(target, host);
    };
    Result<HttpResponse> response = get_success(http, request);
    if (!response) return response.take_error();
    const std::string& body = response->body;
    if (body.size() < 6) return make_error(npc_too_short_text(body.size()));
    // A view into response's body, valid only while response is; the size test above ensures that
    // it holds six bytes.
    std::string_view first_six = std::string_view(body).substr(0, 6);
    if (first_six != "GIF87a" && first_six != "GIF89a") return make_error(not_a_gif_text(first_six));
    return "data:image/gif;base64," + standard_base64_encode(body);
}

namespace {

// The lookup's text as a JSON string; without an HTTP client the lookup fails as the others do.
template <class Lookup>
Result<OrderedJson> looked_up(App& app, Lookup lookup) {
    // The client pointer is tested before it is dereferenced, so no lookup runs without one.
    if (!app.http) return make_error(kNoHttpClient);
    Result<std::string> result = lookup(*app.http, app.config->services);
    if (!result) return result.take_error();
    return OrderedJson(std::move(result).value());
}

}  // namespace

Result<OrderedJson> fetch_npc_sprite(const Args& args, App& app) {
    std::string url = args.text(lookup_arg::kUrl);
    // The lambda captures by reference, which holds because looked_up calls it before returning.
    // The inner call has the same name but picks the worker overload by its argument types.
    return looked_up(app, [&](HttpClient& http, const ServiceSettings& settings) {
        return fetch_npc_sprite(http, settings, url);
    });
}

Result<OrderedJson> fetch_divine_pride_item(const Args& args, App& app) {
    std::uint32_t item_id = args.u32(lookup_arg::kItemId);
    std::string api_key = args.text(lookup_arg::kApiKey);
    return looked_up(app, [&](HttpClient& http, const ServiceSettings& settings) {
        return fetch_divine_pride_item(http, settings, item_id, api_key);
    });
}

Result<OrderedJson> fetch_divine_pride_item_icon(const Args& args, App& app) {
    std::uint32_t item_id = args.u32(lookup_arg::kItemId);
    return looked_up(app, [&](HttpClient& http, const ServiceSettings& settings) {
        return fetch_divine_pride_item_icon(http, settings, item_id);
    });
}

}  // namespace tovik
