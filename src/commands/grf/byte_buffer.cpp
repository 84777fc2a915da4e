/*
 * Gives a byte buffer its storage, from new[] for small sizes and from mapped huge pages for large
 * ones. The mapped length kept beside the pointer picks the matching way to free it, so the two
 * always change together. Construction and growth take blocks from allocate(), while destruction
 * and move assignment give them back through release().
 */
#include "commands/grf/byte_buffer.hpp"

#include <cstring>
#include <new>
#include <utility>

#include "platform/memory.hpp"

namespace tovik {
namespace {

using memory::kHugePage;

// From half a huge page on, one fault for the whole page costs less than 256 small ones
// (a file table's stream is often just under 2 MiB).
constexpr std::size_t kHugeFrom = kHugePage / 2;

struct Block {
    char* data;
    std::size_t mapped;
};

Block allocate(std::size_t size) {
    if (size < kHugeFrom) return {new char[size == 0 ? 1 : size], 0};
    // Whole huge pages: at 2 MiB each, a 3 MiB request maps 4 MiB, and grow() can later use the
    // spare 1 MiB without moving the data.
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    char* data = memory::map_huge_pages(rounded);
    if (!data) throw std::bad_alloc();
    return {data, rounded};
}

void free_block(char* data, std::size_t mapped) {
    if (!data) return;
    if (mapped)
        memory::unmap_huge_pages(data, mapped);
    else
        delete[] data;
}

}  // namespace

ByteBuffer::ByteBuffer(std::size_t size) {
    Block b = allocate(size);
    data_ = b.data;
    mapped_ = b.mapped;
    size_ = size;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

ByteBuffer::~ByteBuffer() {
    release();
}

void ByteBuffer::release() {
    free_block(data_, mapped_);
    data_ = nullptr;
    size_ = mapped_ = 0;
}

void ByteBuffer::grow(std::size_t size) {
    if (size <= size_) return;
    if (mapped_ && size <= mapped_) {
        size_ = size;
        return;
    }
    // Allocated before the old block is freed, so a bad_alloc leaves the buffer as it was.
    // Pointers from data() end here.
    Block b = allocate(size);
    if (size_) std::memcpy(b.data, data_, size_);
    free_block(data_, mapped_);
    data_ = b.data;
    mapped_ = b.mapped;
    size_ = size;
}

}  // namespace tovik
