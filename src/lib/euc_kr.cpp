// EUC-KR decoder and encoder over the one index table (euc_kr_index.inc).
#include "lib/euc_kr.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "lib/text.hpp"

namespace tovik {
namespace {

// Maps a pointer, (lead - 0x81) * 190 + (trail - 0x41), to its code point. An entry of 0 means the
// byte pair has no character.
constexpr std::uint16_t kIndex[] = {
#include "lib/euc_kr_index.inc"
};
// Trail bytes run from 0x41 to 0xFE, which is 190 values; lead bytes from 0x81 to 0xFE give the
// 126 rows.
constexpr std::size_t kTrailsPerLead = 190;
static_assert(sizeof kIndex / sizeof kIndex[0] == 126 * kTrailsPerLead,
              "EUC-KR index has 126 x 190 pointers");

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Does not check cp: callers must keep surrogates out. U+AC00 takes the three-byte branch and
// becomes EA B0 80.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code point -> first pointer of the index that holds it ("index pointer").
const std::vector<std::pair<std::uint16_t, std::uint16_t>>& pointer_by_code_point() {
    // Built on first use and then shared; initialization of a local static is thread-safe.
    static const auto table = [] {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
        for (std::size_t pointer = 0; pointer < std::size(kIndex); ++pointer)
            if (kIndex[pointer] != 0)
                pairs.emplace_back(kIndex[pointer], static_cast<std::uint16_t>(pointer));
        // Stable, so equal code points stay in pointer order and lower_bound in encode_euc_kr
        // lands on the lowest pointer.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return pairs;
    }();
    return table;
}

// UTF-16 as the standard decodes it: unpaired surrogates and an odd last byte give U+FFFD.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    auto unit = [&](std::size_t k) -> std::uint32_t {
        auto hi = static_cast<unsigned char>(bytes[k + (big_endian ? 0 : 1)]);
        auto lo = static_cast<unsigned char>(bytes[k + (big_endian ? 1 : 0)]);
        return static_cast<std::uint32_t>(hi) << 8 | lo;
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = unit(i);
        // A pair needs all four bytes present. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            std::uint32_t next = unit(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                // Skips the trail surrogate; the loop's own step skips the lead.
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 == bytes.size()) {
            // A lead surrogate and one odd byte at the end are a single error.
            out += kReplacement;
            // Returning here keeps the odd byte from adding a second U+FFFD after the loop.
            return out;
        }
        // Only this one unit is consumed, so whatever follows an unpaired lead surrogate is
        // decoded on its own.
        if (u >= 0xD800 && u <= 0xDFFF)
            out += kReplacement;
        else
            append_utf8(out, u);
    }
    if (i < bytes.size()) out += kReplacement;
    return out;
}

}  // namespace

std::string euc_kr_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            continue;
        }
        if (byte == 0x80 || byte == 0xFF) {
            out += kReplacement;
            continue;
        }
        // A lead byte: the end of input after it is an error.
        if (i + 1 == bytes.size()) {
            out += kReplacement;
            break;
        }
        auto trail = static_cast<unsigned char>(bytes[i + 1]);
        std::uint16_t cp = 0;
        // B0 A1 gives 47 * 190 + 96 = 9026, the pointer of U+AC00. A trail byte out of range
        // leaves cp at 0, the same as an empty index entry.
        if (trail >= 0x41 && trail <= 0xFE) cp = kIndex[(byte - 0x81) * kTrailsPerLead + (trail - 0x41)];
        if (cp != 0) {
            append_utf8(out, cp);
            ++i;
        } else {
            out += kReplacement;
            // An ASCII trail byte is not consumed: it is decoded again on its own.
            if (trail >= 0x80) ++i;
        }
    }
    return out;
}

// ASCII passes through and indexed characters become two bytes. The output can outgrow the input,
// since a character missing from the index turns into a longer numeric reference.
std::string encode_euc_kr(std::string_view utf8) {
    const auto& pointers = pointer_by_code_point();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // next_code_point moves i forward, which is why the loop header has no step.
        auto cp = static_cast<std::uint32_t>(next_code_point(utf8, i, Utf8Errors::Trusted));
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        auto it = cp > 0xFFFF ? pointers.end()
                              : std::lower_bound(pointers.begin(), pointers.end(), cp,
                                                 [](const auto& p, std::uint32_t v) { return p.first < v; });
        // lower_bound gives the first entry not below cp, so a hit must still be compared. U+1F600
        // is beyond the 16-bit index and is written as "&#128512;".
        if (it == pointers.end() || it->first != cp) {
            out += "&#" + std::to_string(cp) + ";";
            continue;
        }
        // Undoes the pointer formula: 9026 / 190 = 47 gives lead B0, and 9026 % 190 = 96 gives
        // trail A1.
        out += static_cast<char>(it->second / kTrailsPerLead + 0x81);
        out += static_cast<char>(it->second % kTrailsPerLead + 0x41);
    }
    return out;
}

std::string decode_euc_kr(std::string_view bytes) {
    // The marks are tested before EUC-KR because EF BB also lies within its lead and trail ranges.
    // The mark itself is dropped from the text.
    if (bytes.starts_with("\xEF\xBB\xBF")) return lossy_utf8(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return utf16_to_utf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return utf16_to_utf8(bytes.substr(2), true);
    return euc_kr_to_utf8(bytes);
}

}  // namespace tovik
