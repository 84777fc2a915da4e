#include "lib/answer_writer.hpp"

#include <algorithm>
#include <cstring>

#include "platform/memory.hpp"

namespace tovik {

namespace {

// Past a full piece, room for the part that filled it.
constexpr std::size_t kPieceSlack = 64 << 10;

}  // namespace

void AnswerWriter::expect(std::size_t bytes) {
    if (stream_) {
        // Sized once, so the piece stays in place (and in the caches) for the whole answer; a
        // short answer touches no more fresh memory than it takes.
        const std::size_t piece = std::min(bytes, kPieceBytes) + kPieceSlack;
        if (text_.size() < piece) text_.resize(piece);
        return;
    }
    text_.reserve(bytes);
    memory::advise_huge_pages(text_.data(), bytes);
}

char* AnswerWriter::room(std::size_t n) {
    if (!stream_) {
        if (room_.size() < n) room_.resize(n);
        return room_.data();
    }
    if (text_.size() - used_ < n) text_.resize(used_ + n);
    return text_.data() + used_;
}

void AnswerWriter::wrote(const char* end) {
    if (!stream_) {
        text_.append(room_.data(), static_cast<std::size_t>(end - room_.data()));
        return;
    }
    used_ = static_cast<std::size_t>(end - text_.data());
}

void AnswerWriter::append(std::string_view text) {
    char* at = room(text.size());
    std::memcpy(at, text.data(), text.size());
    wrote(at + text.size());
}

std::string AnswerWriter::take() {
    if (stream_) text_.resize(used_);
    used_ = 0;
    return std::move(text_);
}

}  // namespace tovik
