// Bytes that are written as soon as they are allocated (reads, inflation): never zero-filled
// first, and those from 1 MiB on placed on transparent huge pages, where a fault costs one exit
// per 2 MiB instead of one per 4 KiB.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace tovik {

class ByteBuffer {
   public:
    ByteBuffer() = default;
    // `size` bytes, uninitialised.
    explicit ByteBuffer(std::size_t size);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ~ByteBuffer();

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Keeps the first `size` bytes (at most size()).
    void shrink(std::size_t size) { size_ = size < size_ ? size : size_; }
    // Grows to `size` bytes, the first size() kept, the rest uninitialised.
    void grow(std::size_t size);
    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }

   private:
    void release();
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;  // bytes mapped for a large buffer, 0 for one from the heap
};

}  // namespace tovik
