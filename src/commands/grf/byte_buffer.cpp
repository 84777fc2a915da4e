#include "commands/grf/byte_buffer.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace tovik {
namespace {

constexpr std::size_t kHugePage = 2u << 20;

struct Block {
    char* data;
    std::size_t mapped;
};

// Large blocks are mapped on a huge-page boundary (the kernel backs only aligned 2 MiB spans
// with huge pages) and marked for them, which matters where they are offered on request only.
Block allocate(std::size_t size) {
    if (size < kHugePage) return {new char[size == 0 ? 1 : size], 0};
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t span = rounded + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<char*>(raw);
    auto* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) / kHugePage * kHugePage);
    if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    const std::size_t tail = span - static_cast<std::size_t>(aligned - start) - rounded;
    if (tail > 0) ::munmap(aligned + rounded, tail);
    ::madvise(aligned, rounded, MADV_HUGEPAGE);
    return {aligned, rounded};
}

void free_block(char* data, std::size_t mapped) {
    if (!data) return;
    if (mapped) ::munmap(data, mapped);
    else delete[] data;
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

ByteBuffer::~ByteBuffer() { release(); }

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
    Block b = allocate(size);
    if (size_) std::memcpy(b.data, data_, size_);
    free_block(data_, mapped_);
    data_ = b.data;
    mapped_ = b.mapped;
    size_ = size;
}

}  // namespace tovik
