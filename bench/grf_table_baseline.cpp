// The plain baselines of the whole-process GRF benchmark: read the header and the file table
// and inflate it with zlib, nothing else (with --deflate, then deflate it again at level 6).
// --floor-deflate is the least a rename can take here with the libraries tovik uses: the table
// inflated by libdeflate into fresh huge-page memory, its records walked, and deflated again by
// libdeflate at level 6, the compressor whose bytes a rename writes.
//   tovik_grf_table_baseline ARCHIVE [--deflate | --floor-deflate]
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

std::uint32_t le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

// Fresh memory on a 2 MiB boundary, marked for huge pages, as tovik places its large buffers.
unsigned char* huge_block(std::size_t size) {
    constexpr std::size_t kHuge = 2u << 20;
    size = (size + kHuge - 1) / kHuge * kHuge;
    void* raw = ::mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto* at =
        reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(raw) + kHuge - 1) / kHuge * kHuge);
    ::madvise(at, size, MADV_HUGEPAGE);
    return at;
}

int floor_run(int fd, off_t table_pos, const unsigned char* table_head) {
    const std::size_t stored = le32(table_head), size = le32(table_head + 4);
    unsigned char* stream = huge_block(stored);
    unsigned char* table = huge_block(size);
    if (!stream || !table || ::pread(fd, stream, stored, table_pos + 8) != static_cast<ssize_t>(stored))
        return 1;
    std::size_t got = 0;
    if (libdeflate_zlib_decompress(libdeflate_alloc_decompressor(), stream, stored, table, size, &got) !=
        LIBDEFLATE_SUCCESS)
        return 1;
    // Every record: a name up to its zero byte, then 17 bytes.
    std::size_t records = 0;
    for (std::size_t p = 0; p < got; ++records) {
        const void* zero = std::memchr(table + p, 0, got - p);
        if (!zero) return 1;
        p = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - table) + 1 + 17;
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    const std::size_t bound = libdeflate_zlib_compress_bound(c, got);
    unsigned char* packed = huge_block(bound);
    if (!packed || libdeflate_zlib_compress(c, table, got, packed, bound) == 0) return 1;
    return records > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string_view mode = argc > 2 ? argv[2] : "";
    int fd = ::open(argv[1], O_RDONLY);
    unsigned char head[46], table_head[8];
    if (fd < 0 || ::pread(fd, head, 46, 0) != 46) return 1;
    const off_t table_pos = 46 + off_t{le32(head + 30)};
    if (::pread(fd, table_head, 8, table_pos) != 8) return 1;
    if (mode == "--floor-deflate") return floor_run(fd, table_pos, table_head);
    std::vector<unsigned char> stream(le32(table_head));
    if (::pread(fd, stream.data(), stream.size(), table_pos + 8) != static_cast<ssize_t>(stream.size()))
        return 1;
    std::vector<unsigned char> table(le32(table_head + 4));
    uLongf n = table.size();
    if (uncompress(table.data(), &n, stream.data(), stream.size()) != Z_OK) return 1;
    if (mode == "--deflate") {
        std::vector<unsigned char> packed(compressBound(n));
        uLongf m = packed.size();
        if (compress2(packed.data(), &m, table.data(), n, 6) != Z_OK) return 1;
    }
    return 0;
}
