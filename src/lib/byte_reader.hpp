// A bounds-checked little-endian reader over bytes from a file: every read names its
// field, and a read past the end fails instead of touching memory it does not own.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tovik {

class ByteReader {
   public:
    // `base_offset`: where the bytes lie in their file, for the failure's offset.
    explicit ByteReader(std::string_view bytes, std::uint64_t base_offset = 0)
        : bytes_(bytes), base_(base_offset) {}

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool at_end() const { return pos_ >= bytes_.size(); }
    // The first failure, as "<field> at offset N"; reads after a failure give zeros.
    const std::optional<std::string>& failure() const { return failure_; }

    std::uint8_t u8(const char* field) {
        auto b = take(1, field);
        return b.empty() ? 0 : static_cast<std::uint8_t>(b[0]);
    }
    std::uint16_t u16le(const char* field) { return static_cast<std::uint16_t>(little_endian<2>(field)); }
    std::uint32_t u32le(const char* field) { return static_cast<std::uint32_t>(little_endian<4>(field)); }
    std::int32_t i32le(const char* field) { return static_cast<std::int32_t>(u32le(field)); }
    std::uint64_t u64le(const char* field) { return little_endian<8>(field); }
    std::string_view bytes(std::size_t n, const char* field) { return take(n, field); }
    // The next n bytes as a reader of their own (offsets still counted in the file); a window
    // past the end is empty and carries this reader's failure.
    ByteReader window(std::size_t n, const char* field) {
        const std::uint64_t at = base_ + pos_;
        ByteReader inner(take(n, field), at);
        inner.failure_ = failure_;
        return inner;
    }
    // Bytes up to a zero byte (consumed, not returned); none before the end is a failure.
    std::optional<std::string_view> c_string(const char* field) {
        const void* zero = failure_ ? nullptr : std::memchr(bytes_.data() + pos_, 0, remaining());
        if (!zero) {
            fail(field);
            return std::nullopt;
        }
        std::size_t n = static_cast<const char*>(zero) - (bytes_.data() + pos_);
        auto s = bytes_.substr(pos_, n);
        pos_ += n + 1;
        return s;
    }

   private:
    template <std::size_t N>
    std::uint64_t little_endian(const char* field) {
        auto b = take(N, field);
        if (b.size() != N) return 0;
        std::uint64_t v = 0;
        for (std::size_t k = N; k-- > 0;) v = v << 8 | static_cast<unsigned char>(b[k]);
        return v;
    }
    std::string_view take(std::size_t n, const char* field) {
        if (failure_ || n > remaining()) {
            fail(field);
            return {};
        }
        auto s = bytes_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    void fail(const char* field) {
        if (!failure_) failure_ = std::string(field) + " at offset " + std::to_string(base_ + pos_);
    }

    std::string_view bytes_;
    std::uint64_t base_;
    std::size_t pos_ = 0;
    std::optional<std::string> failure_;
};

}  // namespace tovik
