// The ways stored entry names become text and keys: the lookup key of reading and
// extraction, the rename key of the writer, and the byte-preserving display text.
#pragma once

#include <string>
#include <string_view>

#include "lib/text.hpp"

namespace tovik {

// The lookup key of a text: its lower-case form.
inline std::string grf_lookup_key(std::string_view text) {
    return to_lower_text(text);
}

// Whether stored name bytes, decoded, have this lookup key (plain ASCII is not decoded); what
// the key allows is worked out once for all the names tried against it.
class GrfLookupKeyMatch {
   public:
    explicit GrfLookupKeyMatch(std::string_view key);
    bool operator()(std::string_view raw_name) const;

   private:
    std::string_view key_;
    bool ascii_key_;
};

// Lower case, then every '/' as '\': a rename matches either separator.
std::string grf_rename_key(std::string_view text);

// Valid UTF-8 stays as it is; otherwise bytes 0x81-0xFF take the next byte with them as
// the two characters U+0000-U+00FF of their values, 0x80 and a lone last byte become '?'.
std::string grf_name_to_string(std::string_view bytes);

}  // namespace tovik
