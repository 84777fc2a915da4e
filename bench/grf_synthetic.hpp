// The synthetic GRF archive of the benchmarks: many entries of about 12 KB that deflate to
// about 8 KB, like mixed game files, a tenth of them in a Korean monster folder.
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tovik::bench {

// Keeps the low 32 bits and puts the lowest byte first, so 0x200 becomes the bytes 00 02 00 00.
inline std::string le32(std::uint64_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k) s[k] = static_cast<char>(v >> (8 * k) & 0xFF);
    return s;
}

// compressBound gives the worst-case size, so the output always has room; compress2 then sets n to
// the length it used, and the string is cut to that.
inline std::string zlib_of(const std::string& data, int level) {
    uLongf n = compressBound(data.size());
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()),
              data.size(), level);
    out.resize(n);
    return out;
}

// The index is part of the name, so no two entries share one: 1230 gives mob_001230.spr, and 1234
// gives folder234\Texture_001234.bmp.
inline std::string entry_name(std::size_t i) {
    char buf[96];
    if (i % 10 == 0)  // a Korean monster folder, as real archives have
        std::snprintf(buf, sizeof buf, "data\\sprite\\\xB8\xF3\xBD\xBA\xC5\xCD\\mob_%06zu.spr", i);
    else
        std::snprintf(buf, sizeof buf, "data\\texture\\folder%03zu\\Texture_%06zu.bmp", i % 500, i);
    return buf;
}

struct Payload {
    std::string real, stored;
};

// The fixed seed makes the payloads the same on every run, and x carries on from one to the next
// so that they differ. A run of eight may overshoot, so a payload holds size to size + 7 bytes.
inline std::vector<Payload> make_payloads(std::size_t size = 12000) {
    std::vector<Payload> payloads;
    std::uint32_t x = 12345;
    for (int k = 0; k < 16; ++k) {
        std::string real;
        while (real.size() < size) {
            x = x * 1103515245 + 12345;
            // One draw in eight adds a run that deflates well, the others a single byte that
            // hardly does. The draw uses the higher bits because the low bits of such a generator
            // repeat quickly.
            real += (x >> 16) % 8 == 0 ? std::string(8, 'A' + k) : std::string(1, static_cast<char>(x >> 24));
        }
        payloads.push_back({real, zlib_of(real, 6)});
    }
    return payloads;
}

// Writes the data first, then the table, and the header last, because only then is the table's
// position known. Entries take the payloads in turn, so payloads must not be empty unless entries
// is 0.
inline void write_archive(const std::filesystem::path& path, std::size_t entries,
                          const std::vector<Payload>& payloads) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string header = std::string("Master of Magic\0", 16) + std::string(14, '\0');
    std::string table;
    // The next entry's place in the file, counting bytes still in the buffer; it starts just past
    // the 46-byte header.
    std::uint64_t pos = 46;
    std::string buffer;
    // The buffer's last byte always lies just before pos, so its first belongs at pos minus its
    // size.
    auto flush = [&] {
        if (::pwrite(fd, buffer.data(), buffer.size(), static_cast<off_t>(pos - buffer.size())) < 0)
            std::perror("write");
        buffer.clear();
    };
    for (std::size_t i = 0; i < entries; ++i) {
        const Payload& p = payloads[i % payloads.size()];
        table += entry_name(i);
        table += '\0';
        table += le32(p.stored.size()) + le32(p.stored.size()) + le32(p.real.size());
        table += '\x01';
        // Offsets count from the end of the header, so the first entry has 0; this must be taken
        // before pos moves on.
        table += le32(pos - 46);
        buffer += p.stored;
        pos += p.stored.size();
        if (buffer.size() > (64u << 20)) flush();
    }
    flush();
    std::string stream = zlib_of(table, 6);
    std::string block = le32(stream.size()) + le32(table.size()) + stream;
    (void)!::pwrite(fd, block.data(), block.size(), static_cast<off_t>(pos));
    // These four numbers fill bytes 30 to 45. The first is the table's offset, to which readers
    // add 46.
    header += le32(pos - 46) + le32(0) + le32(entries + 7) + le32(0x200);
    (void)!::pwrite(fd, header.data(), header.size(), 0);
    ::close(fd);
}

}  // namespace tovik::bench
