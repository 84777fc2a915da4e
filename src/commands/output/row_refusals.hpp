// The faults of a run's rows, gathered so that one refusal names every fault of every row, and
// handed to the run, which checks the other rows against the files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/output/run_description.hpp"
#include "lib/parallel.hpp"
#include "lib/result.hpp"

namespace tovik::output {

// The faults of a run's rows, gathered so that one run names every fault of every row: each
// check of a row runs whatever the others found. A fault's text names its row ("headgear row 3:
// the weight ..."); the front end takes the row from it.
class RowRefusals {
   public:
    void add(std::size_t row_index, Error error);
    void check(std::size_t row_index, Result<void> result) {
        if (!result) add(row_index, result.take_error());
    }
    // The check's value, or nullopt with its fault kept.
    template <class T>
    std::optional<T> value(std::size_t row_index, Result<T> result) {
        if (result) return std::move(*result);
        add(row_index, result.take_error());
        return std::nullopt;
    }
    // Takes the faults of later rows, read apart.
    void append(RowRefusals&& later);
    bool empty() const { return faults_.empty(); }
    // The faults' texts in row order.
    std::vector<std::string> lines() const;
    // Which of the first `count` rows hold a fault.
    std::vector<bool> refused_rows(std::size_t count) const;
    // One fault: its text as it stands. Several: one a line in row order, then "Nothing was written.".
    Error error() const;

   private:
    std::vector<std::pair<std::size_t, std::string>> faults_;
};

// Gives the run the refused rows of its `run.rows`, so that it checks the others against the files
// and one refusal names both.
void hand_refusals(const RowRefusals& refused, OutputRun& run);

// Every row read by `read_one(i, refused)`, which names each fault of row i in `refused` and gives
// the row. A refused row is marked, not the end of the reading: the run goes on to check the other
// rows against the files, so that one refusal names every fault.
template <class T>
struct RowReadings {
    std::vector<T> rows;
    std::vector<bool> refused;
    RowRefusals refusals;
};

// Rows are read a chunk at a time on several threads (each row's reading is its own); the faults
// keep row order.
inline constexpr std::size_t kReadRowsPerChunk = 512;

template <class ReadOne>
auto read_rows_marking_refused(std::size_t count, ReadOne read_one)
    -> RowReadings<decltype(read_one(std::size_t{0}, std::declval<RowRefusals&>()))> {
    RowReadings<decltype(read_one(std::size_t{0}, std::declval<RowRefusals&>()))> read;
    read.rows.resize(count);
    std::vector<RowRefusals> chunks(chunk_count(count, kReadRowsPerChunk));
    run_in_chunks(count, kReadRowsPerChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
        for (std::size_t i = begin; i < end; ++i) read.rows[i] = read_one(i, chunks[chunk]);
    });
    for (RowRefusals& chunk : chunks) read.refusals.append(std::move(chunk));
    read.refused = read.refusals.refused_rows(count);
    return read;
}

// The first `shown` lines, then "... and N more" for the rest, one a line.
// Enough for every fault of a list of thousands of rows; a text past it would only slow the window.
inline constexpr std::size_t kShownLines = 10000;
std::string first_lines(const std::vector<std::string>& lines, std::size_t shown = kShownLines);

}  // namespace tovik::output
