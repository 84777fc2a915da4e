// The file table's walk, tuned for tables of a few hundred thousand records: names are found
// sixteen bytes at a time and the bytes ahead are asked for before they are needed.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <string>
#include <string_view>

#include "commands/grf/grf_layout.hpp"

namespace tovik {

enum class GrfWalk { Complete, Unterminated, TooMany };

// The most records a table may hold. The largest archives in use list about a million files;
// a table past this is a bomb, not an archive.
inline constexpr std::size_t kGrfMaxRecords = std::size_t{4} << 20;

// The zero byte ending the name that starts at `from`, or npos; `ascii` tells whether the name
// is plain ASCII. Names are short: an inline scan of 16 bytes at a time costs less than a
// library call per name, and sees both at once.
inline std::size_t grf_name_end(std::string_view table, std::size_t from, bool& ascii) {
    const char* data = table.data();
    std::size_t p = from;
    unsigned beyond_ascii = 0;
#if defined(__SSE2__)
    for (; table.size() - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        const auto zeros =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (zeros != 0) {
            const unsigned before = static_cast<unsigned>(__builtin_ctz(zeros));
            ascii = (beyond_ascii | (high & ((1u << before) - 1))) == 0;
            return p + before;
        }
        beyond_ascii |= high;
    }
#endif
    for (; p < table.size(); ++p) {
        if (data[p] == '\0') {
            ascii = beyond_ascii == 0;
            return p;
        }
        beyond_ascii |= static_cast<unsigned char>(data[p]) & 0x80u;
    }
    return std::string_view::npos;
}

inline constexpr std::size_t kGrfWalkLookAhead = 1024;

// Walks the records in table order; `visit` returns false to stop early. A trailing record
// cut short ends the walk without an error (archives are seen with such a tail). More than
// kGrfMaxRecords records end it with TooMany.
template <class Visit>
GrfWalk walk_grf_table(std::string_view table, Visit&& visit) {
    std::size_t p = 0;
    std::size_t records = 0;
    while (p < table.size()) {
        if (++records > kGrfMaxRecords) return GrfWalk::TooMany;
        // Tables outgrow the caches: asking for the bytes ahead keeps the walk off memory's pace.
        if (table.size() - p > kGrfWalkLookAhead) __builtin_prefetch(table.data() + p + kGrfWalkLookAhead);
        bool ascii = false;
        std::size_t zero = grf_name_end(table, p, ascii);
        if (zero == std::string_view::npos) return GrfWalk::Unterminated;
        std::size_t tail = zero + 1;
        if (table.size() - tail < kGrfRecordTail) break;  // a record cut short: the walk ends here
        GrfTableRecord r;
        r.raw_name = table.substr(p, zero - p);
        r.ascii_name = ascii;
        decode_grf_record_tail(table.substr(tail, kGrfRecordTail), r);
        p = tail + kGrfRecordTail;
        if (!visit(r)) break;
    }
    return GrfWalk::Complete;
}

// The error of a walk that did not complete; `unterminated` the caller's own text for a name
// without its zero byte.
std::string grf_walk_error(GrfWalk walk, std::string_view unterminated);

}  // namespace tovik
