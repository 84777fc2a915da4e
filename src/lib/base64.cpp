/*
 * Converts between raw bytes and padded Base64 text. Encoding packs 3 bytes at a time into a
 * 24-bit number and cuts it into four 6-bit alphabet indexes; the string form sizes its result
 * exactly and leaves the writing to the pointer form. Strict decoding is done by libsodium, while
 * the lenient decoder drops line breaks and maps the characters itself.
 */
#include "lib/base64.hpp"

#include <sodium.h>

#include <cstdint>

namespace tovik {

std::string standard_base64_encode(std::string_view bytes) {
    std::string out(standard_base64_size(bytes.size()), '\0');
    put_standard_base64(out.data(), bytes);
    return out;
}

char* put_standard_base64(char* out, std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    for (; n >= 3; n -= 3, p += 3) {
        const std::uint32_t v = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[v >> 12 & 63];
        *out++ = kAlphabet[v >> 6 & 63];
        *out++ = kAlphabet[v & 63];
    }
    // One or two bytes are left, and the missing ones count as zero. The single byte "M" (77)
    // gives the indexes 19 and 16, so "TQ==".
    if (n > 0) {
        const std::uint32_t v = std::uint32_t{p[0]} << 16 | (n > 1 ? std::uint32_t{p[1]} << 8 : 0);
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[v >> 12 & 63];
        *out++ = n > 1 ? kAlphabet[v >> 6 & 63] : '=';
        *out++ = '=';
    }
    return out;
}

std::optional<std::string> standard_base64_decode(std::string_view text) {
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t written = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at a foreign character and still reports success, so
    // only the comparison with the end of the text refuses trailing characters.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          nullptr, &written, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(written);
    return out;
}

namespace {

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return 0;
    return -1;
}

}  // namespace

std::optional<std::string> lenient_base64_decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n') compact += c;
    if (compact.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(compact.size() / 4 * 3);
    for (size_t i = 0; i < compact.size(); i += 4) {
        int v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = base64_value(compact[i + k]);
            if (v[k] < 0) return std::nullopt;
        }
        // The mask drops bits that already went into the byte before. "TQ==" has the values 19,
        // 16, 0, 0: 19 << 2 | 16 >> 4 is 77, and each "=" then suppresses its byte.
        bytes += static_cast<char>(((v[0] << 2) | (v[1] >> 4)) & 0xFF);
        if (compact[i + 2] != '=') bytes += static_cast<char>(((v[1] << 4) | (v[2] >> 2)) & 0xFF);
        if (compact[i + 3] != '=') bytes += static_cast<char>(((v[2] << 6) | v[3]) & 0xFF);
    }
    return bytes;
}

}  // namespace tovik
