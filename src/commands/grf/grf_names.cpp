#include "commands/grf/grf_names.hpp"

#include <algorithm>

#include "lib/euc_kr.hpp"
#include "lib/text.hpp"

namespace tovik {
namespace {

void append_latin1(std::string& out, unsigned char c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

namespace {

bool starts_with_byte_order_mark(std::string_view raw) {
    return raw.starts_with("\xEF\xBB\xBF") || raw.starts_with("\xFF\xFE") || raw.starts_with("\xFE\xFF");
}

}  // namespace

GrfLookupKeyMatch::GrfLookupKeyMatch(std::string_view key) : key_(key), ascii_key_(is_ascii(key)) {}

bool GrfLookupKeyMatch::operator()(std::string_view raw) const {
    // Every EUC-KR character beyond ASCII (and the replacement for a broken one) stays beyond
    // ASCII when lower-cased, so an all-ASCII key is had only by a plain ASCII name equal to it
    // but for case, or by a name with a byte-order mark (which may hold plain ASCII after it).
    // A byte beyond ASCII never equals a key byte, so the bytes are compared as they stand, from
    // the end, where names of one folder differ.
    const bool marked = starts_with_byte_order_mark(raw);
    if (ascii_key_ && !marked) {
        if (raw.size() != key_.size()) return false;
        for (std::size_t i = raw.size(); i-- > 0;)
            if (ascii_lower(raw[i]) != key_[i]) return false;
        return true;
    }
    // Bytes before the first one beyond ASCII decode and lower-case to themselves under every
    // encoding a name may have.
    std::size_t i = 0;
    for (; i < raw.size(); ++i) {
        if (static_cast<unsigned char>(raw[i]) >= 0x80) break;
        if (i >= key_.size() || ascii_lower(raw[i]) != key_[i]) return false;
    }
    if (i == raw.size()) return i == key_.size();
    return to_lower_text(decode_euc_kr(raw)) == key_;
}

std::string grf_rename_key(std::string_view text) {
    std::string key = to_lower_text(text);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

std::string grf_name_to_string(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == 0x80 || i + 1 == bytes.size()) {
            out += '?';
        } else {
            append_latin1(out, c);
            append_latin1(out, static_cast<unsigned char>(bytes[++i]));
        }
    }
    return out;
}

}  // namespace tovik
