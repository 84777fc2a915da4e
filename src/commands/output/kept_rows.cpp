#include "commands/output/kept_rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "commands/generate/server_values.hpp"
#include "commands/generate/text_rules.hpp"
#include "commands/output/output.hpp"
#include "commands/output/row_record.hpp"
#include "commands/output/table_rows.hpp"
#include "lib/file_io.hpp"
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
constexpr std::string_view kMoveAsk =
    "Generate gives these rows, written before for the same items, this list's "
    "ids. Move them?";

// One row of a file or of a new row's text.
struct Row {
    std::size_t begin = 0, end = 0;
    std::string key;                    // as the reader compares it
    std::optional<std::string> number;  // the value of "NAME = v" when it is a number, as compared
    std::string name;                   // a YAML item's AegisName, as written
    bool yaml = false;                  // a YAML item, named by its Id and AegisName
};

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::size_t indent_of(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
    return n;
}

std::string_view unquoted(std::string_view value) {
    value = trim_white_space(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    if (std::size_t comment = value.find(" #"); comment != std::string_view::npos)
        value = trim_white_space(value.substr(0, comment));
    return value;
}

std::string shown_text(std::string_view text) {
    std::string_view line = trim_white_space(text);
    line = line.substr(0, line.find('\n'));
    line = trim_white_space(line);
    if (line.size() > 60) return std::string(line.substr(0, 57)) + "...";
    return std::string(line);
}

// How a refusal names a row of `text`: made only for a refusal.
std::string shown_of(const Row& row, std::string_view text) {
    if (row.yaml) return row.name.empty() ? "Id " + row.key : "Id " + row.key + " " + row.name;
    return shown_text(text.substr(row.begin, row.end - row.begin));
}

// "Id: 5" of a YAML mapping line (or of a flow mapping's piece) applied to the row.
// An item without an Id (item_packages.yml's "- Item: Box") is keyed by its first key's value.
void yaml_field(Row& row, std::string_view pair, bool& has_id) {
    std::size_t colon = pair.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view key = unquoted(pair.substr(0, colon));
    std::string_view value = unquoted(pair.substr(colon + 1));
    if (key == "Id" && !value.empty()) {
        row.key = lua_key_text(value);
        has_id = true;
    } else if (row.key.empty() && !has_id && !value.empty()) {
        row.key = std::string(value);
    }
    if (key == "AegisName") row.name = std::string(value);
}

// The items of a YAML list in any of the forms rAthena reads: block items with Id anywhere among
// their keys, or flow mappings ("- {Id: 1, AegisName: A}").
std::vector<Row> yaml_rows(std::string_view text) {
    std::vector<Row> rows;
    std::optional<std::size_t> item_indent;
    std::size_t content_indent = 0;
    bool open = false, has_id = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(at, end - at);
        const std::size_t indent = indent_of(line);
        std::string_view rest = trim_white_space(line);
        const bool starts_item = rest.substr(0, 2) == "- " || rest == "-";
        if (starts_item && (!item_indent || indent == *item_indent)) {
            item_indent = indent;
            rows.push_back({.begin = at, .end = end});
            open = true;
            has_id = false;
            std::string_view body = trim_white_space(rest.substr(1));
            content_indent = indent + 2;
            if (!body.empty() && body.front() == '{') {
                body.remove_prefix(1);
                if (std::size_t close = body.rfind('}'); close != std::string_view::npos)
                    body = body.substr(0, close);
                for (std::size_t piece = 0; piece <= body.size();) {
                    std::size_t comma = body.find(',', piece);
                    if (comma == std::string_view::npos) comma = body.size();
                    yaml_field(rows.back(), body.substr(piece, comma - piece), has_id);
                    piece = comma + 1;
                }
            } else if (!body.empty()) {
                content_indent = static_cast<std::size_t>(body.data() - line.data());
                yaml_field(rows.back(), body, has_id);
            }
        } else if (open && (is_blank(line) || indent > *item_indent)) {
            rows.back().end = end;
            if (indent == content_indent && !is_blank(line)) yaml_field(rows.back(), rest, has_id);
        } else {
            open = false;
        }
        at = end;
    }
    for (Row& row : rows) row.yaml = true;
    return rows;
}

std::vector<Row> line_rows(std::string_view text) {
    std::vector<Row> rows;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = trim_white_space(text.substr(at, end - at));
        if (!line.empty() && line.substr(0, 2) != "//" && line.front() != '#') {
            std::size_t word = line.find_first_of(" \t");
            rows.push_back({.begin = at, .end = end, .key = lua_key_text(line.substr(0, word))});
        }
        at = end;
    }
    return rows;
}

// The value of "[k] = v" when it is a number.
std::optional<std::string> bracket_value(std::string_view field) {
    field
    = trim_white_space(field);
    while (!field.empty() && (field.back() == ',' || field.back() == ';')) field
    .remove_suffix(1);
    std::size_t close = field
    .find(']');
    if (field.empty() || field.front() != '[' || close == std::string_view::npos) return std::nullopt;
    std::string_view rest = trim_white_space(field.substr(close + 1));
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    std::string value = lua_key_text(rest.substr(1));
    if (value.empty() || value.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
    return value;
}

std::optional<std::vector<Row>> lua_rows(std::string_view text, std::string_view table) {
    std::optional<std::vector<LuaField>> fields =
        !table.empty() && find_lua_table(text, table) ? lua_fields(text, table) : lua_fields(text, "");
    if (!fields) return std::nullopt;
    std::vector<Row> rows;
    for (LuaField& field : *fields) {
        std::string_view whole = text.substr(field.begin, field.end - field.begin);
        Row row {
            .begin = field
            .begin, .end = field
            .end, .key = lua_key_text(field.key)
        };
        if (field.number)
            row.number = lua_key_text(*field.number);
        else
            row.number = bracket_value(whole);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::vector<Row>> rows_of(std::string_view text, RowShape shape, std::string_view table) {
    switch (shape) {
        case RowShape::None:
            return std::nullopt;
        case RowShape::LuaFields:
            return lua_rows(text, table);
        case RowShape::YamlList:
            return yaml_rows(text);
        case RowShape::Lines:
            return line_rows(text);
    }
    return std::nullopt;
}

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

std::string with_separators(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string name_list(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::optional<std::uint64_t> id_number(const std::optional<std::string>& text) {
    if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos ||
        text->size() > 18)
        return std::nullopt;
    return std::stoull(*text);
}

// One rendered row of the run in one file.
struct NewRow {
    std::string utf8;     // as the row writer wrote it
    std::string encoded;  // in the file's encoding when it is not UTF-8
    std::vector<Row> fields;
    std::vector<std::uint64_t> hashes;  // of each field as the file will hold it
};

// What the whole run gathers over its files.
struct RunState {
    const OutputRun& run;
    std::vector<std::string> items;
    std::vector<std::string>& refusals;
    std::map<std::string, std::set<std::uint64_t>> held;    // ids per kind of id
    std::map<std::string, std::set<std::uint64_t>> wanted;  // this run's ids per kind
    std::set<std::string> clashed;                          // kinds with an id clash
    // item, what, old id, new id: the files it moves in
    std::map<std::tuple<std::string, std::string, std::string, std::string>, std::vector<std::string>> moves;
    std::vector<std::pair<std::string, std::size_t>> counts;
    RowRecordWriter record;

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

// The file's text for a keyed merge: nullopt when it is new. Client tables may be CP949, the
// generators' own files are UTF-8.
Result<ExistingText> keyed_input(const OutputFileSpec& spec, const fs::path& file) {
    Result<ExistingText> existing = read_existing_bytes(file);
    if (!existing || !*existing) return existing;
    if (!has_table(spec) && !is_valid_utf8(**existing))
        return make_error(fill_text(kNotUtf8, {path_text(file)}));
    return existing;
}

// Renders the rows of `block` once, keyed, in `encoding`.
Result<std::vector<NewRow>> render_rows(const RunState& state, const RowBlock& block, TextEncoding encoding,
                                        const fs::path& file) {
    std::vector<NewRow> out(state.run.rows);
    for (std::size_t n = 0; n < out.size(); ++n) {
        if (state.refused(n)) continue;  // its cells did not read
        NewRow& row = out[n];
        block.row(n, row.utf8);
        // A UTF-8 file takes the row as written: no copy of it.
        if (encoding != TextEncoding::Utf8) {
            Result<std::string> encoded = encode_rows(row.utf8, encoding, file);
            if (!encoded) return encoded.take_error();
            row.encoded = std::move(*encoded);
        }
        if (std::optional<std::vector<Row>> fields = rows_of(row.utf8, block.shape, ""))
            row.fields = std::move(*fields);
        for (const Row& field : row.fields) {
            std::string_view piece = std::string_view(row.utf8).substr(field.begin, field.end - field.begin);
            if (encoding == TextEncoding::Utf8) {
                row.hashes.push_back(row_hash(piece));
                continue;
            }
            Result<std::string> bytes = encode_rows(piece, encoding, file);
            row.hashes.push_back(row_hash(bytes ? *bytes : std::string(piece)));
        }
    }
    return out;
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
// one key, and the keys the other folders' item databases hold.
void check_new_rows(RunState& state, const OutputFileSpec& spec, const std::vector<NewRow>& rows) {
    std::map<std::string, std::size_t> keys, numbers, names;
    std::set<std::size_t> named;  // rows named already: one line a row and file
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const NewRow& row = rows[n];
        if (row.fields.empty() && !is_blank(row.utf8))
            state.refusals.push_back(refusal(kNoKey, state, n, {spec.name}));
        for (const Row& field : row.fields) {
            if (!is_row_key(field.key)) continue;
            auto twice = [&](std::map<std::string, std::size_t>& seen, const std::string& value) {
                auto [at, added] = seen.emplace(value, n);
                if (!added && at->second != n && named.insert(n).second)
                    state.refusals.push_back(
                        refusal(kListTwice, state, n, {spec.name, std::to_string(at->second + 1), value}));
            };
            twice(keys, field.key);
            if (spec.id_in_value && field.number) twice(numbers, *field.number);
            if (!field.name.empty()) twice(names, lower(field.name));
            if (std::optional<std::uint64_t> id = id_number(id_of(spec, field)))
                state.wanted[spec.id_what].insert(*id);
        }
    }
}

// Every row of another folder's item database holds its Id and AegisName.
Result<void> check_other_databases(RunState& state, const fs::path& folder, const OutputFileSpec& spec,
                                   const std::vector<NewRow>& rows) {
    if (!spec.item_database) return {};
    for (const std::string& other : state.run.other_item_databases) {
        const fs::path file = folder.parent_path() / fs::path(other);
        Result<ExistingText> text = read_existing_bytes(file);
        if (!text) return text.take_error();
        if (!*text) continue;
        std::map<std::string, const Row*> ids, names;
        const std::vector<Row> held = yaml_rows(**text);
        for (const Row& row : held) {
            if (is_row_key(row.key)) ids.emplace(row.key, &row);
            if (!row.name.empty()) names.emplace(lower(row.name), &row);
            if (std::optional<std::uint64_t> id = id_number(row.key)) state.held["item id"].insert(*id);
        }
        for (std::size_t n = 0; n < rows.size(); ++n)
            for (const Row& field : rows[n].fields) {
                if (auto at = ids.find(field.key); at != ids.end()) {
                    state.refusals.push_back(refusal(kKeyHeld, state, n, {
                        other, "the item id " + field
                        .key, shown_of(*at->second, **text), state.items[n]
                    }));
                    state.clashed.insert("item id");
                }
                if (auto at = names.find(lower(field.name)); !field.name.empty() && at != names.end())
                    state.refusals.push_back(refusal(kNameHeld, state, n, {
                        other, field
                        .name, shown_of(*at->second, **text), state.items[n]
                    }));
            }
    }
    return {};
}

// The rows of one file's text, each found once (blocks that read the same bare rows share them).
std::vector<Row> old_rows(const OutputFileSpec& spec, std::string_view text) {
    // One block reading rows: its rows as they are, in order.
    if (std::count_if(spec.blocks.begin(), spec.blocks.end(),
                      [](const RowBlock& block) { return block.shape != RowShape::None; }) == 1)
        for (const RowBlock& block : spec.blocks)
            if (block.shape != RowShape::None)
                return rows_of(text, block.shape, block.table).value_or(std::vector<Row>{});
    std::map<std::size_t, Row> found;
    for (const RowBlock& block : spec.blocks) {
        if (block.shape == RowShape::None) continue;
        if (std::optional<std::vector<Row>> rows = rows_of(text, block.shape, block.table))
            for (Row& row : *rows) found.emplace(row.begin, std::move(row));
    }
    std::vector<Row> rows;
    for (auto& [begin, row] : found) rows.push_back(std::move(row));
    return rows;
}

// The record's row for `row` of the file, when the file still holds it as written.
const RecordedRow* recorded(const RowRecord& record, std::string_view file, std::string_view text,
                            const Row& row) {
    return record.find(file, row.key, row_hash(text.substr(row.begin, row.end - row.begin)));
}

void record_new_rows(RunState& state, const OutputFileSpec& spec,
                     const std::vector<std::vector<NewRow>>& blocks) {
    for (const std::vector<NewRow>& rows : blocks)
        for (std::size_t n = 0; n < rows.size(); ++n)
            for (std::size_t f = 0; f < rows[n].fields.size(); ++f)
                if (is_row_key(rows[n].fields[f].key))
                    state.record.add({state.run.list, spec.name, state.items[n], rows[n].fields[f].key,
                                      rows[n].hashes[f]});
}

// The bytes of the rows that took no old row's place (all of them when `placed` is empty).
std::size_t fresh_size(const OutputFileSpec& spec, const std::vector<std::vector<NewRow>>& blocks,
                       const std::vector<bool>& placed) {
    std::size_t size = 0;
    for (std::size_t b = 0; b < spec.blocks.size(); ++b) {
        size += spec.blocks[b].lead.size();
        for (std::size_t n = 0; n < blocks[b].size(); ++n)
            if (placed.empty() || !placed[n]) size += blocks[b][n].utf8.size();
    }
    return size;
}

// Appends those rows to `all`.
void append_fresh_rows(std::string& all, const OutputFileSpec& spec,
                       const std::vector<std::vector<NewRow>>& blocks, const std::vector<bool>& placed) {
    all.reserve(all.size() + fresh_size(spec, blocks, placed));
    for (std::size_t b = 0; b < spec.blocks.size(); ++b) {
        all += spec.blocks[b].lead;
        for (std::size_t n = 0; n < blocks[b].size(); ++n)
            if (placed.empty() || !placed[n]) all += blocks[b][n].utf8;
    }
}

std::string fresh_text(const OutputFileSpec& spec, const std::vector<std::vector<NewRow>>& blocks,
                       const std::vector<bool>& placed) {
    std::string all;
    append_fresh_rows(all, spec, blocks, placed);
    return all;
}

// The keys of the rows the run writes into the file, each once, for the run's answer.
void report_written(const RunState& state, const OutputFileSpec& spec,
                    const std::vector<std::vector<NewRow>>& blocks) {
    if (!state.run.report) return;
    std::vector<std::string>& keys = state.run.report->written[spec.name];
    std::set<std::string> seen;
    for (const std::vector<NewRow>& rows : blocks)
        for (const NewRow& row : rows)
            for (const Row& field : row.fields)
                if (is_row_key(field.key) && seen.insert(field.key).second) keys.push_back(field.key);
}

// A row the record gives to the run's list. A run without a list (the runner's default) owns
// nothing: it drops no row that is not of its items.
bool is_own(const OutputRun& run, const RecordedRow& row) {
    return !run.list.empty() && row.list == run.list;
}

// A row written before for the same item that takes another id: a move the user is asked about.
void note_move(RunState& state, const OutputFileSpec& spec, const Row& row, const NewRow& fresh,
               std::size_t n) {
    const std::string word = spec.id_what.substr(0, spec.id_what.find(' '));
    const std::optional<std::string> was = id_of(spec, row);
    const std::optional<std::string> now =
        fresh.fields.empty() ? std::nullopt : id_of(spec, fresh.fields.front());
    if (!was || !now || *was == *now) return;
    std::vector<std::string>& files = state.moves[std::make_tuple(state.items[n], word, *was, *now)];
    if (std::find(files.begin(), files.end(), spec.name) == files.end()) files.push_back(spec.name);
}

// One keyed file: its new text, its rows in the record, its clashes and moves.
Result<std::optional<std::string>> plan_file(RunState& state, const fs::path& folder,
                                             const OutputFileSpec& spec, const RowRecord& record) {
    const OutputRun& run = state.run;
    const fs::path file = folder / fs::path(spec.name);
    const bool read = run.append || !run.rewrite;
    Result<ExistingText> existing = read ? keyed_input(spec, file) : Result<ExistingText>(ExistingText{});
    // Without append a file that cannot be read is not counted: the write that replaces it says
    // what is wrong.
    if (!existing && !run.append) existing = ExistingText{};
    if (!existing) return existing.take_error();
    const std::string empty;
    const std::string& text = *existing ? **existing : empty;
    const TextEncoding encoding = client_text_encoding(text).value_or(TextEncoding::Utf8);

    std::vector<std::vector<NewRow>> blocks;
    for (const RowBlock& block : spec.blocks) {
        Result<std::vector<NewRow>> rows = render_rows(state, block, encoding, file);
        if (!rows) return rows.take_error();
        check_new_rows(state, spec, *rows);
        if (Result<void> checked = check_other_databases(state, folder, spec, *rows); !checked)
            return checked.take_error();
        blocks.push_back(std::move(*rows));
    }
    report_written(state, spec, blocks);
    const std::vector<Row> old = *existing ? old_rows(spec, text) : std::vector<Row>{};
    std::vector<const RecordedRow*> owner;
    for (const Row& row : old) owner.push_back(recorded(record, spec.name, text, row));

    if (!run.append || !*existing) {
        std::size_t others = 0;
        // The list's own rows and those of its items are rewritten, not dropped.
        std::map<std::string, std::size_t, std::less<>> items;
        for (std::size_t n = 0; n < run.rows; ++n) items.emplace(state.items[n], n);
        for (std::size_t i = 0; i < old.size(); ++i)
            if (auto same = owner[i] ? items.find(owner[i]->item) : items.end();
                same != items.end() && !blocks.empty() && is_row_key(old[i].key))
                note_move(state, spec, old[i], blocks.front()[same->second], same->second);
        for (std::size_t i = 0; i < old.size(); ++i)
            if (is_row_key(old[i].key) &&
                !(owner[i] && (is_own(run, *owner[i]) || items.count(owner[i]->item))))
                ++others;
        state.counts.emplace_back(spec.name, others);
        record_new_rows(state, spec, blocks);
        const std::string all = fresh_text(spec, blocks, {});
        if (spec.mode == MergeMode::Fresh)
            return std::optional<std::string>(spec.opening + all + spec.closing);
        return merge_by_mode(spec, ExistingText{}, all);
    }

    // Each list row's item, and which old row takes it in.
    std::map<std::string, std::size_t, std::less<>> item_row;
    for (std::size_t n = 0; n < run.rows; ++n) item_row.emplace(state.items[n], n);
    struct Edit {
        std::size_t begin, end;
        const std::string* with;  // nullptr: the row goes
    };
    std::vector<Edit> edits;
    std::vector<bool> placed(run.rows, false);
    // Kept rows, by the keys of `old` (which outlives them).
    std::unordered_map<std::string_view, std::size_t> by_key, by_number;
    std::map<std::string, std::size_t> by_name;
    by_key.reserve(old.size());
    const NewRow* first_block_rows = blocks.empty() ? nullptr : blocks.front().data();
    for (std::size_t i = 0; i < old.size(); ++i) {
        const Row& row = old[i];
        if (!is_row_key(row.key)) continue;
        auto same = owner[i] ? item_row.find(owner[i]->item) : item_row.end();
        if (same != item_row.end() && first_block_rows) {
            const std::size_t n = same->second;
            const NewRow& fresh = first_block_rows[n];
            const std::string& bytes = fresh.encoded.empty() ? fresh.utf8 : fresh.encoded;
            edits.push_back({row.begin, row.end, placed[n] ? nullptr : &bytes});
            placed[n] = true;
            note_move(state, spec, row, fresh, n);
            continue;
        }
        if (owner[i] && is_own(run, *owner[i])) {
            edits.push_back({row.begin, row.end, nullptr});
            continue;
        }
        if (owner[i]) state.record.add(*owner[i]);
        by_key.emplace(row.key, i);
        if (row.number) by_number.emplace(*row.number, i);
        if (!row.name.empty()) by_name.emplace(lower(row.name), i);
        if (std::optional<std::uint64_t> id = id_number(id_of(spec, row)))
            state.held[spec.id_what].insert(*id);
    }
    // Every other holder of a key the list needs is a clash.
    for (std::size_t n = 0; n < run.rows; ++n)
        for (const std::vector<NewRow>& rows : blocks)
            for (const Row& field : rows[n].fields) {
                if (!is_row_key(field.key)) continue;
                if (auto at = by_key.find(field.key); at != by_key.end()) {
                    const Row& held = old[at->second];
                    if (held.number && field.number && *held.number != *field.number)
                        state.refusals.push_back(refusal(kConstantHeld, state, n, {
                            spec.name, field
                            .key, *held.number, *field
                            .number
                        }));
                    else
                        state.refusals.push_back(refusal(kKeyHeld, state, n, {
                            spec.name, key_text(spec, field.key), shown_of(held, text), state.items[n]
                        }));
                    if (!spec.id_in_value) state.clashed.insert(spec.id_what);
                } else if (auto taken = field.number ? by_number.find(*field.number) : by_number.end();
                           taken != by_number.end()) {
                    state.refusals.push_back(refusal(kIdHeld, state, n, {
                        spec.name, *field
                        .number, old[taken->second].key, field
                        .key
                    }));
                    if (spec.id_in_value) state.clashed.insert(spec.id_what);
                }
                if (auto at = field.name.empty() ? by_name.end() : by_name.find(lower(field.name));
                    at != by_name.end())
                    state.refusals.push_back(refusal(kNameHeld, state, n, {
                        spec.name, field
                        .name, shown_of(old[at->second], text), state.items[n]
                    }));
            }
    record_new_rows(state, spec, blocks);

    // The kept text in one pass, then the rows that took no old row's place merged as into any file.
    // A row goes with the blank lines after it: the row that takes its place brings its own.
    for (Edit& edit : edits)
        for (std::size_t next = edit.end; next < text.size();) {
            std::size_t line_end = text.find('\n', next);
            if (line_end == std::string::npos ||
                !is_blank(std::string_view(text).substr(next, line_end - next)))
                break;
            edit.end = next = line_end + 1;
        }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    std::string kept;
    // The rows appended after it are counted in too: the kept text is not copied again.
    std::size_t size =
        text.size() + (spec.mode == MergeMode::AppendRows ? fresh_size(spec, blocks, placed) : 0);
    for (const Edit& edit : edits) size += edit.with ? edit.with->size() : 0;
    kept.reserve(size);
    std::size_t at = 0;
    for (const Edit& edit : edits) {
        if (edit.begin < at) continue;
        kept.append(text, at, edit.begin - at);
        if (edit.with) kept += *edit.with;
        at = edit.end;
    }
    kept.append(text, at, std::string::npos);
    OutputFileSpec rest = spec;
    for (std::size_t b = 0; b < rest.blocks.size(); ++b)
        rest.blocks[b].row = [&rows = blocks[b], &placed](std::size_t n, std::string& out) {
            if (!placed[n]) out += rows[n].utf8;
        };
    if (!is_blank(kept) && has_table(rest)) {
        Result<std::optional<std::string>> merged = merge_client_text(rest, file, kept, run.rows);
        if (!merged || *merged) return merged;
    }
    if (is_blank(kept)) return merge_by_mode(spec, ExistingText{}, fresh_text(spec, blocks, placed));
    // Rows after the kept text: no copy of it.
    if (spec.mode == MergeMode::AppendRows) {
        append_fresh_rows(kept, spec, blocks, placed);
        return std::optional<std::string>(std::move(kept));
    }
    return merge_by_mode(spec, ExistingText{std::move(kept)}, fresh_text(spec, blocks, placed));
}

// "The first free item id start is 25003." for a kind of id that clashed.
std::string first_free(const RunState& state, const std::string& what) {
    auto wanted = state.wanted.find(what);
    if (wanted == state.wanted.end() || wanted->second.empty()) return {};
    const std::uint64_t low = *wanted->second.begin();
    static const std::set<std::uint64_t> kNone;
    auto held_of = state.held.find(what);
    const std::set<std::uint64_t>& held = held_of == state.held.end() ? kNone : held_of->second;
    for (std::uint64_t start = low; start < low + 10'000'000; ++start) {
        bool free = std::none_of(wanted->second.begin(), wanted->second.end(),
                                 [&](std::uint64_t id) { return held.count(id - low + start) > 0; });
        if (free) return fill_text(kFirstFree, {what, std::to_string(start)});
    }
    return {};
}

std::string moves_question(const RunState& state) {
    std::string text;
    for (const auto& [key, files] : state.moves) {
        const auto& [item, what, was, now] = key;
        text += fill_text(kMove, {item, what, was, now, name_list(files)}) + " ";
    }
    return text + std::string(kMoveAsk);
}

}  // namespace

std::string lua_key_text(std::string_view text) {
    text = trim_white_space(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return std::string(text.substr(1, text.size() - 2));
    if (text.empty() ||
        !((text.front() >= '0' && text.front() <= '9') || text.front() == '.' || text.front() == '-'))
        return std::string(text);
    const std::string number(text);
    char* end = nullptr;
    const bool hex =
        number.size() > 2 && (number.compare(0, 2, "0x") == 0 || number.compare(0, 2, "0X") == 0);
    if (hex) {
        const unsigned long long value = std::strtoull(number.c_str() + 2, &end, 16);
        if (end == number.c_str() + number.size()) return std::to_string(value);
        return number;
    }
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !std::isfinite(value) || value != std::floor(value) ||
        std::fabs(value) > 9007199254740992.0)
        return number;
    return std::to_string(static_cast<long long>(value));
}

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
    const RowRecord record = read_row_record(folder);
    state.record.reserve(record.text_size() + record.text_size() / 16);
    // A merge input too large to read whole is refused before any file is merged.
    if (run.append)
        for (const OutputFileSpec& spec : run.files) {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(folder / fs::path(spec.name), error);
            if (is_keyed(spec) && !error && size > kMaxReadFileBytes)
                return make_error(file_too_large_text(folder / fs::path(spec.name), size));
        }
    KeyedPlan plan;
    plan.texts.resize(run.files.size());
    for (const RecordedRow& row : record)
        if (std::none_of(run.files.begin(), run.files.end(),
                         [&](const OutputFileSpec& spec) { return spec.name == row.file && is_keyed(spec); }))
            state.record.add(row);
    for (std::size_t i = 0; i < run.files.size(); ++i) {
        const OutputFileSpec& spec = run.files[i];
        // The files written anew by every run (the weapon table) are keyed for the report only.
        if (run.report && !is_keyed(spec) &&
            std::any_of(spec.blocks.begin(), spec.blocks.end(),
                        [](const RowBlock& block) { return block.shape != RowShape::None; })) {
            std::vector<std::vector<NewRow>> blocks;
            for (const RowBlock& block : spec.blocks) {
                Result<std::vector<NewRow>> rows = render_rows(state, block, TextEncoding::Utf8, spec.name);
                if (!rows) return rows.take_error();
                blocks.push_back(std::move(*rows));
            }
            report_written(state, spec, blocks);
        }
        if (!is_keyed(spec)) continue;
        Result<std::optional<std::string>> text = plan_file(state, folder, spec, record);
        if (!text) return text.take_error();
        plan.texts[i] = std::move(*text);
    }
    if (run.row_refusal && refusals.size() == run.row_refusal_lines.size()) return *run.row_refusal;
    if (!refusals.empty()) {
        for (const std::string& what : state.clashed)
            if (std::string free = first_free(state, what); !free.empty()) refusals.push_back(free);
        return refusals_error(refusals);
    }
    if (!run.append && !run.rewrite && run.report)
        if (std::optional<std::string> question = rewrite_question(state.counts)) {
            run.report->question = std::move(question);
            run.report->question_kind = QuestionKind::Rewrite;
            return plan;
        }
    if (!state.moves.empty() && !run.moves && run.report) {
        run.report->question = moves_question(state);
        run.report->question_kind = QuestionKind::Moves;
        return plan;
    }
    plan.record = std::move(state.record).text();
    return plan;
}

Error refusals_error(const std::vector<std::string>& refusals) {
    return make_error(first_lines(refusals) + "\n" + std::string(kNothingWritten));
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
