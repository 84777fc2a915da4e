/*
 * Encodes bytes as padded Base64, packing three bytes into 24 bits and writing them as four 6-bit
 * alphabet indices.
 */
#include "commands/grf/base64.hpp"

namespace tovik {

std::string encode_base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. The '=' fill becomes
    // the padding wherever the tail writes nothing.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    auto in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t o = 0, i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[v >> 12 & 63];
        out[o++] = kAlphabet[v >> 6 & 63];
        out[o++] = kAlphabet[v & 63];
    }
    // One leftover byte yields two characters, two yield three; in[i + 1] exists only when rest is
    // 2.
    if (std::size_t rest = bytes.size() - i; rest > 0) {
        unsigned v = in[i] << 16 | (rest == 2 ? in[i + 1] << 8 : 0);
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[v >> 12 & 63];
        if (rest == 2) out[o++] = kAlphabet[v >> 6 & 63];
    }
    return out;
}

}  // namespace tovik
