// Decoders of the field types every record is built from, and the JSON text form.
#include "commands/records/record_codec.hpp"

namespace tovik {
namespace {

// Integers only (a float fails even when whole), then the range of N.
template <class N>
Fault decode_integer(JsonRef value, N& out, std::string_view expected) {
    if (!value.is_integer()) return invalid_type_text(value, expected);
    // Each bound is widened to the type it is compared in, so no comparison wraps: for u8 they are
    // 0 and 255, and 300 is refused rather than cut to 44.
    constexpr auto low = static_cast<std::int64_t>(std::numeric_limits<N>::min());
    constexpr auto high = static_cast<std::uint64_t>(std::numeric_limits<N>::max());
    if (value.kind() == JsonKind::Unsigned) {
        auto number = value.unsigned_value();
        if (number > high) return invalid_value_text(value, expected);
        out = static_cast<N>(number);
    } else {
        auto number = value.signed_value();
        // The test for a positive number must come before the cast: -1 as an unsigned 64-bit value
        // exceeds every upper bound, so a valid i32 of -1 would be refused.
        if (number < low || (number > 0 && static_cast<std::uint64_t>(number) > high))
            return invalid_value_text(value, expected);
        out = static_cast<N>(number);
    }
    return std::nullopt;
}

}  // namespace

// By default nlohmann's dump throws on a string that is not valid UTF-8, so the text is repaired
// before it is stored.
OrderedJson json_text(const std::string& text) {
    return OrderedJson(lossy_utf8(text));
}

// Null is a type fault here; an optional field takes it before this decoder is reached.
Fault decode_value(JsonRef value, std::string& out) {
    if (value.kind() != JsonKind::String) return invalid_type_text(value, "a string");
    out.assign(value.text());
    return std::nullopt;
}

Fault decode_value(JsonRef value, bool& out) {
    if (value.kind() != JsonKind::Boolean) return invalid_type_text(value, "a boolean");
    out = value.boolean();
    return std::nullopt;
}

// The short type name is the expectation given in the fault's text.
Fault decode_value(JsonRef value, std::uint32_t& out) {
    return decode_integer(value, out, "u32");
}
Fault decode_value(JsonRef value, std::int32_t& out) {
    return decode_integer(value, out, "i32");
}
Fault decode_value(JsonRef value, std::uint8_t& out) {
    return decode_integer(value, out, "u8");
}

}  // namespace tovik
