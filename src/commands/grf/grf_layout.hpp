// The GRF 0x200 layout: the header, the file table's head and a table record's fixed part, each
// declared once, a line a field; its struct, its field table and both codecs come from that line.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "lib/byte_reader.hpp"

namespace tovik {

// A fixed-width little-endian field of the header or of a table record.
struct GrfField {
    const char* name;
    std::size_t offset;
    std::size_t width;
};

// One part's fields, one line each: field(type, name, width) in file order. A number is `width`
// bytes little-endian; a std::string field holds its `width` bytes as they are.
template <class Part>
struct GrfLayout;

// The header. key_area is carried unchanged; file_table_offset counts from byte 46.
#define TOVIK_GRF_HEADER(field)                \
    field(std::string, magic, 16)              \
    field(std::string, key_area, 14)           \
    field(std::uint32_t, file_table_offset, 4) \
    field(std::uint32_t, seed, 4)              \
    field(std::uint32_t, seeded_count, 4)      \
    field(std::uint32_t, version, 4)

// What precedes the file table's zlib stream.
#define TOVIK_GRF_TABLE_HEAD(field)            \
    field(std::uint32_t, compressed_length, 4) \
    field(std::uint32_t, uncompressed_length, 4)

// The fixed part of a table record after its name's zero byte; data_offset counts from byte 46.
#define TOVIK_GRF_RECORD_TAIL(field)         \
    field(std::uint32_t, compressed_size, 4) \
    field(std::uint32_t, aligned_size, 4)    \
    field(std::uint32_t, real_size, 4)       \
    field(std::uint8_t, flags, 1)            \
    field(std::uint32_t, data_offset, 4)

// A field as a visitor sees it: its name, and its width as a constant.
template <class T, std::size_t Width>
struct GrfFieldOf {
    static constexpr std::size_t width = Width;
    const char* name;
    static_assert(!std::is_integral_v<T> || sizeof(T) == Width, "a number field is as wide as its type");
};

template <std::size_t N>
constexpr std::array<GrfField, N> grf_laid_out(std::array<GrfField, N> fields) {
    std::size_t at = 0;
    for (GrfField& f : fields) {
        f.offset = at;
        at += f.width;
    }
    return fields;
}

#define TOVIK_GRF_MEMBER(type, name, width) type name{};
#define TOVIK_GRF_ENTRY(type, name, width) GrfField{#name, 0, width},
#define TOVIK_GRF_VISIT(type, name, width) visit(GrfFieldOf<type, width>{#name}, part.name);

// The struct Part with a member a field, and GrfLayout<Part>: its field table, offsets counted
// in order, and `each`, which visits the fields in file order.
#define TOVIK_GRF_LAYOUT(Part, FIELDS)                                                                   \
    struct Part {                                                                                        \
        FIELDS(TOVIK_GRF_MEMBER)                                                                         \
    };                                                                                                   \
    template <>                                                                                          \
    struct GrfLayout<Part> {                                                                             \
        static constexpr auto fields = grf_laid_out(std::to_array<GrfField>({FIELDS(TOVIK_GRF_ENTRY)})); \
        static constexpr std::size_t size = fields.back().offset + fields.back().width;                  \
        template <class P, class Visit>                                                                  \
        static void each(P& part, Visit&& visit) {                                                       \
            FIELDS(TOVIK_GRF_VISIT)                                                                      \
        }                                                                                                \
    };

TOVIK_GRF_LAYOUT(GrfHeader, TOVIK_GRF_HEADER)
TOVIK_GRF_LAYOUT(GrfTableHead, TOVIK_GRF_TABLE_HEAD)
TOVIK_GRF_LAYOUT(GrfRecordTail, TOVIK_GRF_RECORD_TAIL)

inline constexpr std::size_t kGrfHeaderSize = 46;
inline constexpr std::size_t kGrfTableHeadSize = 8;
inline constexpr std::size_t kGrfRecordTail = 17;
static_assert(GrfLayout<GrfHeader>::size == kGrfHeaderSize, "the GRF header is 46 bytes");
static_assert(GrfLayout<GrfTableHead>::size == kGrfTableHeadSize, "the file table's head is 8 bytes");
static_assert(GrfLayout<GrfRecordTail>::size == kGrfRecordTail, "a table record's fixed part is 17 bytes");

inline constexpr std::uint32_t kGrfVersion = 0x200;
inline constexpr std::string_view kGrfMagic{"Master of Magic\0", 16};

constexpr bool same_name(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b)
        if (*a == '\0') return true;
    return false;
}

// The field of that name; a name the layout lacks fails the build.
template <std::size_t N>
constexpr const GrfField& grf_field(const std::array<GrfField, N>& fields, const char* name) {
    for (const GrfField& f : fields)
        if (same_name(f.name, name)) return f;
    throw "no such field";
}

// The header field the rename writer points at a new table.
inline constexpr GrfField kGrfTableOffsetField = grf_field(GrfLayout<GrfHeader>::fields, "file_table_offset");
// The shortest record: an empty name, its zero byte and the fixed part.
inline constexpr std::size_t kGrfShortestRecord = 1 + kGrfRecordTail;
// seeded_count holds seed + the number of records + this.
inline constexpr std::uint32_t kGrfSeededCountExtra = 7;

// ---- the codecs, for any part (inline: the table walk decodes every record through them)

// `bytes` (the part's size) into its fields through ByteReader, each read named by its field;
// `base_offset` only names offsets in failures.
template <class Part>
inline void decode_grf_into(std::string_view bytes, Part& part, std::uint64_t base_offset = 0) {
    ByteReader r(bytes, base_offset);
    GrfLayout<Part>::each(part, [&r](auto field, auto& member) {
        constexpr std::size_t W = decltype(field)::width;
        if constexpr (!std::is_integral_v<std::remove_reference_t<decltype(member)>>)
            member = r.bytes(W, field.name);
        else if constexpr (W == 1)
            member = r.u8(field.name);
        else if constexpr (W == 2)
            member = r.u16le(field.name);
        else
            member = r.u32le(field.name);
    });
}

// The part's size in bytes at `at`, which the caller has found there, into its fields: the
// table walk's decode of every record, with no reader (and no check) per field.
template <class Part>
inline void decode_grf_fixed(const char* at, Part& part) {
    GrfLayout<Part>::each(part, [&at](auto field, auto& member) {
        constexpr std::size_t W = decltype(field)::width;
        using Member = std::remove_reference_t<decltype(member)>;
        if constexpr (!std::is_integral_v<Member>) {
            member.assign(at, W);
        } else if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&member, at, W);  // a number is as wide as its type
        } else {
            std::uint64_t v = 0;
            for (std::size_t k = W; k-- > 0;) v = v << 8 | static_cast<unsigned char>(at[k]);
            member = static_cast<Member>(v);
        }
        at += W;
    });
}

template <class Part>
inline Part decode_grf(std::string_view bytes, std::uint64_t base_offset = 0) {
    Part part;
    decode_grf_into(bytes, part, base_offset);
    return part;
}

// `value` into `width` bytes at `out`, little-endian.
inline void put_grf_number(char* out, std::size_t width, std::uint64_t value) {
    for (std::size_t k = 0; k < width; ++k) out[k] = static_cast<char>(value >> (8 * k) & 0xFF);
}

// The part's bytes, as decode_grf reads them back; a bytes field is cut or zero-padded to its width.
template <class Part>
inline std::string encode_grf(const Part& part) {
    std::string out(GrfLayout<Part>::size, '\0');
    char* at = out.data();
    GrfLayout<Part>::each(part, [&at](auto field, const auto& member) {
        constexpr std::size_t W = decltype(field)::width;
        if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(member)>>)
            put_grf_number(at, W, member);
        else
            std::memcpy(at, member.data(), std::min(member.size(), W));
        at += W;
    });
    return out;
}

// One number field's bytes alone, for a write of that field in place.
inline std::string encode_grf_field(const GrfField& field, std::uint64_t value) {
    std::string out(field.width, '\0');
    put_grf_number(out.data(), field.width, value);
    return out;
}

// One record of the inflated table; raw_name views the table bytes.
struct GrfTableRecord : GrfRecordTail {
    std::string_view raw_name;
    bool ascii_name = false;  // raw_name is plain ASCII
};

inline bool grf_is_file(std::uint8_t flags) {
    return (flags & 1) != 0;
}

// The 46 header bytes into fields (no checks).
inline GrfHeader decode_grf_header(std::string_view bytes46) {
    return decode_grf<GrfHeader>(bytes46);
}
// The table head's 8 bytes into fields; `position` only names offsets in failures.
inline GrfTableHead decode_grf_table_head(std::string_view bytes8, std::uint64_t position) {
    return decode_grf<GrfTableHead>(bytes8, position);
}
// The 17 fixed bytes of a record into its fields (the name is the caller's); fewer bytes give
// zeros for the fields past them.
inline void decode_grf_record_tail(std::string_view bytes17, GrfTableRecord& record) {
    if (bytes17.size() >= kGrfRecordTail)
        decode_grf_fixed<GrfRecordTail>(bytes17.data(), record);
    else
        decode_grf_into<GrfRecordTail>(bytes17, record);
}
// The 17 fixed bytes of a record, as decode_grf_record_tail reads them back.
inline std::string encode_grf_record_tail(const GrfTableRecord& record) {
    return encode_grf<GrfRecordTail>(record);
}

}  // namespace tovik
