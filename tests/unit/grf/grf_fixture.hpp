// Builds small GRF archives in memory for the tests: named entries with their data, the
// file table at the end (or right after the header), and knobs to make them lie.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "commands/grf/grf_reader.hpp"

namespace tovik::test {

using tovik::encode_grf_record_tail;
using tovik::GrfTableRecord;

inline std::string zlib_bytes(const std::string& data) {
    uLongf n = compressBound(data.size());
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()),
              data.size(), 6);
    out.resize(n);
    return out;
}

// Bytes that deflate to about their own length, the same for one seed.
inline std::string incompressible(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string le32(std::uint64_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k) s[k] = static_cast<char>(v >> (8 * k) & 0xFF);
    return s;
}

struct FixtureEntry {
    FixtureEntry(std::string name, std::string bytes, std::uint8_t entry_flags = 1)
        : raw_name(std::move(name)), data(std::move(bytes)), flags(entry_flags) {}
    std::string raw_name;
    std::string data;  // deflated into the archive unless `stored` is given
    std::uint8_t flags = 1;
    std::optional<std::string> stored;  // the stored bytes as they are
    std::optional<std::uint32_t> real_size;
    std::optional<std::uint32_t> aligned_size;
    std::optional<std::uint32_t> data_offset;
};

struct GrfFixture {
    std::vector<FixtureEntry> entries;
    bool table_first = false;  // table right after the header, entry data after it
    std::uint32_t version = 0x200;
    std::string magic = std::string("Master of Magic\0", 16);
    std::optional<std::uint32_t> seeded_count;
    std::optional<std::string> table_override;   // raw inflated table bytes
    std::optional<std::string> stream_override;  // raw table stream bytes
    std::optional<std::uint32_t> uncompressed_override;
    std::string tail;  // bytes after everything

    std::string inflated_table(const std::vector<std::uint64_t>& offsets,
                               const std::vector<std::string>& stored) const {
        std::string t;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const FixtureEntry& e = entries[i];
            GrfTableRecord r;
            r.compressed_size = static_cast<std::uint32_t>(stored[i].size());
            r.aligned_size = e.aligned_size.value_or(static_cast<std::uint32_t>(stored[i].size()));
            r.real_size = e.real_size.value_or(static_cast<std::uint32_t>(e.data.size()));
            r.flags = e.flags;
            r.data_offset = e.data_offset.value_or(static_cast<std::uint32_t>(offsets[i] - 46));
            t += e.raw_name;
            t += '\0';
            t += encode_grf_record_tail(r);
        }
        return t;
    }

    std::string build() const {
        std::vector<std::string> stored;
        for (const FixtureEntry& e : entries) stored.push_back(e.stored.value_or(zlib_bytes(e.data)));
        // The table's size does not depend on the offsets, so lay out once with dummies.
        std::vector<std::uint64_t> offsets(entries.size(), 46);
        std::string probe_table = table_override.value_or(inflated_table(offsets, stored));
        std::string probe_stream = stream_override.value_or(zlib_bytes(probe_table));
        // With the table first, its stream gets room to spare (padding after a zlib stream
        // is ignored), since the offsets it holds change its compressed length.
        const std::size_t room = probe_stream.size() + 32;
        std::uint64_t data_start = table_first ? 46 + 8 + room : 46;
        std::uint64_t pos = data_start;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            offsets[i] = pos;
            pos += stored[i].size();
        }
        std::string table = table_override.value_or(inflated_table(offsets, stored));
        std::string stream = stream_override.value_or(zlib_bytes(table));
        if (table_first) stream.resize(room, '\0');
        std::uint64_t table_pos = table_first ? 46 : pos;
        std::string out = magic.substr(0, 16);
        out.resize(16, '\0');
        for (int k = 1; k <= 14; ++k) out += static_cast<char>(k);
        out += le32(table_pos - 46);
        out += le32(3);  // seed
        out += le32(seeded_count.value_or(static_cast<std::uint32_t>(3 + entries.size() + 7)));
        out += le32(version);
        std::string table_block =
            le32(stream.size()) + le32(uncompressed_override.value_or(table.size())) + stream;
        if (table_first) out += table_block;
        for (const std::string& s : stored) out += s;
        if (!table_first) out += table_block;
        return out + tail;
    }
};

}  // namespace tovik::test
