/*
 * Converts between the raw bytes of GRF structures and their structs. Fields are looked up by name
 * in layout tables, so positions and widths stay in those tables rather than in this code.
 */
#include "commands/grf/grf_layout.hpp"

namespace tovik {

GrfHeader decode_grf_header(std::string_view bytes46) {
    const auto v = read_grf_fields<kGrfHeaderLayout>(bytes46);
    constexpr const auto& L = kGrfHeaderLayout;
    GrfHeader h;
    h.magic = v[grf_field_at(L, "magic")].bytes;
    h.key_area = v[grf_field_at(L, "key_area")].bytes;
    h.file_table_offset = v[grf_field_at(L, "file_table_offset")].number;
    h.seed = v[grf_field_at(L, "seed")].number;
    h.seeded_count = v[grf_field_at(L, "seeded_count")].number;
    h.version = v[grf_field_at(L, "version")].number;
    return h;
}

GrfTableHead decode_grf_table_head(std::string_view bytes8, std::uint64_t position) {
    const auto v = read_grf_fields<kGrfTableHeadLayout>(bytes8, position);
    constexpr const auto& L = kGrfTableHeadLayout;
    // The values fill the struct by position, so they must stay in the order of its members.
    return {v[grf_field_at(L, "compressed_length")].number, v[grf_field_at(L, "uncompressed_length")].number};
}

// Writes the record's five numbers but not its name, which the caller has to place before them.
std::string encode_grf_record_tail(const GrfTableRecord& record) {
    std::string out(kGrfRecordTail, '\0');
    auto put = [&](const char* name, std::uint32_t value) {
        const GrfField& f = grf_field(kGrfRecordLayout, name);
        // Lowest byte first: 0x200 in a field four bytes wide becomes 00 02 00 00.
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
