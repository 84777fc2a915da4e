/*
 * Inflates zlib streams under a byte limit and deflates data into one zlib stream. Three in-memory
 * inflaters share one template, which tries libdeflate in a single pass and falls back to zlib
 * with a growing buffer when that pass fails. The streaming inflater uses zlib alone, pulling
 * input and pushing output piece by piece. The output limit is enforced while data comes out, so a
 * wrong size claim costs at most a second pass.
 */
#include "commands/grf/inflate.hpp"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace tovik {
namespace {

// Deflate cannot expand data by more than about 1032 to 1; this bounds what a stream of
// n bytes can give, whatever size the archive claims.
std::uint64_t most_inflated_from(std::size_t stream_size) {
    // Widening before the multiplication keeps the product from wrapping where size_t is 32 bits.
    // A 1000-byte stream gives 1,033,064.
    return std::uint64_t{stream_size} * 1033 + 64;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One decompressor per thread, made on first use and freed when the thread ends, because
// libdeflate does not allow one to be used by two threads at once. Callers borrow the pointer and
// must not free it.
libdeflate_decompressor* thread_decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(
        libdeflate_alloc_decompressor());
    return d.get();
}

// A first buffer beyond this many bytes per stored byte is only taken when inflating shows it
// is needed: honest archive data compresses far less than this.
constexpr std::uint64_t kPlausibleRatio = 32;
constexpr std::uint64_t kPlausibleSlack = 1 << 16;

constexpr char kInflaterNotStarted[] = "inflater could not start";
constexpr char kCompressorNotStarted[] = "compressor could not start";
constexpr char kOutputTooSmall[] = "output buffer too small";

// zlib leaves msg null when it merely runs out of input, so that case gets its own wording here.
const char* zlib_text(const z_stream& z, int rc) {
    if (z.msg) return z.msg;
    return rc == Z_BUF_ERROR ? "unexpected end of stream" : "invalid data";
}

}  // namespace

std::string inflate_too_large_text(std::uint64_t limit_in_bytes) {
    // Whole multiples of 1 MiB print as MiB: 1 << 30 gives "1024 MiB", while 1,500,000 gives
    // "1500000 bytes".
    if (limit_in_bytes % (1 << 20) == 0)
        return "inflated data exceeds " + std::to_string(limit_in_bytes >> 20) + " MiB";
    return "inflated data exceeds " + std::to_string(limit_in_bytes) + " bytes";
}

namespace {

// Sizing for the two kinds of output: a string (an answer's bytes) grows zero-filled, a
// ByteBuffer (the file table) uninitialised.
void set_size(std::string& out, std::size_t n) {
    out.resize(n);
}
// ByteBuffer has separate calls for each direction. The inflating loop relies on bytes already
// produced surviving a grow.
void set_size(ByteBuffer& out, std::size_t n) {
    if (n <= out.size())
        out.shrink(n);
    else
        out.grow(n);
}

// `too_large` tells a stream that gives more than `limit` from a damaged one.
template <class Out>
Result<Out> inflate_into(std::string_view stream, std::uint64_t size_hint, std::uint64_t limit,
                         bool& too_large) {
    const std::uint64_t ceiling = std::min(limit, most_inflated_from(stream.size()));
    const std::uint64_t plausible = std::uint64_t{stream.size()} * kPlausibleRatio + kPlausibleSlack;
    Out out;
    // With 1000 stored bytes and a claim of 10,000,000, plausible is 32,000 + 65,536 = 97,536,
    // below the ceiling of 1,033,064, so 97,536 bytes are taken first.
    set_size(out, static_cast<std::size_t>(std::min({size_hint, plausible, ceiling})));
    std::size_t used_in = 0, produced = 0;
    // Asking for used_in lets bytes after the stream's end pass, and asking for produced lets
    // output shorter than the buffer count as success.
    libdeflate_result rc = libdeflate_zlib_decompress_ex(thread_decompressor(), stream.data(), stream.size(),
                                                         out.data(), out.size(), &used_in, &produced);
    if (rc == LIBDEFLATE_SUCCESS) {
        set_size(out, produced);
        return out;
    }
    // The claim was short or the stream is damaged: zlib, growing with what really comes out,
    // tells which and names the fault.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return make_error(kInflaterNotStarted);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(stream.size(), 0x7FFFFFFF));
    // The second pass starts from the beginning of the stream and overwrites whatever the first
    // one left in the buffer.
    produced = 0;
    set_size(out, static_cast<std::size_t>(
                      std::min<std::uint64_t>(std::max<std::size_t>(out.size(), 16384), ceiling)));
    for (;;) {
        // Growth happens only when the buffer is full: 97,536 doubles to 195,072 and so on, with
        // the last step cut to the ceiling.
        if (produced == out.size()) {
            if (produced >= ceiling) {
                // One byte more than the ceiling allows tells a full stream from a longer one.
                char probe;
                z.next_out = reinterpret_cast<Bytef*>(&probe);
                z.avail_out = 1;
                int last = inflate(&z, Z_NO_FLUSH);
                inflateEnd(&z);
                // A stream that fills the ceiling exactly may still have its end marker and
                // checksum unread; reaching the end with the probe byte untouched means it fitted.
                if (last == Z_STREAM_END && z.avail_out == 1) break;
                too_large = true;
                return make_error(inflate_too_large_text(limit));
            }
            set_size(out, static_cast<std::size_t>(
                              std::min<std::uint64_t>(ceiling, std::uint64_t{out.size()} * 2)));
        }
        // The address is taken anew each round since growing may have moved the storage.
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - produced, 0x7FFFFFFF));
        int zrc = inflate(&z, Z_NO_FLUSH);
        produced = static_cast<std::size_t>(reinterpret_cast<char*>(z.next_out) - out.data());
        if (zrc == Z_STREAM_END) {
            inflateEnd(&z);
            break;
        }
        if (zrc == Z_OK) continue;
        // No room left is not a fault: the next round grows the buffer or probes. With room left,
        // the same code means the input ended early.
        if (zrc == Z_BUF_ERROR && z.avail_out == 0) continue;
        std::string text = zlib_text(z, zrc);
        inflateEnd(&z);
        return make_error(text);
    }
    set_size(out, produced);
    return out;
}

}  // namespace

Result<std::string> inflate_zlib(std::string_view stream, std::uint64_t size_hint, std::uint64_t limit) {
    bool too_large = false;
    return inflate_into<std::string>(stream, size_hint, limit, too_large);
}

Result<ByteBuffer> inflate_zlib_buffer(std::string_view stream, std::uint64_t size_hint,
                                       std::uint64_t limit) {
    bool too_large = false;
    return inflate_into<ByteBuffer>(stream, size_hint, limit, too_large);
}

Result<std::optional<std::string>> inflate_zlib_within(std::string_view stream, std::uint64_t size_hint,
                                                       std::uint64_t limit) {
    bool too_large = false;
    auto out = inflate_into<std::string>(stream, size_hint, limit, too_large);
    // Tested before the error, because an oversized stream sets the flag and also returns an
    // error; damaged streams still fail.
    if (too_large) return std::optional<std::string>();
    if (!out) return out.take_error();
    return std::optional<std::string>(std::move(out).value());
}

Result<std::uint64_t> inflate_zlib_streaming(const InflateSource& read_more, const InflateSink& sink,
                                             std::uint64_t limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return make_error(kInflaterNotStarted);
    // Ends the zlib stream on every return below, including errors from the source or the sink.
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&z};
    std::string piece;
    std::string out(1 << 20, '\0');
    std::uint64_t total = 0;
    bool more_input = true;
    for (;;) {
        // The piece is refilled only once used up, as next_in points into its storage.
        if (z.avail_in == 0 && more_input) {
            auto got = read_more(piece);
            if (!got) return got.take_error();
            more_input = *got;
            z.next_in = reinterpret_cast<Bytef*>(piece.data());
            z.avail_in = static_cast<uInt>(piece.size());
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        int rc = inflate(&z, more_input ? Z_NO_FLUSH : Z_FINISH);
        std::size_t n = out.size() - z.avail_out;
        total += n;
        // Checked before the sink is called, so the piece that crosses the limit is not handed
        // over, though earlier pieces already were.
        if (total > limit) return make_error(inflate_too_large_text(limit));
        if (n > 0)
            if (auto fed = sink(std::string_view(out.data(), n)); !fed) return fed.take_error();
        if (rc == Z_STREAM_END) return total;
        if (rc == Z_OK) continue;
        // Continues when the output piece was full or when the source gave an empty piece but has
        // more to come.
        if (rc == Z_BUF_ERROR && (z.avail_out == 0 || (z.avail_in == 0 && more_input))) continue;
        return make_error(zlib_text(z, rc));
    }
}

Result<ByteBuffer> deflate_zlib(std::string_view data, int level) {
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(
        libdeflate_alloc_compressor(level), libdeflate_free_compressor);
    if (!c) return make_error(kCompressorNotStarted);
    // The bound covers the worst case for this size and level, so one call suffices; the buffer is
    // then cut to the real length.
    ByteBuffer out(libdeflate_zlib_compress_bound(c.get(), data.size()));
    std::size_t n = libdeflate_zlib_compress(c.get(), data.data(), data.size(), out.data(), out.size());
    if (n == 0) return make_error(kOutputTooSmall);
    out.shrink(n);
    return out;
}

}  // namespace tovik
