// The planner of one keyed file: its old rows judged as they pass, what stays, what goes, what a
// new row replaces, and what clashes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "commands/output/keyed_run.hpp"
#include "commands/output/record_index.hpp"
#include "commands/output/row_clashes.hpp"

namespace tovik::output::keyed {

// One keyed file's old rows, judged as they pass. Nothing of it reaches the run's state before
// finish(): a text found not to be a list of rows has none.
class FilePlanner {
   public:
    FilePlanner(RunState& state, const OutputFileSpec& spec, const FileRecord& record, Blocks& blocks)
        : state_(state),
          run_(state.run),
          spec_(spec),
          record_(record),
          blocks_(blocks),
          keys_(blocks, state.run.rows, by_table(spec)),
          placed_(std::max<std::size_t>(blocks.size(), 1), std::vector<bool>(state.run.rows, false)) {}

    // The old rows are read in `encoding`, and the file holds a client's own table (its rows
    // that stand as this run writes them stay no one's: never taken over).
    void read_as(TextEncoding encoding, bool client_table) {
        keys_.read_as(encoding);
        encoding_ = encoding;
        client_table_ = client_table;
    }

    // Merged into (append): the run's own rows and those of its items go or give way.
    void merged_row(const Row& row, std::string_view window, std::uint64_t base);

    // Rewritten (no append): counted, and the moves of the run's items noted.
    void counted_row(const Row& row, std::string_view window, std::uint64_t base);

    bool kept_blank(bool gaps_blank) const {
        return !kept_any_ && gaps_blank &&
               std::none_of(edits_.begin(), edits_.end(),
                            [](const KeyedEdit& edit) { return edit.row != KeyedEdit::kDropped; });
    }
    std::vector<KeyedEdit>& edits() { return edits_; }
    // Per block, the rows written in an old row's place.
    std::vector<std::vector<bool>>& placed() { return placed_; }
    // Counts as a row that is not this list's (a rewrite would drop what could not be read).
    void count_other() { ++others_; }
    // Where the first row stands that wraps rows of this file (wraps_rows).
    std::optional<std::uint64_t> wrapped() const { return wrapped_; }

    // The file's part of the run: moves, held ids, clashes, and its rows in the record.
    void finish(bool merged);

    // Entries of rows the file still holds stay (every use checks their hash); those of rows
    // that went or gave way, and of keys the file no longer holds, go.
    void carry_record();

   private:
    // A field "NAME = { ... }" of a file of bare rows that is no row of this file but holds fields
    // keyed as its rows (a table wrapped around them): which of its rows stand there already
    // cannot be told.
    bool wraps_rows(const Row& row, std::string_view window, std::uint64_t base);

    // The record's row for `row`, when the file still holds it as written. Only a key the record
    // gives to this list or to one of its items is worth its hash: no other entry decides anything.
    const RecordedRow* owner_of(const FileRecord::Entries* found, std::string_view bytes) const;

    // The block and list row whose field of the old row's key reads as the old row does: in the
    // row's own block, or where the file has no tables of its own, in any.
    std::optional<std::pair<std::size_t, std::size_t>> as_written(const Row& row, std::string_view bytes);

    // The list's row n's field of `key` in block b (or, where the file has no tables of its own,
    // in any block): its block and field.
    std::optional<std::pair<std::size_t, std::size_t>> field_of(std::size_t b, std::size_t n,
                                                                std::string_view key) const;

    // The list's row that the record gives this old row to (this list's, or one of its items'),
    // changed by hand since: that row's block and index, when the list still writes the key.
    std::optional<std::pair<std::size_t, std::size_t>> edited_own(const FileRecord::Entries* entries,
                                                                  const Row& row) const;

    // The old row stays as it stands in the list row n's place; the record gives it to the list
    // with `kept`, the list's row it stands for when it was changed by hand (0: none).
    void keep_standing(const Row& row, std::size_t b, std::size_t n, std::string_view bytes,
                       std::uint64_t kept);

    // A row of the list's changed by hand: noted for the question, and kept or written over by
    // its answer. True when it stays as it stands.
    bool hand_edit(const Row& row, std::size_t b, std::size_t n, std::string_view bytes);

    // The old row gives way to the list's row n.
    void replace(const Row& row, std::size_t b, std::size_t n, std::uint64_t base);

    // The shape the file's rows are read by.
    RowShape shape_of() const {
        for (const RowBlock& block : spec_.blocks)
            if (block.shape != RowShape::None) return block.shape;
        return RowShape::None;
    }

    // The view of `key` the row's own field holds (it outlives the plan's record).
    std::string_view row_key(std::size_t b, std::size_t n, const std::string& key) const {
        for (const Row& field : blocks_[b][n].fields)
            if (field.key == key) return field
        .key;
        return {};
    }

    struct Written {
        std::size_t block, row, field;
    };

    RunState& state_;
    const OutputRun& run_;
    const OutputFileSpec& spec_;
    const FileRecord& record_;
    Blocks& blocks_;
    NewKeys keys_;
    bool client_table_ = false;
    TextEncoding encoding_ = TextEncoding::Utf8;
    // Old rows kept in the place of the list's (block, row, key): their hash and RecordedRow::kept.
    std::map<std::tuple<std::size_t, std::size_t, std::string_view>, std::pair<std::uint64_t, std::uint64_t>>
        standing_;
    std::vector<HandEdit> hand_edits_;
    bool keep_by_merge_ = false;
    bool written_made_ = false;
    std::unordered_map<std::string_view, std::vector<Written>> written_;
    Unrecorded unrecorded_;
    std::vector<KeyedEdit> edits_;
    std::vector<std::vector<bool>> placed_;
    std::vector<Move> moves_;
    std::vector<std::uint64_t> held_ids_;
    std::vector<const RecordedRow*> consumed_;
    // The record's entries of keys that rows the file keeps still hold.
    std::vector<const FileRecord::Entries*> held_;
    bool kept_any_ = false;
    std::size_t others_ = 0;
    // The meaning of field f of the new row n of block b (NewRow::meaning).
    std::uint64_t new_meaning(std::size_t b, std::size_t n, std::size_t f);
    bool meanings_made_ = false;
    // The keys of the new rows (views of their fields), made when an old row first asks.
    bool is_new_key(std::string_view key);
    std::optional<std::unordered_set<std::string_view>> new_keys_;
    std::optional<std::uint64_t> wrapped_;
};

}  // namespace tovik::output::keyed
