// What the planner of a keyed run and its clash checks share: the run's state over its files,
// each new row as rendered for one file, and the edits of an old file's bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/output/client_tables.hpp"
#include "commands/output/row_meaning.hpp"
#include "commands/output/row_record.hpp"
#include "commands/output/row_scan.hpp"
#include "commands/output/run_description.hpp"

namespace tovik::output {

// An old row's bytes a merge drops, or replaces by a new row's.
struct KeyedEdit {
    static constexpr std::size_t kDropped = static_cast<std::size_t>(-1);
    std::uint64_t begin = 0, end = 0;
    std::size_t row = kDropped;  // the new row written in its place
    std::size_t block = 0;       // the block of that row
};

// A text of `size` bytes with `edits` (in order) made, piece by piece: keep(begin, end) for each
// range the edits leave, put(edit) for each new row written in an old one's place. Stops at the
// first range that cannot be kept.
template <typename Keep, typename Put>
Result<void> for_each_kept(const std::vector<KeyedEdit>& edits, std::uint64_t size, Keep keep, Put put) {
    std::uint64_t at = 0;
    for (const KeyedEdit& edit : edits) {
        if (edit.begin < at) continue;
        if (Result<void> kept = keep(at, edit.begin); !kept) return kept;
        if (edit.row != KeyedEdit::kDropped) put(edit);
        at = edit.end;
    }
    return keep(at, size);
}

}  // namespace tovik::output

namespace tovik::output::keyed {

// The transparent list's terminator row "{ 0, 0, 0, 0 }" is no one's row.
inline bool is_row_key(const std::string& key) {
    return !key.empty() && key != "0";
}

inline bool has_table(const OutputFileSpec& spec) {
    return std::any_of(spec.blocks.begin(), spec.blocks.end(),
                       [](const RowBlock& block) { return !block.table.empty(); });
}

// The file's blocks read different tables: a row counts only for the blocks of its own table.
inline bool by_table(const OutputFileSpec& spec) {
    return std::any_of(spec.blocks.begin(), spec.blocks.end(),
                       [&](const RowBlock& block) { return block.table != spec.blocks.front().table; });
}

inline std::optional<std::uint64_t> decimal_id(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos || text.size() > 18)
        return std::nullopt;
    std::uint64_t id = 0;
    for (char c : text) id = id * 10 + static_cast<std::uint64_t>(c - '0');
    return id;
}

inline std::optional<std::uint64_t> id_number(const std::optional<std::string>& text) {
    return text ? decimal_id(*text) : std::nullopt;
}

inline std::string_view bytes_of(const Row& row, std::string_view text) {
    return text.substr(row.begin, row.end - row.begin);
}

inline std::optional<std::string> id_of(const OutputFileSpec& spec, const Row& row) {
    if (spec.id_what.empty()) return std::nullopt;
    if (spec.id_in_value) return row.number;
    return row.key;
}

// New rows are rendered and read a chunk of this many at a time, chunks on several threads; a
// block of fewer is worked on this thread alone.
constexpr std::size_t kRowsPerChunk = 256;

// One rendered row of the run in one file.
struct NewRow {
    std::string utf8;     // as the row writer wrote it
    std::string encoded;  // in the file's encoding when it is not UTF-8
    std::vector<Row> fields;
    std::vector<std::uint64_t> hashes;  // of each field as the file will hold it
    // Of each field as the file's reader reads it; a UTF-8 row's are made when first asked.
    std::vector<std::uint64_t> meanings;
    std::string& bytes() { return encoded.empty() ? utf8 : encoded; }
    const std::string& bytes() const { return encoded.empty() ? utf8 : encoded; }
    std::uint64_t meaning(std::size_t field, RowShape shape) {
        if (meanings.size() != fields.size()) {
            meanings.clear();
            for (const Row& each : fields) meanings.push_back(row_meaning(bytes_of(each, utf8), shape));
        }
        return meanings[field];
    }
};

using Blocks = std::vector<std::vector<NewRow>>;

// Per block, the rows written in an old row's place (none when empty).
using Placed = std::vector<std::vector<bool>>;

// `unrecorded`: the keys of rows the file held as this run writes them without the record
// giving them to anyone (a client's own rows), by row: they stay no one's.
using Unrecorded = std::set<std::tuple<std::size_t, std::size_t, std::string_view>>;  // block, row, key

// The kind of clash no id start clears (an AegisName, a constant's or an NPC's name): in
// RunState::clashed beside the kinds of ids.
inline constexpr std::string_view kNameClash = "name";

// An item, the kind of its id, its old id, its new id.
using Move = std::tuple<std::string, std::string, std::string, std::string>;

// A row of the list's that a person changed since the list wrote it.
struct HandEdit {
    std::size_t row = 0;  // the list's row, from 0
    std::string file;
    std::string standing;  // the row as it stands (UTF-8)
    std::string written;   // as the list writes it now
    std::uint64_t standing_hash = 0, written_hash = 0;
};

// What the whole run gathers over its files.
struct RunState {
    const OutputRun& run;
    std::vector<std::string> items;
    std::vector<std::string>& refusals;
    // Each item's first row of the list (views of `items`).
    std::unordered_map<std::string_view, std::size_t> item_row = {};
    std::map<std::string, std::vector<std::uint64_t>> held = {};  // ids per kind of id, sorted at the end
    std::map<std::string, std::vector<std::uint64_t>> wanted =
        {};                                               // this run's ids per kind, sorted at the end
    std::set<std::string> clashed = {};                   // kinds with an id clash
    std::map<Move, std::vector<std::string>> moves = {};  // the files of each move
    std::vector<std::pair<std::string, std::size_t>> counts = {};
    RowRecordWriter record = {};
    // Clashes with rows of this folder's files that a list may have written (not a client's table).
    std::size_t clashes_here = 0;
    // Without append: the clashes a merge would meet (Add to them), named when the run is refused.
    std::vector<std::string> merge_refusals = {};
    std::size_t merge_clashes_here = 0;
    std::set<std::string> merge_clashed = {};
    // Rows of the list's that were changed by hand since it wrote them, in the files' order.
    std::vector<HandEdit> hand_edits = {};
    // Without append: rows changed by hand stay as they stand, which only a merge does.
    bool keep_by_merge = false;

    bool refused(std::size_t n) const { return n < run.refused_rows.size() && run.refused_rows[n]; }
};

}  // namespace tovik::output::keyed
