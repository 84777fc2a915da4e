#include "commands/grf/grf_layout.hpp"

#include <array>

#include "lib/byte_reader.hpp"

namespace tovik {
namespace {

// One field as read: numbers of up to 4 bytes, wider fields as their bytes.
struct FieldValue {
    std::uint32_t number = 0;
    std::string_view bytes;
};

// Every field of the layout, read in its order, so each lands where the layout puts it.
template <std::size_t N>
std::array<FieldValue, N> read_fields(std::string_view bytes, const GrfField (&layout)[N],
                                      std::uint64_t base_offset = 0) {
    ByteReader r(bytes, base_offset);
    std::array<FieldValue, N> values;
    for (std::size_t i = 0; i < N; ++i) {
        const GrfField& f = layout[i];
        if (f.width == 1)
            values[i].number = r.u8(f.name);
        else if (f.width == 4)
            values[i].number = r.u32le(f.name);
        else
            values[i].bytes = r.bytes(f.width, f.name);
    }
    return values;
}

template <std::size_t N>
consteval std::size_t at(const GrfField (&layout)[N], const char* name) {
    return grf_field_index(layout, name);
}

}  // namespace

GrfHeader decode_grf_header(std::string_view bytes46) {
    const auto v = read_fields(bytes46, kGrfHeaderLayout);
    constexpr const auto& L = kGrfHeaderLayout;
    GrfHeader h;
    h.magic = v[at(L, "magic")].bytes;
    h.key_area = v[at(L, "key_area")].bytes;
    h.file_table_offset = v[at(L, "file_table_offset")].number;
    h.seed = v[at(L, "seed")].number;
    h.seeded_count = v[at(L, "seeded_count")].number;
    h.version = v[at(L, "version")].number;
    return h;
}

GrfTableHead decode_grf_table_head(std::string_view bytes8, std::uint64_t position) {
    const auto v = read_fields(bytes8, kGrfTableHeadLayout, position);
    constexpr const auto& L = kGrfTableHeadLayout;
    return {v[at(L, "compressed_length")].number, v[at(L, "uncompressed_length")].number};
}

void decode_grf_record_tail(std::string_view bytes17, GrfTableRecord& record) {
    const auto v = read_fields(bytes17, kGrfRecordLayout);
    constexpr const auto& L = kGrfRecordLayout;
    record.compressed_size = v[at(L, "compressed_size")].number;
    record.aligned_size = v[at(L, "aligned_size")].number;
    record.real_size = v[at(L, "real_size")].number;
    record.flags = static_cast<std::uint8_t>(v[at(L, "flags")].number);
    record.data_offset = v[at(L, "data_offset")].number;
}

std::string encode_grf_record_tail(const GrfTableRecord& record) {
    std::string out(kGrfRecordTail, '\0');
    auto put = [&](const char* name, std::uint32_t value) {
        const GrfField& f = grf_field(kGrfRecordLayout, name);
        for (std::size_t k = 0; k < f.width; ++k)
            out[f.offset + k] = static_cast<char>(value >> (8 * k) & 0xFF);
    };
    put("compressed_size", record.compressed_size);
    put("aligned_size", record.aligned_size);
    put("real_size", record.real_size);
    put("flags", record.flags);
    put("data_offset", record.data_offset);
    return out;
}

}  // namespace tovik
