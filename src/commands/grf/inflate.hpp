// zlib inflation whose memory follows what the stream really gives, never what an archive
// claims, under a hard ceiling.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commands/grf/byte_buffer.hpp"
#include "lib/result.hpp"

namespace tovik {

// Nothing inflates to more than this (a GRF addresses 4 GiB; a table or entry beyond 1 GiB is
// hostile, not real data).
inline constexpr std::uint64_t kMaxInflatedBytes = 1ull << 30;

std::string inflate_too_large_text(std::uint64_t limit_in_bytes);

// Inflates the zlib stream at the start of `stream` (bytes after its end are ignored).
// `size_hint` (the archive's claim) only sizes the first buffer, and only as far as the stream
// could plausibly give; the buffer grows with what is inflated, up to `limit` bytes (and
// what deflate can give from the stream's length), past which inflation fails. The error text
// is the inflater's own (zlib's wording), without a prefix.
Result<std::string> inflate_zlib(std::string_view stream, std::uint64_t size_hint,
                                 std::uint64_t limit = kMaxInflatedBytes);
// The same, but a stream that gives more than `limit` is no error: the answer is then empty, so
// the caller can take another way (extraction streams such an entry to disk).
Result<std::optional<std::string>> inflate_zlib_within(std::string_view stream, std::uint64_t size_hint,
                                                       std::uint64_t limit);
// The same into an uninitialised buffer, for large outputs that are only read (the file table).
Result<ByteBuffer> inflate_zlib_buffer(std::string_view stream, std::uint64_t size_hint,
                                       std::uint64_t limit = kMaxInflatedBytes);

// Inflates a stream handed over in pieces by `read_more` (which returns false at the end, or
// an error), giving the output in pieces to `sink`; at most `limit` bytes come out. Memory
// stays at one piece of each side.
using InflateSink = std::function<Result<void>(std::string_view)>;
using InflateSource = std::function<Result<bool>(std::string& piece)>;
Result<std::uint64_t> inflate_zlib_streaming(const InflateSource& read_more, const InflateSink& sink,
                                             std::uint64_t limit);

// Deflates `data` as one zlib stream at `level`.
Result<ByteBuffer> deflate_zlib(std::string_view data, int level);

}  // namespace tovik
