#include "commands/grf/inflate.hpp"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace tovik {
namespace {

// Deflate cannot expand data by more than about 1032 to 1; this bounds what a stream of
// n bytes can give, whatever size the archive claims.
std::uint64_t most_inflated_from(std::size_t stream_size) { return std::uint64_t{stream_size} * 1033 + 64; }

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* thread_decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    return d.get();
}

// libdeflate only says "bad data"; zlib names the fault. Runs on the failure path only.
std::string zlib_error_text(std::string_view stream, std::uint64_t ceiling) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return "inflater could not start";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(stream.size(), 0x7FFFFFFF));
    char scratch[16384];
    std::uint64_t produced = 0;
    std::string text = "unexpected end of stream";
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(scratch);
        z.avail_out = sizeof scratch;
        int rc = inflate(&z, Z_NO_FLUSH);
        produced += sizeof scratch - z.avail_out;
        if (produced > ceiling) {
            text = kInflateTooLarge;
            break;
        }
        if (rc == Z_STREAM_END) break;
        if (rc == Z_OK) continue;
        if (rc != Z_BUF_ERROR) text = z.msg ? z.msg : "invalid data";
        break;
    }
    inflateEnd(&z);
    return text;
}

}  // namespace

Result<std::string> inflate_zlib(std::string_view stream, std::uint64_t declared_size) {
    std::uint64_t capacity = std::min(declared_size, most_inflated_from(stream.size()));
    std::string out;
    out.resize(static_cast<std::size_t>(capacity));
    std::size_t used_in = 0, produced = 0;
    libdeflate_result rc = libdeflate_zlib_decompress_ex(thread_decompressor(), stream.data(), stream.size(),
                                                         out.data(), out.size(), &used_in, &produced);
    if (rc == LIBDEFLATE_SUCCESS) {
        out.resize(produced);
        return out;
    }
    if (rc == LIBDEFLATE_INSUFFICIENT_SPACE) return make_error(kInflateTooLarge);
    return make_error(zlib_error_text(stream, capacity));
}

Result<std::string> deflate_zlib(std::string_view data, int level) {
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(level),
                                                                             libdeflate_free_compressor);
    if (!c) return make_error("compressor could not start");
    std::string out;
    out.resize(libdeflate_zlib_compress_bound(c.get(), data.size()));
    std::size_t n = libdeflate_zlib_compress(c.get(), data.data(), data.size(), out.data(), out.size());
    if (n == 0) return make_error("output buffer too small");
    out.resize(n);
    return out;
}

}  // namespace tovik
