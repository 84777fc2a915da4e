// Large buffers straight from the OS, placed on transparent huge pages, where a fault costs one
// exit per 2 MiB instead of one per 4 KiB. The one implementation is posix/memory.cpp.
#pragma once

#include <cstddef>

namespace tovik::memory {

inline constexpr std::size_t kHugePage = 2u << 20;

// `size` bytes (a multiple of kHugePage), uninitialised, starting on a huge-page boundary (the
// kernel backs only aligned 2 MiB spans with huge pages) and marked for them, which matters where
// they are offered on request only. nullptr when the OS refuses.
char* map_huge_pages(std::size_t size);
// Gives back a block of map_huge_pages.
void unmap_huge_pages(char* data, std::size_t size);
// Marks the 2 MiB spans inside a large allocation made elsewhere (a reserved string) for huge
// pages before it is first written.
void advise_huge_pages(void* data, std::size_t size);

}  // namespace tovik::memory
