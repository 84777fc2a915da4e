// The write floor of the whole-process extraction benchmark: every file entry of an archive
// inflated and written under a folder by a plain program, on every core, the archive read once
// in the order of its data (stretches of up to 1 MiB, taken in turn by the workers), each file
// made with open, write and close, no checks. Names are written as stored, '\' as '/'.
//   tovik_grf_write_floor ARCHIVE OUT_DIR
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::uint32_t le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

struct Entry {
    std::uint64_t offset;
    std::uint32_t stored, real;
    std::string name;
};

constexpr std::uint64_t kStretch = 1 << 20;

std::mutex folders_lock;
std::set<std::string> folders_made;

// Each folder of `path` below the output folder, made once for the run (under the lock, so no
// worker writes into a folder another is still making).
void make_folders(const std::string& path) {
    const std::size_t leaf = path.rfind('/');
    std::lock_guard<std::mutex> lock(folders_lock);
    if (folders_made.count(path.substr(0, leaf))) return;
    for (std::size_t cut = path.find('/'); cut != std::string::npos && cut <= leaf;
         cut = path.find('/', cut + 1)) {
        const std::string folder = path.substr(0, cut);
        if (folders_made.insert(folder).second) ::mkdir(folder.c_str(), 0755);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int fd = ::open(argv[1], O_RDONLY);
    unsigned char head[46], table_head[8];
    if (fd < 0 || ::pread(fd, head, 46, 0) != 46) return 1;
    const off_t table_pos = 46 + off_t{le32(head + 30)};
    if (::pread(fd, table_head, 8, table_pos) != 8) return 1;
    std::vector<unsigned char> stream(le32(table_head)), table(le32(table_head + 4));
    if (::pread(fd, stream.data(), stream.size(), table_pos + 8) != static_cast<ssize_t>(stream.size()))
        return 1;
    std::size_t got = 0;
    if (libdeflate_zlib_decompress(libdeflate_alloc_decompressor(), stream.data(), stream.size(),
                                   table.data(), table.size(), &got) != LIBDEFLATE_SUCCESS)
        return 1;
    const std::string out = std::string(argv[2]) + "/";
    ::mkdir(argv[2], 0755);
    std::vector<Entry> entries;
    for (std::size_t p = 0; p < got;) {
        const auto* zero = static_cast<const unsigned char*>(std::memchr(table.data() + p, 0, got - p));
        if (!zero || zero + 18 > table.data() + got) return 1;
        const unsigned char* tail = zero + 1;
        std::string name(reinterpret_cast<const char*>(table.data() + p), zero - (table.data() + p));
        std::replace(name.begin(), name.end(), '\\', '/');
        if (tail[12] & 1)
            entries.push_back(
                {46 + std::uint64_t{le32(tail + 13)}, le32(tail + 4), le32(tail + 8), out + name});
        p = static_cast<std::size_t>(tail + 17 - table.data());
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
    // Stretches: [first, last) entries whose bytes lie within kStretch of the first's.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (starts.empty() ||
            entries[i].offset + entries[i].stored - entries[starts.back()].offset > kStretch)
            starts.push_back(i);
    starts.push_back(entries.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        std::vector<unsigned char> piece, data;
        for (std::size_t s; (s = next++) + 1 < starts.size();) {
            const Entry& first = entries[starts[s]];
            const Entry& last = entries[starts[s + 1] - 1];
            const std::uint64_t from = first.offset;
            piece.resize(std::max(last.offset + last.stored, first.offset + first.stored) - from);
            if (::pread(fd, piece.data(), piece.size(), static_cast<off_t>(from)) !=
                static_cast<ssize_t>(piece.size()))
                failed = true;
            for (std::size_t i = starts[s]; i < starts[s + 1]; ++i) {
                const Entry& e = entries[i];
                data.resize(e.real);
                std::size_t n = 0;
                if (libdeflate_zlib_decompress(d, piece.data() + (e.offset - from), e.stored, data.data(),
                                               data.size(), &n) != LIBDEFLATE_SUCCESS)
                    failed = true;
                make_folders(e.name);
                const int file = ::open(e.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (file < 0 || ::write(file, data.data(), n) != static_cast<ssize_t>(n)) failed = true;
                ::close(file);
            }
        }
        libdeflate_free_decompressor(d);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
        threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    return failed ? 1 : 0;
}
