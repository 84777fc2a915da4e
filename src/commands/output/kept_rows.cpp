#include "commands/output/kept_rows.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "commands/generate/server_values.hpp"
#include "commands/generate/text_rules.hpp"
#include "commands/output/output.hpp"
#include "commands/output/row_record.hpp"
#include "commands/output/table_rows.hpp"
#include "lib/euc_kr.hpp"
#include "lib/file_io.hpp"
#include "lib/parallel.hpp"
#include "lib/text.hpp"

namespace tovik::generate {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kConstantHeld =
    "{} row {}: {}: the table already gives {} the id {}; this list would give it {}";
constexpr std::string_view kIdHeld =
    "{} row {}: {}: the table already gives the id {} to {}; this list would "
    "give it to {}";
constexpr std::string_view kKeyHeld =
    "{} row {}: {}: {} is already there ({}); this list's {} would write it again";
constexpr std::string_view kNameHeld =
    "{} row {}: {}: the AegisName {} is already there ({}); this list's {} would write it again";
constexpr std::string_view kListTwice = "{} row {}: {}: row {} of this list writes {} too";
constexpr std::string_view kNoKey = "{} row {}: {}: the row has no key a later run could find it by";
constexpr std::string_view kFirstFree = "The first free {} start is {}.";
constexpr std::string_view kNothingWritten = "Nothing was written.";
constexpr std::string_view kNotUtf8 = "{} is not UTF-8 text; convert it to UTF-8 or turn off merging";
constexpr std::string_view kOtherRows = "{} {} {} {} that {} not in this list.";
constexpr std::string_view kRewriteAsk =
    "Replace rewrites them with this list alone; Add to them keeps them and merges this list in.";
constexpr std::string_view kMove = "{}: {} {} becomes {} in {}.";
constexpr std::string_view kMovesSummary = "{} {} {} to new ids";
constexpr std::string_view kMovesStep = ": each id {} {}";
constexpr std::string_view kOtherRowsSummary = "{} {} {} rows that are not in this list";
constexpr std::string_view kNotARow =
    "{} line {} is not a row of this file: {}. Remove that line (or the file) and Generate again.";
constexpr std::string_view kRowTooLong =
    "{} line {} is longer than {}, and no row this program writes is: {}. Remove that line (or the "
    "file) and Generate again.";
constexpr std::string_view kRecordIsLink =
    "{}: this record of the folder's rows cannot be used (it is a symbolic link); remove the link to go "
    "on. Nothing was written.";
constexpr std::string_view kRecordMissing =
    "{}, the folder's record of the rows this program wrote there, is missing (a copy with \"cp dir/*\" "
    "leaves it out), so only rows that stand as this list writes them count as its own. Copy the "
    "record back beside the files, or remove the rows named above from the files, and Generate again.";
constexpr std::string_view kRecordUnreadable =
    "{}, the folder's record of the rows this program wrote there, cannot be read ({}), so only rows "
    "that stand as this list writes them count as its own. Put a good copy of the record in its place, "
    "or remove the rows named above from the files, and Generate again; a run that writes keeps the "
    "record aside under a name of its own.";
constexpr std::string_view kMoveAsk =
    "Generate gives these rows, written before for the same items, this list's "
    "ids. Move them?";

// The transparent list's terminator row "{ 0, 0, 0, 0 }" is no one's row.
bool is_row_key(const std::string& key) {
    return !key.empty() && key != "0";
}

bool is_keyed(const OutputFileSpec& spec) {
    return spec.mode != MergeMode::Fresh &&
           std::any_of(spec.blocks.begin(), spec.blocks.end(),
                       [](const RowBlock& block) { return block.shape != RowShape::None; });
}

bool has_table(const OutputFileSpec& spec) {
    return std::any_of(spec.blocks.begin(), spec.blocks.end(),
                       [](const RowBlock& block) { return !block.table.empty(); });
}

// The file's blocks read different tables: a row counts only for the blocks of its own table.
bool by_table(const OutputFileSpec& spec) {
    return std::any_of(spec.blocks.begin(), spec.blocks.end(),
                       [&](const RowBlock& block) { return block.table != spec.blocks.front().table; });
}

// The refusal of a file that holds what is not a row of it, or a row too long for any.
std::string not_a_row(const std::string& file, const NotRow& where, bool too_long, std::size_t max_row) {
    if (too_long) {
        const bool mib = max_row >= (std::size_t{1} << 20);
        const std::string bound =
            mib ? std::to_string(max_row >> 20) + " MiB" : std::to_string(max_row) + " bytes";
        return fill_text(kRowTooLong, {file, std::to_string(where.line), bound, where.text});
    }
    return fill_text(kNotARow, {file, std::to_string(where.line), where.text});
}

std::string with_separators(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        if (at > 0 && (digits.size() - at) % 3 == 0) text += ',';
        text += digits[at];
    }
    return text;
}

std::string name_list(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::optional<std::uint64_t> decimal_id(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos || text.size() > 18)
        return std::nullopt;
    std::uint64_t id = 0;
    for (char c : text) id = id * 10 + static_cast<std::uint64_t>(c - '0');
    return id;
}

std::optional<std::uint64_t> id_number(const std::optional<std::string>& text) {
    return text ? decimal_id(*text) : std::nullopt;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string shown_text(std::string_view text) {
    std::string_view line = trim_white_space(text);
    line = line.substr(0, line.find('\n'));
    line = trim_white_space(line);
    if (line.size() > 60) return std::string(line.substr(0, 57)) + "...";
    return std::string(line);
}

// How a refusal names a row whose bytes are `bytes` (in `encoding`): made only for a refusal.
std::string shown_of(const Row& row, std::string_view bytes, TextEncoding encoding = TextEncoding::Utf8) {
    if (row.yaml) return row.name.empty() ? "Id " + row.key : "Id " + row.key + " " + row.name;
    if (encoding == TextEncoding::Cp949) return shown_text(euc_kr_to_utf8(bytes));
    return shown_text(bytes);
}

std::string_view bytes_of(const Row& row, std::string_view text) {
    return text.substr(row.begin, row.end - row.begin);
}

// One rendered row of the run in one file.
struct NewRow {
    std::string utf8;     // as the row writer wrote it
    std::string encoded;  // in the file's encoding when it is not UTF-8
    std::vector<Row> fields;
    std::vector<std::uint64_t> hashes;    // of each field as the file will hold it
    std::vector<std::uint64_t> meanings;  // of each field as the file's reader reads it
    std::string& bytes() { return encoded.empty() ? utf8 : encoded; }
    const std::string& bytes() const { return encoded.empty() ? utf8 : encoded; }
};

// The record's rows of one file by key, the rows of one key side by side in record order: a few
// bytes a row, where a map of nodes took about a hundred (the record may hold 100,000s of rows).
class FileRecord {
   public:
    using Entries = std::span<const RecordedRow* const>;

    FileRecord() = default;
    explicit FileRecord(const std::vector<const RecordedRow*>& rows) {
        slots_.assign(std::bit_ceil(std::max<std::size_t>(16, rows.size() * 2)), 0);
        std::vector<const RecordedRow*> first;  // each key's first row, while the groups are made
        std::vector<std::uint32_t> count, group_of(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::uint32_t& slot =
                slots_[slot_of(rows[i]->key, [&](std::uint32_t g) { return first[g]->key; })];
            if (slot == 0) {
                first.push_back(rows[i]);
                count.push_back(0);
                slot = static_cast<std::uint32_t>(first.size());
            }
            group_of[i] = slot - 1;
            ++count[slot - 1];
        }
        std::vector<std::uint32_t> next(count.size());
        for (std::size_t g = 1; g < count.size(); ++g) next[g] = next[g - 1] + count[g - 1];
        rows_.resize(rows.size());
        for (std::size_t g = 0; g < count.size(); ++g) groups_.emplace_back(rows_.data() + next[g], count[g]);
        for (std::size_t i = 0; i < rows.size(); ++i) rows_[next[group_of[i]]++] = rows[i];
    }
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
        std::vector<const RecordedRow*>().swap(rows);
    }
    return index;
}

// What the whole run gathers over its files.
struct RunState {
    const OutputRun& run;
    std::vector<std::string> items;
    std::vector<std::string>& refusals;
    // Each item's first row of the list (views of `items`).
    std::unordered_map<std::string_view, std::size_t> item_row = {};
    std::map<std::string, std::vector<std::uint64_t>> held = {};  // ids per kind of id, sorted at the end
    std::map<std::string, std::vector<std::uint64_t>> wanted =
        {};                              // this run's ids per kind, sorted at the end
    std::set<std::string> clashed = {};  // kinds with an id clash
    // item, what, old id, new id: the files it moves in
    std::map<std::tuple<std::string, std::string, std::string, std::string>, std::vector<std::string>> moves =
        {};
    std::vector<std::pair<std::string, std::size_t>> counts = {};
    RowRecordWriter record = {};
    // Clashes with rows of this folder's files that a list may have written (not a client's table).
    std::size_t clashes_here = 0;
    // Without append: the clashes a merge would meet (Add to them), named when the run is refused.
    std::vector<std::string> merge_refusals = {};
    std::size_t merge_clashes_here = 0;
    std::set<std::string> merge_clashed = {};

    bool refused(std::size_t n) const { return n < run.refused_rows.size() && run.refused_rows[n]; }
};

// The pattern with the row's kind and number, then `values`, in its "{}" places.
std::string refusal(std::string_view pattern, const RunState& state, std::size_t n,
                    const std::vector<std::string>& values) {
    std::vector<std::string> all = {state.run.row_kind, std::to_string(n + 1)};
    all.insert(all.end(), values.begin(), values.end());
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && next < all.size()) {
            out += all[next++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Rows rendered a chunk at a time; a block of fewer is rendered on this thread alone.
constexpr std::size_t kRowsPerChunk = 256;

// Renders the rows of `block` once, keyed, in `encoding`. Each row is written, read for its keys
// and hashed on its own (the row writers are pure), so chunks of rows go to several threads.
Result<std::vector<NewRow>> render_rows(const RunState& state, const RowBlock& block, TextEncoding encoding,
                                        const fs::path& file) {
    std::vector<NewRow> out(state.run.rows);
    auto render = [&](std::size_t n, std::size_t& last_size) -> Result<void> {
        NewRow& row = out[n];
        // A block's rows are about as long as each other: one allocation a row, not one a doubling.
        row.utf8.reserve(last_size);
        block.row(n, row.utf8);
        last_size = row.utf8.size();
        // A UTF-8 file takes the row as written: no copy of it.
        if (encoding != TextEncoding::Utf8) {
            Result<std::string> encoded = encode_rows(row.utf8, encoding, file);
            if (!encoded) return encoded.take_error();
            row.encoded = std::move(*encoded);
        }
        if (std::optional<std::vector<Row>> fields = rows_of(row.utf8, block.shape, ""))
            row.fields = std::move(*fields);
        for (const Row& field : row.fields) {
            std::string_view piece = bytes_of(field, row.utf8);
            if (encoding == TextEncoding::Utf8) {
                row.hashes.push_back(row_hash(piece));
                row.meanings.push_back(row_meaning(piece, block.shape));
                continue;
            }
            Result<std::string> bytes = encode_rows(piece, encoding, file);
            const std::string_view encoded = bytes ? std::string_view(*bytes) : piece;
            row.hashes.push_back(row_hash(encoded));
            row.meanings.push_back(row_meaning(encoded, block.shape));
        }
        return {};
    };
    const std::size_t chunks = (out.size() + kRowsPerChunk - 1) / kRowsPerChunk;
    std::vector<std::optional<Error>> failed(chunks);  // each chunk's first failure
    std::atomic<std::size_t> next{0};
    run_on_threads(worker_count(out.size(), kRowsPerChunk), [&] {
        for (std::size_t chunk = next++; chunk < chunks; chunk = next++) {
            std::size_t last_size = 0;
            const std::size_t end = std::min(out.size(), (chunk + 1) * kRowsPerChunk);
            for (std::size_t n = chunk * kRowsPerChunk; n < end; ++n) {
                if (state.refused(n)) continue;  // its cells did not read
                if (Result<void> done = render(n, last_size); !done) {
                    failed[chunk] = done.take_error();
                    break;
                }
            }
        }
    });
    // The first row that failed, as rendering row by row would stop at it.
    for (std::optional<Error>& error : failed)
        if (error) return std::move(*error);
    return out;
}

using Blocks = std::vector<std::vector<NewRow>>;

Result<Blocks> render_blocks(const RunState& state, const OutputFileSpec& spec, TextEncoding encoding,
                             const fs::path& file) {
    Blocks blocks;
    for (const RowBlock& block : spec.blocks) {
        Result<std::vector<NewRow>> rows = render_rows(state, block, encoding, file);
        if (!rows) return rows.take_error();
        blocks.push_back(std::move(*rows));
    }
    return blocks;
}

// "the item id 25001" for a key that is an id, else the key.
std::string key_text(const OutputFileSpec& spec, const std::string& key) {
    if (spec.id_what.empty() || spec.id_in_value) return key;
    return "the " + spec.id_what + " " + key;
}

std::optional<std::string> id_of(const OutputFileSpec& spec, const Row& row) {
    if (spec.id_what.empty()) return std::nullopt;
    if (spec.id_in_value) return row.number;
    return row.key;
}

// The checks every run makes: a row the merge could never find again, two rows of the list with
// one key. The rows are fresh: their keys are looked up by view, in tables of hashes.
void check_new_rows(RunState& state, const OutputFileSpec& spec, const std::vector<NewRow>& rows) {
    std::unordered_map<std::string_view, std::size_t> keys, numbers;
    std::unordered_map<std::string, std::size_t> names;
    keys.reserve(rows.size());
    std::set<std::size_t> named;  // rows named already: one line a row and file
    std::vector<std::uint64_t>* wanted = nullptr;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const NewRow& row = rows[n];
        if (row.fields.empty() && !is_blank(row.utf8))
            state.refusals.push_back(refusal(kNoKey, state, n, {spec.name}));
        for (const Row& field : row.fields) {
            if (!is_row_key(field.key)) continue;
            // `value` as compared, `shown` as written.
            auto twice = [&](auto& seen, auto value, std::string_view shown) {
                auto [at, added] = seen.emplace(value, n);
                if (!added && at->second != n && named.insert(n).second)
                    state.refusals.push_back(
                        refusal(kListTwice, state, n,
                                {spec.name, std::to_string(at->second + 1), std::string(shown)}));
            };
            twice(keys, std::string_view(field.key), field.key);
            if (spec.id_in_value && field.number)
                twice(numbers, std::string_view(*field.number), *field.number);
            if (!field.name.empty()) twice(names, lower(field.name), field.name);
            if (spec.id_what.empty()) continue;
            if (std::optional<std::uint64_t> id =
                    spec.id_in_value ? id_number(field.number) : decimal_id(field.key)) {
                if (!wanted) wanted = &state.wanted[spec.id_what];
                wanted->push_back(*id);
            }
        }
    }
}

// The first old row that holds what a new field needs.
struct Holder {
    bool found = false;
    std::optional<std::string> number;  // the holder's number
    std::string key;                    // the holder's key
    std::string shown;                  // how a refusal names it
};

struct FieldHolders {
    std::size_t row = 0;
    const Row* field
    = nullptr;
    Holder key = {}, number = {}, name = {};
    std::size_t block = 0;
};

// AegisNames compare without case: hashed and compared as their lower case, without a copy.
struct LowerHash {
    std::size_t operator()(std::string_view text) const {
        std::size_t hash = 1469598103934665603ull;
        for (char c : text) {
            hash ^= static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            hash *= 1099511628211ull;
        }
        return hash;
    }
};
struct LowerEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   auto low = [](char c) {
                       return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                   };
                   return low(x) == low(y);
               });
    }
};

// The new rows' fields by what old rows may hold of them: old rows are checked as they pass.
// Made when the first old row is checked: a new file has none.
class NewKeys {
   public:
    // `by_table`: an old row holds only what the fields of its own block's table need.
    NewKeys(const Blocks& blocks, std::size_t rows, bool by_table = false)
        : blocks_(blocks), rows_(rows), by_table_(by_table) {}
    // The old rows' bytes are in `encoding` (a client's table in CP949).
    void read_as(TextEncoding encoding) { encoding_ = encoding; }

    // An old row that stays: the first holder of each key, number and name a new field needs.
    void check(const Row& row, std::string_view bytes, bool by_key = true) {
        if (!made_) make();
        auto held = [&](std::size_t i) { return !by_table_ || fields_[i].block == row.block; };
        if (auto at = by_key ? keys_.find(row.key) : keys_.end(); at != keys_.end())
            for (std::size_t i : at->second)
                if (Holder& holder = fields_[i].key; !holder.found && held(i))
                    holder = {true, row.number, row.key, shown_of(row, bytes, encoding_)};
        if (row.number)
            if (auto at = numbers_.find(*row.number); at != numbers_.end())
                for (std::size_t i : at->second)
                    if (Holder& holder = fields_[i].number; !holder.found && held(i))
                        holder = {true, {}, row.key, {}};
        if (!row.name.empty())
            if (auto at = names_.find(row.name); at != names_.end())
                for (std::size_t i : at->second)
                    if (Holder& holder = fields_[i].name; !holder.found && held(i))
                        holder = {true, {}, {}, shown_of(row, bytes, encoding_)};
    }

    // Every new field that an old row holds something of, in the list's order.
    const std::vector<FieldHolders>& fields() const { return fields_; }

   private:
    void make() {
        made_ = true;
        for (std::size_t n = 0; n < rows_; ++n)
            for (std::size_t b = 0; b < blocks_.size(); ++b)
                for (const Row& field : blocks_[b][n].fields)
                    if (is_row_key(field.key))
                        fields_.push_back({
                            .row = n, .field
                            = &field
                            , .block = b
                        });
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const Row& field
            = *fields_[i].field;
            keys_[field.key].push_back(i);
            if (field.number) numbers_[*field.number].push_back(i);
            if (!field.name.empty()) names_[field.name].push_back(i);
        }
    }

    const Blocks& blocks_;
    std::size_t rows_;
    bool by_table_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool made_ = false;
    std::vector<FieldHolders> fields_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> keys_, numbers_;
    std::unordered_map<std::string_view, std::vector<std::size_t>, LowerHash, LowerEqual> names_;
};

// Every row of another folder's item database holds its Id and AegisName: read in windows.
Result<void> check_other_databases(RunState& state, const fs::path& folder, const OutputFileSpec& spec,
                                   const Blocks& blocks) {
    if (!spec.item_database) return {};
    for (const std::string& other : state.run.other_item_databases) {
        const fs::path file = folder.parent_path() / fs::path(other);
        Result<files::OpenedFile> opened = open_merge_input(file, std::nullopt);
        if (!opened) return opened.take_error();
        if (!opened->handle.is_open()) continue;
        NewKeys keys(blocks, state.run.rows);
        std::vector<std::uint64_t>& held = state.held["item id"];
        Result<FileScan> scan =
            scan_file_rows(opened->handle, file, RowShape::YamlList,
                           {.window = state.run.merge_window, .utf8 = false, .max_row = state.run.max_row},
                           [&](const Row& row, std::string_view window, std::uint64_t) {
                               keys.check(row, bytes_of(row, window), is_row_key(row.key));
                               if (std::optional<std::uint64_t> id = id_number(row.key)) held.push_back(*id);
                           });
        if (!scan) return scan.take_error();
        if (scan->too_long) {
            state.refusals.push_back(not_a_row(other, scan->not_row, true, state.run.max_row));
            continue;
        }
        for (const FieldHolders& field : keys.fields()) {
            if (field.key.found) {
                state.refusals.push_back(refusal(kKeyHeld, state, field.row, {
                    other, "the item id " + field
                    .field
                    ->key, field
                    .key.shown, state.items[field.row]
                }));
                state.clashed.insert("item id");
            }
            if (field.name.found)
                state.refusals.push_back(refusal(kNameHeld, state, field.row, {
                    other, field
                    .field
                    ->name, field
                    .name.shown, state.items[field.row]
                }));
        }
    }
    return {};
}

// `unrecorded`: the keys of rows the file held as this run writes them without the record
// giving them to anyone (a client's own rows), by row: they stay no one's.
using Unrecorded = std::set<std::tuple<std::size_t, std::size_t, std::string_view>>;  // block, row, key

void record_new_rows(RunState& state, const OutputFileSpec& spec, const Blocks& blocks,
                     const Unrecorded& unrecorded = {}) {
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (std::size_t n = 0; n < blocks[b].size(); ++n)
            for (std::size_t f = 0; f < blocks[b][n].fields.size(); ++f)
                if (const std::vector<NewRow>& rows = blocks[b];
                    is_row_key(rows[n].fields[f].key) && !unrecorded.contains({b, n, rows[n].fields[f].key}))
                    state.record.add({state.run.list, spec.name, state.items[n], rows[n].fields[f].key,
                                      rows[n].hashes[f]});
}

// Per block, the rows written in an old row's place (none when empty).
using Placed = std::vector<std::vector<bool>>;

bool is_placed(const Placed& placed, std::size_t block, std::size_t n) {
    return block < placed.size() && placed[block][n];
}

// The bytes of the rows that took no old row's place; for MergeMode::ClientTables each block as
// its table.
void append_fresh_rows(std::string& all, const OutputFileSpec& spec, const Blocks& blocks,
                       const Placed& placed) {
    const bool tables = spec.mode == MergeMode::ClientTables;
    std::size_t size = 0;
    for (std::size_t b = 0; b < spec.blocks.size(); ++b) {
        size += spec.blocks[b].lead.size() + (tables ? spec.blocks[b].table.size() + 8 : 0);
        for (std::size_t n = 0; n < blocks[b].size(); ++n)
            if (!is_placed(placed, b, n)) size += blocks[b][n].utf8.size();
    }
    all.reserve(all.size() + size);
    for (std::size_t b = 0; b < spec.blocks.size(); ++b) {
        all += spec.blocks[b].lead;
        if (tables) all += spec.blocks[b].table + " = {\n";
        for (std::size_t n = 0; n < blocks[b].size(); ++n)
            if (!is_placed(placed, b, n)) all += blocks[b][n].utf8;
        if (tables) all += "}\n";
    }
}

std::string fresh_text(const OutputFileSpec& spec, const Blocks& blocks, const Placed& placed) {
    std::string all;
    append_fresh_rows(all, spec, blocks, placed);
    return all;
}

// The keys of the rows the run writes into the file, each once, for the run's answer.
void report_written(const RunState& state, const OutputFileSpec& spec, const Blocks& blocks) {
    if (!state.run.report) return;
    std::vector<std::string>& keys = state.run.report->written[spec.name];
    std::unordered_set<std::string_view> seen;
    for (const std::vector<NewRow>& rows : blocks)
        for (const NewRow& row : rows)
            for (const Row& field : row.fields)
                if (is_row_key(field.key) && seen.insert(field.key).second) keys.push_back(field.key);
}

// A row the record gives to the run's list. A run without a list (the runner's default) owns
// nothing: it drops no row that is not of its items.
bool is_own(const OutputRun& run, const RecordedRow& row) {
    return !run.list.empty() && std::string_view(row.list) == run.list;
}

using Move = std::tuple<std::string, std::string, std::string, std::string>;

// A row written before for the same item that takes another id: a move the user is asked about.
std::optional<Move> move_of(const RunState& state, const OutputFileSpec& spec, const Row& row,
                            const NewRow& fresh, std::size_t n) {
    const std::string word = spec.id_what.substr(0, spec.id_what.find(' '));
    const std::optional<std::string> was = id_of(spec, row);
    const std::optional<std::string> now =
        fresh.fields.empty() ? std::nullopt : id_of(spec, fresh.fields.front());
    if (!was || !now || *was == *now) return std::nullopt;
    return std::make_tuple(state.items[n], word, *was, *now);
}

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
          placed_(std::max<std::size_t>(blocks.size(), 1), std::vector<bool>(state.run.rows, false)) {
        for (const std::vector<NewRow>& rows : blocks)
            for (const NewRow& row : rows)
                for (const Row& field : row.fields) new_keys_.insert(field.key);
    }

    // The old rows are read in `encoding`, and the file holds a client's own table (its rows
    // that stand as this run writes them stay no one's: never taken over).
    void read_as(TextEncoding encoding, bool client_table) {
        keys_.read_as(encoding);
        client_table_ = client_table;
    }

    // Merged into (append): the run's own rows and those of its items go or give way.
    void merged_row(const Row& row, std::string_view window, std::uint64_t base) {
        if (wraps_rows(row, window, base)) return;
        if (!is_row_key(row.key)) {
            kept_any_ = true;
            return;
        }
        const std::string_view bytes = bytes_of(row, window);
        const FileRecord::Entries* entries = record_.find(row.key);
        const RecordedRow* owner = owner_of(entries, bytes);
        auto same = owner ? state_.item_row.find(std::string_view(owner->item)) : state_.item_row.end();
        if (same != state_.item_row.end() && row.block < blocks_.size()) {
            const std::size_t n = same->second, b = row.block;
            edits_.push_back(
                {base + row.begin, base + row.past_blanks, placed_[b][n] ? KeyedEdit::kDropped : n, b});
            placed_[b][n] = true;
            if (std::optional<Move> move = move_of(state_, spec_, row, blocks_[b][n], n))
                moves_.push_back(*move);
            consumed_.push_back(owner);
            return;
        }
        // What this run writes for the same key, spelled otherwise at most: this list's row,
        // whoever the record gives it to (or when there is no record). No other list keeps it.
        if (std::optional<std::pair<std::size_t, std::size_t>> found = as_written(row, bytes)) {
            const auto [b, n] = *found;
            edits_.push_back(
                {base + row.begin, base + row.past_blanks, placed_[b][n] ? KeyedEdit::kDropped : n, b});
            placed_[b][n] = true;
            if (owner) consumed_.push_back(owner);
            if (client_table_) unrecorded_.insert({b, n, row_key(b, n, row.key)});
            return;
        }
        if (owner && is_own(run_, *owner)) {
            edits_.push_back({base + row.begin, base + row.past_blanks, KeyedEdit::kDropped});
            consumed_.push_back(owner);
            return;
        }
        kept_any_ = true;
        if (entries) held_.push_back(entries);
        keys_.check(row, bytes);
        if (std::optional<std::uint64_t> id = id_number(id_of(spec_, row))) held_ids_.push_back(*id);
    }

    // Rewritten (no append): counted, and the moves of the run's items noted.
    void counted_row(const Row& row, std::string_view window, std::uint64_t base) {
        wraps_rows(row, window, base);
        if (!is_row_key(row.key)) return;
        const std::string_view bytes = bytes_of(row, window);
        const RecordedRow* owner = owner_of(record_.find(row.key), bytes);
        auto same = owner ? state_.item_row.find(std::string_view(owner->item)) : state_.item_row.end();
        if (same != state_.item_row.end() && row.block < blocks_.size())
            if (std::optional<Move> move =
                    move_of(state_, spec_, row, blocks_[row.block][same->second], same->second))
                moves_.push_back(*move);
        const bool ours = owner && (is_own(run_, *owner) || same != state_.item_row.end());
        if (ours || as_written(row, bytes)) return;
        ++others_;
        // As Add to them would keep it.
        keys_.check(row, bytes);
        if (std::optional<std::uint64_t> id = id_number(id_of(spec_, row))) held_ids_.push_back(*id);
    }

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
    void finish(bool merged) {
        for (Move& move : moves_) {
            std::vector<std::string>& files = state_.moves[move];
            if (std::find(files.begin(), files.end(), spec_.name) == files.end()) files.push_back(spec_.name);
        }
        std::vector<std::uint64_t>& held = state_.held[spec_.id_what];
        held.insert(held.end(), held_ids_.begin(), held_ids_.end());
        // Rows of a client's own table are no list's, record or not.
        const bool maybe_listed = !client_table_;
        if (!merged) {
            state_.counts.emplace_back(spec_.name, others_);
            // Named only when the run is refused anyway: what Add to them would meet.
            const std::size_t before = state_.merge_refusals.size();
            add_clashes(state_.merge_refusals, state_.merge_clashed);
            if (maybe_listed) state_.merge_clashes_here += state_.merge_refusals.size() - before;
            record_new_rows(state_, spec_, blocks_);
            return;
        }
        const std::size_t before = state_.refusals.size();
        add_clashes(state_.refusals, state_.clashed);
        if (maybe_listed) state_.clashes_here += state_.refusals.size() - before;
        carry_record();
    }

    // A clash for every new field that an old row the file keeps holds something of.
    void add_clashes(std::vector<std::string>& into, std::set<std::string>& clashed) const {
        for (const FieldHolders& holders : keys_.fields()) {
            const Row& field
            = *holders.field;
            const std::size_t n = holders.row;
            if (holders.key.found) {
                if (holders.key.number && field.number && *holders.key.number != *field.number)
                    into.push_back(refusal(kConstantHeld, state_, n, {
                        spec_.name, field
                        .key, *holders.key.number, *field
                        .number
                    }));
                else
                    into.push_back(refusal(kKeyHeld, state_, n, {
                        spec_.name, key_text(spec_, field.key), holders.key.shown, state_.items[n]
                    }));
                if (!spec_.id_in_value) clashed.insert(spec_.id_what);
            } else if (field.number && holders.number.found) {
                into.push_back(refusal(kIdHeld, state_, n, {
                    spec_.name, *field
                    .number, holders.number.key, field
                    .key
                }));
                if (spec_.id_in_value) clashed.insert(spec_.id_what);
            }
            if (holders.name.found)
                into.push_back(refusal(kNameHeld, state_, n, {
                    spec_.name, field
                    .name, holders.name.shown, state_.items[n]
                }));
        }
    }

    // Entries of rows the file still holds stay (every use checks their hash); those of rows
    // that went or gave way, and of keys the file no longer holds, go.
    void carry_record() {
        std::sort(consumed_.begin(), consumed_.end());
        std::sort(held_.begin(), held_.end());
        held_.erase(std::unique(held_.begin(), held_.end()), held_.end());
        std::vector<const RecordedRow*> carried;
        for (const FileRecord::Entries* entries : held_)
            for (const RecordedRow* entry : *entries)
                if (!std::binary_search(consumed_.begin(), consumed_.end(), entry)) carried.push_back(entry);
        // In the record's order: the file's part of the record is not read again.
        std::sort(carried.begin(), carried.end());
        for (const RecordedRow* entry : carried) state_.record.add(*entry);
        record_new_rows(state_, spec_, blocks_, unrecorded_);
    }

   private:
    // A field "NAME = { ... }" of a file of bare rows that is no row of this file but holds fields
    // keyed as its rows (a table wrapped around them): which of its rows stand there already
    // cannot be told.
    bool wraps_rows(const Row& row, std::string_view window, std::uint64_t base) {
        auto ours = [&](const std::string& key) { return new_keys_.count(key) || record_.find(key); };
        if (spec_.mode != MergeMode::AppendRows || !row.table_value || ours(row.key)) return false;
        const std::optional<std::vector<LuaField>> inside = lua_fields(bytes_of(row, window), row.key);
        if (!inside || std::none_of(inside->begin(), inside->end(),
                                    [&](const LuaField& field) { return ours(lua_key_text(field.key)); }))
            return false;
        if (!wrapped_) wrapped_ = base + row.begin;
        return true;
    }

    // The record's row for `row`, when the file still holds it as written. Only a key the record
    // gives to this list or to one of its items is worth its hash: no other entry decides anything.
    const RecordedRow* owner_of(const FileRecord::Entries* found, std::string_view bytes) const {
        if (!found) return nullptr;
        const bool matters = std::any_of(found->begin(), found->end(), [&](const RecordedRow* e) {
            return is_own(run_, *e) || state_.item_row.count(std::string_view(e->item));
        });
        if (!matters) return nullptr;
        const std::uint64_t hash = row_hash(bytes);
        for (const RecordedRow* entry : *found)
            if (entry->hash == hash) return entry;
        return nullptr;
    }

    // The block and list row whose field of the old row's key reads as the old row does: in the
    // row's own block, or where the file has no tables of its own, in any.
    std::optional<std::pair<std::size_t, std::size_t>> as_written(const Row& row, std::string_view bytes) {
        if (!written_made_) {
            written_made_ = true;
            for (std::size_t b = 0; b < blocks_.size(); ++b)
                for (std::size_t n = 0; n < blocks_[b].size(); ++n)
                    for (std::size_t f = 0; f < blocks_[b][n].fields.size(); ++f)
                        if (const NewRow& fresh = blocks_[b][n]; is_row_key(fresh.fields[f].key))
                            written_[fresh.fields[f].key].push_back({b, n, fresh.meanings[f]});
        }
        const auto found = written_.find(row.key);
        if (found == written_.end()) return std::nullopt;
        const std::uint64_t meaning = row_meaning(bytes, row.yaml ? RowShape::YamlList : shape_of());
        const bool any_block = !has_table(spec_);
        for (const Written& written : found->second)
            if (written.meaning == meaning && (any_block || written.block == row.block))
                return std::make_pair(written.block, written.row);
        return std::nullopt;
    }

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
        std::size_t block, row;
        std::uint64_t meaning;
    };

    RunState& state_;
    const OutputRun& run_;
    const OutputFileSpec& spec_;
    const FileRecord& record_;
    Blocks& blocks_;
    NewKeys keys_;
    bool client_table_ = false;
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
    std::set<std::string, std::less<>> new_keys_;
    std::optional<std::uint64_t> wrapped_;
};

// The one shape and table the file's rows are read by; nullopt when its blocks read them
// differently (the file is then read whole).
std::optional<const RowBlock*> reading_block(const OutputFileSpec& spec) {
    const RowBlock* found = nullptr;
    for (const RowBlock& block : spec.blocks) {
        if (block.shape == RowShape::None) continue;
        if (found && (found->shape != block.shape || found->table != block.table)) return std::nullopt;
        found = &block;
    }
    return found;
}

// The rows of one file's text, each found once (blocks that read the same bare rows share them)
// with the block whose table holds it. nullopt, `not_row` set, when it holds what is no row.
std::optional<std::vector<Row>> old_rows(const OutputFileSpec& spec, std::string_view text, NotRow& not_row) {
    std::map<std::size_t, Row> found;
    for (std::size_t b = 0; b < spec.blocks.size(); ++b) {
        const RowBlock& block = spec.blocks[b];
        if (block.shape == RowShape::None) continue;
        // The client's tables hold their rows inside them: a table that is not there holds none.
        if (spec.mode == MergeMode::ClientTables && !find_lua_table(text, block.table)) continue;
        std::optional<std::vector<Row>> rows = rows_of(text, block.shape, block.table, &not_row);
        if (!rows) return std::nullopt;
        for (Row& row : *rows) {
            row.block = b;
            found.emplace(row.begin, std::move(row));
        }
    }
    std::vector<Row> rows;
    for (auto& [begin, row] : found) rows.push_back(std::move(row));
    return rows;
}

// The kept text: `text` with the edits made.
std::string edited_text(const std::string& text, std::vector<KeyedEdit>& edits, const Blocks& blocks) {
    std::sort(edits.begin(), edits.end(),
              [](const KeyedEdit& a, const KeyedEdit& b) { return a.begin < b.begin; });
    std::string kept;
    (void)for_each_kept(
        edits, text.size(),
        [&](std::uint64_t begin, std::uint64_t end) {
            kept.append(text, begin, end - begin);
            return Result<void>{};
        },
        [&](const KeyedEdit& edit) { kept += blocks[edit.block][edit.row].bytes(); });
    return kept;
}

// The whole new text of a file read whole (the client's own tables, the table modes).
Result<KeyedFile> whole_file(RunState& state, const fs::path& folder, const OutputFileSpec& spec,
                             const FileRecord& record, const ExistingText& existing, Blocks blocks,
                             TextEncoding encoding) {
    const OutputRun& run = state.run;
    const fs::path file = folder / fs::path(spec.name);
    const std::string empty;
    const std::string& text = existing ? *existing : empty;
    const bool merged = run.append && existing;
    const bool tables = spec.mode == MergeMode::ClientTables;
    FilePlanner planner(state, spec, record, blocks);
    NotRow not_row;
    const std::optional<std::vector<Row>> old = existing ? old_rows(spec, text, not_row) : std::vector<Row>{};
    bool client_table = false;
    for (const RowBlock& block : spec.blocks)
        client_table = client_table || (!block.table.empty() && find_lua_table(text, block.table));
    planner.read_as(encoding, client_table);
    KeyedFile out;
    if (!old) {
        // A merge would add rows that may already stand in what it cannot read; a rewrite drops it.
        if (merged) {
            state.refusals.push_back(not_a_row(spec.name, not_row, false, run.max_row));
            return out;
        }
        planner.count_other();
    }
    for (const Row& row : old ? *old : std::vector<Row>{})
        merged ? planner.merged_row(row, text, 0) : planner.counted_row(row, text, 0);
    if (std::optional<std::uint64_t> wrapped = planner.wrapped(); wrapped && merged) {
        state.refusals.push_back(not_a_row(spec.name, not_row_at(text, *wrapped), false, run.max_row));
        return out;
    }
    planner.finish(merged);
    if (!merged) {
        out.text = tables ? spec.opening + fresh_text(spec, blocks, {})
                          : merge_by_mode(spec, ExistingText{}, fresh_text(spec, blocks, {}));
        return out;
    }
    Placed& placed = planner.placed();
    std::string kept = edited_text(text, planner.edits(), blocks);
    if (tables && !is_blank(kept) &&
        std::none_of(spec.blocks.begin(), spec.blocks.end(),
                     [&](const RowBlock& block) { return find_lua_table(kept, block.table); })) {
        // Its rows stand in none of the tables: what it holds is not rows of this file.
        if (std::optional<std::size_t> code = first_token(kept)) {
            state.refusals.push_back(not_a_row(spec.name, not_row_at(kept, *code), false, run.max_row));
            return out;
        }
        out.text = kept + fresh_text(spec, blocks, placed);
        return out;
    }
    OutputFileSpec rest = spec;
    for (std::size_t b = 0; b < rest.blocks.size(); ++b)
        rest.blocks[b].row = [&rows = blocks[b], &placed, b](std::size_t n, std::string& into) {
            if (!is_placed(placed, b, n)) into += rows[n].utf8;
        };
    if (!is_blank(kept) && has_table(rest)) {
        Result<std::optional<std::string>> merged_text = merge_client_text(rest, file, kept, run.rows);
        if (!merged_text) return merged_text.take_error();
        if (*merged_text) {
            out.text = std::move(**merged_text);
            return out;
        }
    }
    if (tables) {
        out.text = spec.opening + fresh_text(spec, blocks, placed);
        return out;
    }
    const ExistingText kept_text = is_blank(kept) ? ExistingText{} : ExistingText{std::move(kept)};
    out.text = merge_by_mode(spec, kept_text, fresh_text(spec, blocks, placed));
    return out;
}

// The rows' bytes as the file takes them, and the plan no longer needs what it read them by.
std::vector<std::vector<std::string>> row_bytes(Blocks& blocks) {
    std::vector<std::vector<std::string>> out;
    for (std::vector<NewRow>& rows : blocks) {
        std::vector<std::string>& bytes = out.emplace_back();
        bytes.reserve(rows.size());
        for (NewRow& row : rows) bytes.push_back(std::move(row.bytes()));
    }
    return out;
}

// One keyed file: how it is written, its rows in the record, its clashes and moves.
Result<KeyedFile> plan_file(RunState& state, const fs::path& folder, const OutputFileSpec& spec,
                            const RecordIndex& index) {
    const OutputRun& run = state.run;
    const fs::path file = folder / fs::path(spec.name);
    static const FileRecord kNone;
    const auto file_record = index.find(spec.name);
    const FileRecord& own_record = file_record == index.end() ? kNone : file_record->second;
    const bool read = run.append || !run.rewrite;

    Result<Blocks> blocks = render_blocks(state, spec, TextEncoding::Utf8, file);
    if (!blocks) return blocks.take_error();
    for (const std::vector<NewRow>& rows : *blocks) check_new_rows(state, spec, rows);
    if (Result<void> checked = check_other_databases(state, folder, spec, *blocks); !checked)
        return checked.take_error();
    report_written(state, spec, *blocks);

    // The generators' own files of rows are read in windows; the client's own tables (maybe
    // CP949) and the table modes whole, as they are small.
    const std::optional<const RowBlock*> reader = reading_block(spec);
    if (spec.mode == MergeMode::AppendRows && reader) {
        Result<files::OpenedFile> opened =
            read ? open_merge_input(file, std::nullopt) : Result<files::OpenedFile>(files::OpenedFile{});
        // Without append a file that cannot be read is not counted: the write that replaces it
        // says what is wrong.
        if (!opened && !run.append) opened = files::OpenedFile{};
        if (!opened) return opened.take_error();
        std::vector<std::string> tables;
        for (const RowBlock& block : spec.blocks)
            if (!block.table.empty()) tables.push_back(block.table);
        FilePlanner planner(state, spec, own_record, *blocks);
        FileScan scan;
        bool rows_read = true;  // else the file counts as new (without append: the write replaces it)
        if (opened->handle.is_open()) {
            Result<FileScan> scanned = scan_file_rows(
                opened->handle, file, (*reader)->shape,
                {.window = run.merge_window, .tables = tables, .strict = true, .max_row = run.max_row},
                [&](const Row& row, std::string_view window, std::uint64_t base) {
                    run.append ? planner.merged_row(row, window, base)
                               : planner.counted_row(row, window, base);
                });
            if (!scanned && run.append) return scanned.take_error();
            if (scanned) scan = *scanned;
            rows_read = scanned.ok();
        }
        if (scan.not_utf8 && tables.empty()) {
            if (run.append) return make_error(fill_text(kNotUtf8, {path_text(file)}));
            rows_read = false;
        }
        // What the reading cannot take for rows of this file (a line of code, a wrapper table, a
        // row too long for any): a merge would add rows that may already stand in it.
        const bool foreign = !scan.not_utf8 && (scan.too_long || (scan.not_rows && tables.empty()));
        const std::optional<std::uint64_t> wrapped =
            rows_read && scan.table.empty() ? planner.wrapped() : std::nullopt;
        if ((foreign || wrapped) && run.append && !scan.blank) {
            // The first of them is named.
            const bool first_wrapped = wrapped && !(foreign && scan.not_row.at < *wrapped);
            Result<NotRow> where =
                not_row_in_file(opened->handle, file, first_wrapped ? *wrapped : scan.not_row.at);
            if (!where) return where.take_error();
            state.refusals.push_back(
                not_a_row(spec.name, *where, !first_wrapped && scan.too_long, run.max_row));
            return KeyedFile{};
        }
        // A file that may hold a client's table (maybe in CP949, maybe inside code) is read whole
        // when its bytes are not plain UTF-8 fields.
        const bool client_table =
            !tables.empty() && !scan.too_long && (scan.not_utf8 || !scan.table.empty() || scan.not_rows);
        if (!rows_read || !client_table) {
            const bool merged = run.append && !scan.blank && rows_read;
            // Not a list of rows: it has none, and what it holds is kept whole.
            const bool no_rows = scan.not_rows || scan.too_long || !rows_read;
            if (no_rows) {
                FilePlanner none(state, spec, own_record, *blocks);
                // A rewrite drops what could not be read.
                if (foreign) none.count_other();
                none.finish(merged);
            } else {
                planner.finish(merged);
            }
            KeyedFile out;
            out.streamed = true;
            if (merged && !(no_rows ? scan.blank : planner.kept_blank(scan.gaps_blank))) {
                out.source = std::move(opened->handle);
                out.seen = opened->info;
                if (!no_rows) out.edits = std::move(planner.edits());
            }
            if (merged && !no_rows) out.placed = std::move(planner.placed().front());
            out.rows = row_bytes(*blocks);
            return out;
        }
        // A client's own table (or a file in its encoding): read whole below.
    }
    Result<ExistingText> existing =
        read ? read_existing_bytes(file, run.whole_read_bound) : Result<ExistingText>(ExistingText{});
    if (!existing && !run.append) existing = ExistingText{};
    if (!existing) return existing.take_error();
    if (*existing && !has_table(spec) && !is_valid_utf8(**existing)) {
        if (run.append) return make_error(fill_text(kNotUtf8, {path_text(file)}));
        existing = ExistingText{};
    }
    const TextEncoding encoding =
        *existing ? client_text_encoding(**existing).value_or(TextEncoding::Utf8) : TextEncoding::Utf8;
    if (encoding != TextEncoding::Utf8) {
        blocks = render_blocks(state, spec, encoding, file);
        if (!blocks) return blocks.take_error();
    }
    return whole_file(state, folder, spec, own_record, *existing, std::move(*blocks), encoding);
}

// "The first free item id start is 25003." for a kind of id that clashed: a start the run
// accepts, whose whole list stands clear of the held ids with as many free ids again on each
// side, so that this list and the one below it can each grow by as much before they meet.
std::string first_free(const RunState& state, const std::string& what) {
    auto wanted = state.wanted.find(what);
    if (wanted == state.wanted.end() || wanted->second.empty()) return {};
    const std::uint64_t low = *wanted->second.begin();
    const std::uint64_t span = std::max<std::uint64_t>(*wanted->second.rbegin() - low + 1, state.run.rows);
    // Item ids as the generators check them; other ids are 32-bit.
    const std::uint64_t least = what == "item id" ? 1 : 0;
    const std::uint64_t most = what == "item id" ? kMaxItemId : 0xFFFFFFFFull;
    static const std::vector<std::uint64_t> kNone;
    auto held_of = state.held.find(what);
    const std::vector<std::uint64_t>& held = held_of == state.held.end() ? kNone : held_of->second;
    // The first start from `from` whose room [start - span, start + 2 span) holds no held id.
    auto clear_from = [&](std::uint64_t start) -> std::optional<std::uint64_t> {
        while (start + span - 1 <= most) {
            const std::uint64_t room = start - std::min(start - least, span);
            auto in_room = std::lower_bound(held.begin(), held.end(), room);
            if (in_room == held.end() || *in_room >= start + 2 * span) return start;
            start = std::max(start + 1, *in_room + span + 1);
        }
        return std::nullopt;
    };
    // Else the last such start below the list's own, in the ids the run takes.
    auto clear_below = [&](std::uint64_t start) -> std::optional<std::uint64_t> {
        while (start >= least) {
            const std::uint64_t room = start - std::min(start - least, span);
            auto in_room = std::lower_bound(held.begin(), held.end(), room);
            if (in_room == held.end() || *in_room >= start + 2 * span) return start;
            if (*in_room < least + 2 * span) return std::nullopt;
            start = std::min(start - 1, *in_room - 2 * span);
        }
        return std::nullopt;
    };
    std::optional<std::uint64_t> start = clear_from(std::max(low, least));
    if (!start && span <= most - least + 1)
        start = clear_below(std::min(std::max(low, least), most - span + 1));
    if (!start) return {};
    return fill_text(kFirstFree, {what, std::to_string(*start)});
}

// Why no row of the folder counted as this list's, and what the user can do.
std::string record_note(const fs::path& folder, const FolderRecord& read) {
    const std::string record = path_text(folder / std::string(kRecordName));
    if (read.state == FolderRecord::Missing) return fill_text(kRecordMissing, {record});
    return fill_text(kRecordUnreadable, {record, read.why});
}

// Names the run's moves, each with the id it moves from: a move answered for one holder is not
// one for another.
std::string moves_token(const RunState& state) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    auto add = [&](std::string_view text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xFF) * 1099511628211ull;
    };
    for (const auto& [key, files] : state.moves) {
        const auto& [item, what, was, now] = key;
        for (std::string_view part :
             {std::string_view(item), std::string_view(what), std::string_view(was), std::string_view(now)})
            add(part);
        for (const std::string& file : files) add(file);
    }
    std::string text(16, '0');
    for (std::size_t i = 16; i-- > 0; hash >>= 4) text[i] = "0123456789abcdef"[hash & 15];
    return text;
}

// "1,000 items move to new ids: each id one higher" when every id moves by the same step.
std::string moves_summary(const std::vector<QuestionMove>& moves) {
    std::set<std::string_view> items;
    std::optional<long long> step;
    bool same_step = true;
    for (const QuestionMove& move : moves) {
        items.insert(move.item);
        const std::optional<std::uint64_t> from = id_number(move.from), to = id_number(move.to);
        if (!from || !to) {
            same_step = false;
            continue;
        }
        const long long by = static_cast<long long>(*to) - static_cast<long long>(*from);
        if (step && *step != by) same_step = false;
        step = by;
    }
    std::string text =
        fill_text(kMovesSummary, {with_separators(items.size()), items.size() == 1 ? "item" : "items",
                                  items.size() == 1 ? "moves" : "move"});
    if (!same_step || !step) return text;
    const unsigned long long size = static_cast<unsigned long long>(*step < 0 ? -*step : *step);
    const std::string amount = size == 1 ? "one" : with_separators(size);
    return text + fill_text(kMovesStep, {amount, *step < 0 ? "lower" : "higher"});
}

// The moves in the list's order, one line each, after a line on what happens.
std::string moves_question(const RunState& state, QuestionParts& parts) {
    for (const auto& [key, files] : state.moves) {
        const auto& [item, what, was, now] = key;
        auto row = state.item_row.find(std::string_view(item));
        parts.moves.push_back(
            {row == state.item_row.end() ? 0 : row->second + 1, item, what, was, now, files});
    }
    std::stable_sort(parts.moves.begin(), parts.moves.end(),
                     [](const QuestionMove& a, const QuestionMove& b) { return a.row < b.row; });
    parts.summary = moves_summary(parts.moves);
    parts.prompt = std::string(kMoveAsk);
    std::string text = parts.summary + ".\n";
    for (const QuestionMove& move : parts.moves)
        text += fill_text(kMove, {move.item, move.what, move.from, move.to, name_list(move.files)}) + "\n";
    return text + parts.prompt;
}

}  // namespace

Result<KeyedPlan> plan_keyed_run(const fs::path& folder, const OutputRun& run) {
    std::vector<std::string> refusals = run.row_refusal_lines;
    RunState state{run, {}, refusals};
    // Without items, a row is its item by the key of its first keyed file.
    const auto first_keyed = std::find_if(run.files.begin(), run.files.end(),
                                          [](const OutputFileSpec& spec) { return is_keyed(spec); });
    for (std::size_t n = 0; n < run.rows; ++n) {
        std::string item;
        if (run.item_of) {
            item = run.item_of(n);
        } else if (first_keyed != run.files.end() && !state.refused(n)) {
            std::string text;
            first_keyed->blocks.front().row(n, text);
            std::optional<std::vector<Row>> fields = rows_of(text, first_keyed->blocks.front().shape, "");
            if (fields && !fields->empty()) item = fields->front().key;
        }
        state.items.push_back(std::move(item));
    }
    for (std::size_t n = 0; n < run.rows; ++n) state.item_row.emplace(state.items[n], n);
    // Read only from the folder itself, as the commit's journal is: a link would lead elsewhere.
    const fs::path record_file = folder / std::string(kRecordName);
    if (std::error_code error; fs::symlink_status(record_file, error).type() == fs::file_type::symlink)
        return make_error(fill_text(kRecordIsLink, {path_text(record_file)}));
    const FolderRecord read = read_folder_record(folder);
    const RowRecord& record = read.rows;
    const RecordIndex index = index_record(record);
    std::size_t keyed_files = 0;
    for (const OutputFileSpec& spec : run.files) keyed_files += is_keyed(spec) ? spec.blocks.size() : 0;
    // The new rows' lines are about as long as the record's own.
    const std::size_t line = record.empty() ? 64 : record.text_size() / record.size() + 1;
    state.record.reserve(record.text_size() + run.rows * keyed_files * line);
    // A file read whole that is too large is refused before any file is merged.
    if (run.append)
        for (const OutputFileSpec& spec : run.files) {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(folder / fs::path(spec.name), error);
            if (is_keyed(spec) && !(spec.mode == MergeMode::AppendRows && reading_block(spec)) && !error &&
                size > run.whole_read_bound)
                return make_error(file_too_large_text(folder / fs::path(spec.name), size));
        }
    KeyedPlan plan;
    plan.files.resize(run.files.size());
    for (const RecordedRow& row : record)
        if (std::none_of(run.files.begin(), run.files.end(), [&](const OutputFileSpec& spec) {
                return spec.name == std::string_view(row.file) && is_keyed(spec);
            }))
            state.record.add(row);
    for (std::size_t i = 0; i < run.files.size(); ++i) {
        const OutputFileSpec& spec = run.files[i];
        // The files written anew by every run (the weapon table) are keyed for the report only.
        if (run.report && !is_keyed(spec) &&
            std::any_of(spec.blocks.begin(), spec.blocks.end(),
                        [](const RowBlock& block) { return block.shape != RowShape::None; })) {
            Result<Blocks> blocks = render_blocks(state, spec, TextEncoding::Utf8, spec.name);
            if (!blocks) return blocks.take_error();
            report_written(state, spec, *blocks);
        }
        if (!is_keyed(spec)) continue;
        Result<KeyedFile> planned = plan_file(state, folder, spec, index);
        if (!planned) return planned.take_error();
        plan.files[i] = std::move(*planned);
    }
    for (auto* ids : {&state.held, &state.wanted})
        for (auto& [what, held] : *ids) {
            std::sort(held.begin(), held.end());
            held.erase(std::unique(held.begin(), held.end()), held.end());
        }
    // One refusal names every fault: also the clashes Add to them would meet next.
    if (!refusals.empty()) {
        refusals.insert(refusals.end(), state.merge_refusals.begin(), state.merge_refusals.end());
        state.clashes_here += state.merge_clashes_here;
        state.clashed.insert(state.merge_clashed.begin(), state.merge_clashed.end());
    }
    if (run.row_refusal && refusals.size() == run.row_refusal_lines.size()) return *run.row_refusal;
    if (!refusals.empty()) {
        std::vector<std::string> after;
        for (const std::string& what : state.clashed)
            if (std::string free = first_free(state, what); !free.empty()) after.push_back(free);
        if (state.clashes_here > 0 && read.state != FolderRecord::Read)
            after.push_back(record_note(folder, read));
        return refusals_error(refusals, after);
    }
    if (!run.append && !run.rewrite && run.report)
        if (std::optional<std::string> question = rewrite_question(state.counts)) {
            run.report->question = std::move(question);
            run.report->question_parts = rewrite_parts(state.counts);
            run.report->question_kind = QuestionKind::Rewrite;
            return plan;
        }
    if (!state.moves.empty() && run.report) {
        const std::string asked = moves_token(state);
        if (!run.moves || (!run.moves_asked.empty() && run.moves_asked != asked)) {
            run.report->question = moves_question(state, run.report->question_parts);
            run.report->question_kind = QuestionKind::Moves;
            run.report->moves_asked = asked;
            return plan;
        }
    }
    plan.record = std::move(state.record).text();
    if (read.state == FolderRecord::Unreadable) plan.unreadable_record = true;
    return plan;
}

Error refusals_error(const std::vector<std::string>& refusals, const std::vector<std::string>& after) {
    std::string text = first_lines(refusals);
    for (const std::string& line : after) text += "\n" + line;
    return make_error(text + "\n" + std::string(kNothingWritten));
}

QuestionParts rewrite_parts(const std::vector<std::pair<std::string, std::size_t>>& counts) {
    QuestionParts parts;
    for (const auto& file_count : counts)
        if (file_count.second > 0) parts.other_rows.push_back(file_count);
    const std::size_t files = parts.other_rows.size();
    parts.summary = fill_text(kOtherRowsSummary, {with_separators(files), files == 1 ? "file" : "files",
                                                  files == 1 ? "holds" : "hold"});
    parts.prompt = std::string(kRewriteAsk);
    return parts;
}

std::optional<std::string> rewrite_question(const std::vector<std::pair<std::string, std::size_t>>& counts) {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> groups;
    for (const auto& file_count : counts) {
        const std::size_t count = file_count.second;
        if (count == 0) continue;
        auto group =
            std::find_if(groups.begin(), groups.end(), [count](const auto& g) { return g.first == count; });
        if (group == groups.end())
            groups.push_back({count, {file_count.first}});
        else
            group->second.push_back(file_count.first);
    }
    if (groups.empty()) return std::nullopt;
    std::string text;
    for (const auto& [count, files] : groups) {
        const bool many_files = files.size() > 1;
        text +=
            fill_text(kOtherRows, {name_list(files), many_files ? "hold" : "holds", with_separators(count),
                                   count == 1 ? "row" : "rows", count == 1 ? "is" : "are"}) +
            " ";
    }
    return text + std::string(kRewriteAsk);
}

}  // namespace tovik::generate
