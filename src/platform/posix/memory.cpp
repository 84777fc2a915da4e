// Huge-page buffers on POSIX systems.
#include "platform/memory.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace tovik::memory {

char* map_huge_pages(std::size_t size) {
    // mmap promises only page alignment, so one huge page extra leaves room to shift. For 4 MiB it
    // maps 6; a start 1 MiB past a boundary gives a head of 1 MiB and a tail of 1 MiB.
    const std::size_t span = size + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto* start = static_cast<char*>(raw);
    auto* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) /
                                            kHugePage * kHugePage);
    if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    const std::size_t tail = span - static_cast<std::size_t>(aligned - start) - size;
    // With both ends returned, the block is exactly size bytes and unmap_huge_pages needs no
    // record of the shift.
    if (tail > 0) ::munmap(aligned + size, tail);
    ::madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

void unmap_huge_pages(char* data, std::size_t size) {
    ::munmap(data, size);
}

void advise_huge_pages(void* data, std::size_t size) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Rounded inwards, so memory of neighbouring allocations is not marked; a block without a
    // whole span gets no call.
    const std::uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t last = (start + size) / kHugePage * kHugePage;
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace tovik::memory
