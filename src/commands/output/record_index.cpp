/*
 * Groups a record's rows by file and then by key, keeping record order within each group.
 * index_record splits the rows by file, and FileRecord hashes each file's distinct keys. Both keep
 * pointers to the rows, so the record must outlive the index.
 */
#include "commands/output/record_index.hpp"

#include <bit>

namespace tovik::output {

FileRecord::FileRecord(const std::vector<const RecordedRow*>& rows) {
    // A slot holds a group's number plus one, 0 meaning empty; 20 rows get 64 slots.
    slots_.assign(std::bit_ceil(std::max<std::size_t>(16, rows.size() * 2)), 0);
    std::vector<const RecordedRow*> first;  // each key's first row, while the groups are made
    std::vector<std::uint32_t> count, group_of(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::uint32_t& slot = slots_[slot_of(rows[i]->key, [&](std::uint32_t g) { return first[g]->key; })];
        if (slot == 0) {
            first.push_back(rows[i]);
            count.push_back(0);
            slot = static_cast<std::uint32_t>(first.size());
        }
        group_of[i] = slot - 1;
        ++count[slot - 1];
    }
    std::vector<std::uint32_t> next(count.size());
    // Each group's start in rows_: counts 2, 1, 3 give 0, 2, 3.
    for (std::size_t g = 1; g < count.size(); ++g) next[g] = next[g - 1] + count[g - 1];
    rows_.resize(rows.size());
    // Groups point into rows_, so it has its full size before this; the next loop advances the
    // starts.
    for (std::size_t g = 0; g < count.size(); ++g) groups_.emplace_back(rows_.data() + next[g], count[g]);
    for (std::size_t i = 0; i < rows.size(); ++i) rows_[next[group_of[i]]++] = rows[i];
}

RecordIndex index_record(const RowRecord& record) {
    std::map<std::string_view, std::vector<const RecordedRow*>> by_file;
    std::vector<const RecordedRow*>* last = nullptr;
    std::string_view last_file;
    for (const RecordedRow& row : record) {
        // The record lists each file's rows together: one look-up a file.
        if (!last || row.file != last_file) {
            last_file = row.file;
            last = &by_file[last_file];
        }
        last->push_back(&row);
    }
    RecordIndex index;
    for (auto& [file, rows] : by_file) {
        index.emplace(std::string(file), FileRecord(rows));
        // Frees each list once indexed, so the pointers are not all held twice.
        std::vector<const RecordedRow*>().swap(rows);
    }
    return index;
}

}  // namespace tovik::output
