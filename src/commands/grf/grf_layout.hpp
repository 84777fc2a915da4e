// The GRF 0x200 layout: the header, the file table's head and a table record, each declared
// once as a table of fields and read through ByteReader by field name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "lib/byte_reader.hpp"

namespace tovik {

// A fixed-width little-endian field of the header or of a table record.
struct GrfField {
    const char* name;
    std::size_t offset;
    std::size_t width;
};

inline constexpr std::size_t kGrfHeaderSize = 46;
inline constexpr std::uint32_t kGrfVersion = 0x200;
inline constexpr std::string_view kGrfMagic{"Master of Magic\0", 16};

// The header, in file order.
inline constexpr GrfField kGrfHeaderLayout[] = {
    {"magic", 0, 16}, {"key_area", 16, 14},    {"file_table_offset", 30, 4},
    {"seed", 34, 4},  {"seeded_count", 38, 4}, {"version", 42, 4}};
// What precedes the file table's zlib stream.
inline constexpr GrfField kGrfTableHeadLayout[] = {{"compressed_length", 0, 4},
                                                   {"uncompressed_length", 4, 4}};
// The fixed part of a table record after its name's zero byte, in file order.
inline constexpr GrfField kGrfRecordLayout[] = {{"compressed_size", 0, 4},
                                                {"aligned_size", 4, 4},
                                                {"real_size", 8, 4},
                                                {"flags", 12, 1},
                                                {"data_offset", 13, 4}};

template <std::size_t N>
constexpr bool contiguous(const GrfField (&layout)[N], std::size_t total) {
    std::size_t at = 0;
    for (const GrfField& f : layout) {
        if (f.offset != at) return false;
        at += f.width;
    }
    return at == total;
}

constexpr bool same_name(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b)
        if (*a == '\0') return true;
    return false;
}

// The index of the field of that name; a name the layout lacks fails the build.
template <std::size_t N>
constexpr std::size_t grf_field_index(const GrfField (&layout)[N], const char* name) {
    for (std::size_t i = 0; i < N; ++i)
        if (same_name(layout[i].name, name)) return i;
    throw "no such field";
}
template <std::size_t N>
constexpr const GrfField& grf_field(const GrfField (&layout)[N], const char* name) {
    return layout[grf_field_index(layout, name)];
}

inline constexpr std::size_t kGrfTableHeadSize = 8;
inline constexpr std::size_t kGrfRecordTail = 17;
static_assert(contiguous(kGrfHeaderLayout, kGrfHeaderSize), "the GRF header is 46 bytes");
static_assert(contiguous(kGrfTableHeadLayout, kGrfTableHeadSize), "the file table's head is 8 bytes");
static_assert(contiguous(kGrfRecordLayout, kGrfRecordTail), "a table record's fixed part is 17 bytes");
inline constexpr std::uint64_t kGrfTableOffsetField = grf_field(kGrfHeaderLayout, "file_table_offset").offset;
// The shortest record: an empty name, its zero byte and the fixed part.
inline constexpr std::size_t kGrfShortestRecord = 1 + kGrfRecordTail;
// seeded_count holds seed + the number of records + this.
inline constexpr std::uint32_t kGrfSeededCountExtra = 7;

struct GrfHeader {
    std::string magic;                    // 16 bytes
    std::string key_area;                 // 14 bytes, carried unchanged
    std::uint32_t file_table_offset = 0;  // from byte 46
    std::uint32_t seed = 0;
    std::uint32_t seeded_count = 0;
    std::uint32_t version = 0;
};

// The 46 header bytes into fields (no checks).
GrfHeader decode_grf_header(std::string_view bytes46);

struct GrfTableHead {
    std::uint32_t compressed_length = 0;
    std::uint32_t uncompressed_length = 0;
};
// The table head's 8 bytes into fields; `position` only names offsets in failures.
GrfTableHead decode_grf_table_head(std::string_view bytes8, std::uint64_t position);

// One record of the inflated table; raw_name views the table bytes.
struct GrfTableRecord {
    std::string_view raw_name;
    bool ascii_name = false;  // raw_name is plain ASCII
    std::uint32_t compressed_size = 0;
    std::uint32_t aligned_size = 0;
    std::uint32_t real_size = 0;
    std::uint8_t flags = 0;
    std::uint32_t data_offset = 0;  // from byte 46
};

inline bool grf_is_file(std::uint8_t flags) {
    return (flags & 1) != 0;
}

// ---- reading fields by name (inline: the table walk reads every record through them)

// One field as read: numbers of up to 4 bytes, wider fields as their bytes.
struct GrfFieldValue {
    std::uint32_t number = 0;
    std::string_view bytes;
};

// Field I of the layout into `value`: numbers of up to 4 bytes, wider fields as their bytes.
template <const auto& Layout, std::size_t I>
inline void read_grf_field(ByteReader& r, GrfFieldValue& value) {
    constexpr GrfField F = Layout[I];
    if constexpr (F.width == 1)
        value.number = r.u8(F.name);
    else if constexpr (F.width == 4)
        value.number = r.u32le(F.name);
    else
        value.bytes = r.bytes(F.width, F.name);
}

template <const auto& Layout, std::size_t... I>
inline void read_grf_fields_in_order(ByteReader& r, std::array<GrfFieldValue, sizeof...(I)>& values,
                                     std::index_sequence<I...>) {
    (read_grf_field<Layout, I>(r, values[I]), ...);
}

// Every field of the layout, read in its order, so each lands where the layout puts it.
template <const auto& Layout>
inline auto read_grf_fields(std::string_view bytes, std::uint64_t base_offset = 0) {
    constexpr std::size_t N = std::extent_v<std::remove_reference_t<decltype(Layout)>>;
    ByteReader r(bytes, base_offset);
    std::array<GrfFieldValue, N> values;
    read_grf_fields_in_order<Layout>(r, values, std::make_index_sequence<N>());
    return values;
}

template <std::size_t N>
consteval std::size_t grf_field_at(const GrfField (&layout)[N], const char* name) {
    return grf_field_index(layout, name);
}

// The 17 fixed bytes of a record into its fields (the name is the caller's).
inline void decode_grf_record_tail(std::string_view bytes17, GrfTableRecord& record) {
    const auto v = read_grf_fields<kGrfRecordLayout>(bytes17);
    constexpr const auto& L = kGrfRecordLayout;
    record.compressed_size = v[grf_field_at(L, "compressed_size")].number;
    record.aligned_size = v[grf_field_at(L, "aligned_size")].number;
    record.real_size = v[grf_field_at(L, "real_size")].number;
    record.flags = static_cast<std::uint8_t>(v[grf_field_at(L, "flags")].number);
    record.data_offset = v[grf_field_at(L, "data_offset")].number;
}

// The 17 fixed bytes of a record, as decode_grf_record_tail reads them back.
std::string encode_grf_record_tail(const GrfTableRecord& record);

}  // namespace tovik
