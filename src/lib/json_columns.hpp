// JSON arrays written item by item straight into an answer, and the folders that a listing's
// columns name once each.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lib/answer_writer.hpp"

namespace tovik {

// The items of one JSON array, opened with `open` and closed with `close`, commas between.
class ArrayItems {
   public:
    ArrayItems(AnswerWriter& out, std::string_view open) : out_(out) { out_.append(open); }
    // One item, which `put(w)` writes at `w` in at most `room` bytes and gives its end; a streamed
    // answer may send what it holds after each.
    template <class Put>
    void add(std::size_t room, Put put) {
        char* w = out_.room(room + 1);
        if (!first_) *w++ = ',';
        out_.wrote(put(w));
        first_ = false;
        out_.part_done();
    }
    void close(std::string_view close) { out_.append(close); }

   private:
    AnswerWriter& out_;
    bool first_ = true;
};

// Folders, each kept once in the order first met and known by its place.
class FolderPlaces {
   public:
    std::uint32_t place_of(std::string_view folder) {
        // A table mostly lists a folder's files together.
        if (!names_.empty() && folder == last_) return last_place_;
        auto at = places_.find(folder);
        if (at == places_.end()) {
            names_.emplace_back(folder);
            at = places_.emplace(names_.back(), static_cast<std::uint32_t>(places_.size())).first;
        }
        last_ = at->first;
        last_place_ = at->second;
        return last_place_;
    }
    const std::deque<std::string>& names() const { return names_; }

   private:
    std::deque<std::string> names_;  // stays in place as it grows: the places are keyed by views of it
    std::unordered_map<std::string_view, std::uint32_t> places_;
    std::string_view last_;
    std::uint32_t last_place_ = 0;
};

// One JSON array of `open`, an item per element of `items` as `put` writes it (in at most `room`
// bytes), commas between, and `close`.
template <class Items, class Put>
void write_array(AnswerWriter& out, std::string_view open, const Items& items, std::size_t room, Put put,
                 std::string_view close) {
    ArrayItems array(out, open);
    for (const auto& item : items) array.add(room, [&](char* w) { return put(w, item); });
    array.close(close);
}

}  // namespace tovik
