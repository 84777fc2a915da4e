// Answers written as JSON text by their command (large listings written straight from their
// source, without building a document first), whole or in pieces.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tovik {

// Takes an answer in pieces as it is written (the headless runner puts each on its output).
class AnswerStream {
   public:
    virtual ~AnswerStream() = default;
    virtual void write(std::string_view piece) = 0;
};

// Where a body writes its answer. Without a stream the text is kept whole and moved, not
// copied, to the receiver; with one, full pieces go to the stream as the body goes and the
// receiver gets the rest, so the answer is never held whole.
class AnswerWriter {
   public:
    // Pieces handed to a stream are at least this long (the last may be shorter).
    static constexpr std::size_t kPieceBytes = 1 << 20;

    explicit AnswerWriter(AnswerStream* stream = nullptr) : stream_(stream) {}
    bool streamed() const { return stream_ != nullptr; }
    // Before writing: the whole answer's length, about (a streamed one takes a piece's room at
    // most).
    void expect(std::size_t bytes);
    // Room for up to `n` more bytes of the answer: write them there, then call wrote with
    // their end. A streamed answer is written in place; a whole one goes through a small room.
    char* room(std::size_t n);
    void wrote(const char* end);
    void append(std::string_view text);
    // After each whole part of the answer: a full piece goes to the stream.
    void part_done() {
        if (stream_ && used_ >= kPieceBytes) {
            stream_->write(std::string_view(text_.data(), used_));
            used_ = 0;
        }
    }
    // What is not yet streamed: the whole answer when there is no stream.
    std::string take();

    // What the body is done with but need not free before its answer (a long list's records, its
    // run's plan): the dispatcher frees it once the call is answered.
    void leave(std::shared_ptr<void> leftover) { leftovers_.push_back(std::move(leftover)); }
    std::vector<std::shared_ptr<void>> take_leftovers() { return std::move(leftovers_); }

   private:
    AnswerStream* stream_;
    // Whole: the answer so far. Streamed: a fixed piece buffer, of which used_ bytes are written.
    std::string text_;
    std::size_t used_ = 0;
    std::vector<char> room_;  // whole answers only
    std::vector<std::shared_ptr<void>> leftovers_;
};

}  // namespace tovik
