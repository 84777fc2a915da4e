// The plain baseline of the whole-process GRF benchmark: reads the header and the file table
// and inflates it with zlib, nothing else (with --deflate, then deflates it again at level 6).
//   tovik_grf_table_baseline ARCHIVE [--deflate]
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uint32_t le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int fd = ::open(argv[1], O_RDONLY);
    unsigned char head[46], table_head[8];
    if (fd < 0 || ::pread(fd, head, 46, 0) != 46) return 1;
    const off_t table_pos = 46 + off_t{le32(head + 30)};
    if (::pread(fd, table_head, 8, table_pos) != 8) return 1;
    std::vector<unsigned char> stream(le32(table_head));
    if (::pread(fd, stream.data(), stream.size(), table_pos + 8) != static_cast<ssize_t>(stream.size()))
        return 1;
    std::vector<unsigned char> table(le32(table_head + 4));
    uLongf n = table.size();
    if (uncompress(table.data(), &n, stream.data(), stream.size()) != Z_OK) return 1;
    if (argc > 2 && std::strcmp(argv[2], "--deflate") == 0) {
        std::vector<unsigned char> packed(compressBound(n));
        uLongf m = packed.size();
        if (compress2(packed.data(), &m, table.data(), n, 6) != Z_OK) return 1;
    }
    return 0;
}
