// Whole-buffer zlib inflation with a hard ceiling on the output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace tovik {

inline constexpr char kInflateTooLarge[] = "inflated data exceeds the declared size";

// Inflates the zlib stream at the start of `stream` (bytes after its end are ignored) into
// at most `declared_size` bytes; more is an error, less is returned as it is. The error
// text is the inflater's own (zlib's wording), without a prefix.
Result<std::string> inflate_zlib(std::string_view stream, std::uint64_t declared_size);

// Deflates `data` as one zlib stream at `level`.
Result<std::string> deflate_zlib(std::string_view data, int level);

}  // namespace tovik
