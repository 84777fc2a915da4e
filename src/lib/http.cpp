// Status texts and body decoding shared by every caller of the HTTP client.
#include "lib/http.hpp"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <utility>

#include "lib/text.hpp"

namespace tovik {

namespace {

// The standard reason phrases, as HTTP libraries commonly name them.
constexpr std::array<std::pair<long, const char*>, 61> kReasonPhrases{{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
    {0, nullptr},
}};

}  // namespace

// Looks the code up by walking the table from the start, which is short enough to need no index.
// It takes any number, so a caller can pass a server's odd status straight in.
std::string http_status_text(long status) {
    // The null check skips the closing {0, nullptr} entry. Without it a status of 0 would match
    // there and append a null pointer to a string; with it, 0 falls through to the text for
    // unknown codes.
    for (const auto& [code, phrase] : kReasonPhrases)
        if (phrase && code == status) return std::to_string(status) + " " + phrase;
    return std::to_string(status) + " <unknown status code>";
}

// Goes through the parameters after each semicolon and returns the first one named charset,
// whatever its case. For "text/html; charset=UTF-8" the semicolon is at 9, the parameter runs from
// 10 to the end, and the result is "utf-8". Blanks around the name and the value are dropped, then
// quotes around the value.
std::string content_type_charset(const std::string& content_type) {
    size_t at = 0;
    while ((at = content_type.find(';', at)) != std::string::npos) {
        // Steps past the semicolon just found; otherwise the next search would find the same one
        // and the loop would not end.
        ++at;
        size_t end = content_type.find(';', at);
        // When no further semicolon follows, end is npos, and as a count that takes the rest of
        // the string.
        std::string_view param = strip_both(
            std::string_view(content_type).substr(at, end == std::string::npos ? end : end - at), " \t");
        size_t eq = param.find('=');
        if (eq != std::string_view::npos && ascii_lower(strip_both(param.substr(0, eq), " \t")) == "charset")
            return ascii_lower(strip_both(strip_both(param.substr(eq + 1), " \t"), "\""));
    }
    return {};
}

// UTF-8 bodies skip the converter, others go through ICU, and every path ends in lossy_utf8. The
// label is compared as given, so it should be lower-cased already, as content_type_charset returns
// it.
std::string decode_body_text(const std::string& body, const std::string& charset) {
    if (charset.empty() || charset == "utf-8" || charset == "utf8") return lossy_utf8(body);
    // One conversion call takes at most 2 GiB of output.
    if (body.size() > 0x10000000) return lossy_utf8(body);
    // A byte becomes at most 3 UTF-8 bytes (4 for a pair from two or more bytes).
    std::string out(body.size() * 4 + 16, '\0');
    // ICU returns at once when the status it is handed already holds a failure, so it must start
    // at zero.
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = ucnv_convert("UTF-8", charset.c_str(), out.data(), static_cast<int32_t>(out.size()),
                                   body.data(), static_cast<int32_t>(body.size()), &status);
    // An unknown label falls back to UTF-8.
    if (U_FAILURE(status)) return lossy_utf8(body);
    // Cuts the unused tail of zero bytes. A result too long for the buffer counts as a failure in
    // ICU, so written is within the size here.
    out.resize(static_cast<size_t>(written));
    return lossy_utf8(out);
}

}  // namespace tovik
