// The folder's record by file and key, as a run's planner looks its rows up.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/output/row_record.hpp"

namespace tovik::output {

// The record's rows of one file by key, the rows of one key side by side in record order: a few
// bytes a row, where a map of nodes took about a hundred (the record may hold 100,000s of rows).
class FileRecord {
   public:
    using Entries = std::span<const RecordedRow* const>;

    FileRecord() = default;
    explicit FileRecord(const std::vector<const RecordedRow*>& rows);
    FileRecord(FileRecord&&) = default;  // the groups view rows_, whose buffer a move keeps
    FileRecord& operator=(FileRecord&&) = default;

    // The entries of `key`, nullptr when there are none; the pointer lives as long as the record.
    const Entries* find(std::string_view key) const {
        if (slots_.empty()) return nullptr;
        const std::uint32_t slot =
            slots_[slot_of(key, [&](std::uint32_t g) { return groups_[g].front()->key; })];
        return slot == 0 ? nullptr : &groups_[slot - 1];
    }

   private:
    // The slot of `key`: its group's number + 1, or 0 where it would go.
    template <typename KeyOf>
    std::size_t slot_of(std::string_view key, KeyOf key_of) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = std::hash<std::string_view>{}(key)&mask;
        while (slots_[at] != 0 && key_of(slots_[at] - 1) != key) at = (at + 1) & mask;
        return at;
    }

    std::vector<std::uint32_t> slots_;
    std::vector<const RecordedRow*> rows_;
    std::vector<Entries> groups_;
};

// The folder's record by file, then by key (views of the record, which outlives them).
using RecordIndex = std::map<std::string, FileRecord, std::less<>>;

RecordIndex index_record(const RowRecord& record);

}  // namespace tovik::output
