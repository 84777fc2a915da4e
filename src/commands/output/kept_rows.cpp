#include "commands/output/kept_rows.hpp"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <unordered_set>
#include <utility>

#include "commands/cells/text_rules.hpp"
#include "commands/output/file_planner.hpp"
#include "commands/output/output.hpp"
#include "commands/output/record_index.hpp"
#include "commands/output/row_clashes.hpp"
#include "commands/output/row_record.hpp"
#include "commands/output/table_rows.hpp"
#include "lib/file_io.hpp"
#include "lib/parallel.hpp"
#include "lib/text.hpp"

namespace tovik::output {

using namespace keyed;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNotUtf8 = "{} is not UTF-8 text; convert it to UTF-8 or turn off merging";
constexpr std::string_view kRecordIsLink =
    "{}: this record of the folder's rows cannot be used (it is a symbolic link); remove the link to go "
    "on. Nothing was written.";

bool is_keyed(const OutputFileSpec& spec) {
    return std::any_of(spec.blocks.begin(), spec.blocks.end(),
                       [](const RowBlock& block) { return block.shape != RowShape::None; });
}

bool is_placed(const Placed& placed, std::size_t block, std::size_t n) {
    return block < placed.size() && placed[block][n];
}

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
        row.hashes.reserve(row.fields.size());
        for (const Row& field : row.fields) {
            std::string_view piece = bytes_of(field, row.utf8);
            // Only an old row of the same key asks what a UTF-8 row means (NewRow::meaning).
            if (encoding == TextEncoding::Utf8) {
                row.hashes.push_back(row_hash(piece));
                continue;
            }
            Result<std::string> bytes = encode_rows(piece, encoding, file);
            const std::string_view encoded = bytes ? std::string_view(*bytes) : piece;
            row.hashes.push_back(row_hash(encoded));
            row.meanings.push_back(row_meaning(encoded, block.shape));
        }
        return {};
    };
    // Each chunk's first failure.
    std::vector<std::optional<Error>> failed(chunk_count(out.size(), kRowsPerChunk));
    run_in_chunks(out.size(), kRowsPerChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
        std::size_t last_size = 0;
        for (std::size_t n = begin; n < end; ++n) {
            if (state.refused(n)) continue;  // its cells did not read
            if (Result<void> done = render(n, last_size); !done) {
                failed[chunk] = done.take_error();
                break;
            }
        }
    });
    // The first row that failed, as rendering row by row would stop at it.
    for (std::optional<Error>& error : failed)
        if (error) return std::move(*error);
    return out;
}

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
void report_written(std::vector<std::string>& keys, const Blocks& blocks) {
    std::size_t fields = 0;
    for (const std::vector<NewRow>& rows : blocks)
        for (const NewRow& row : rows) fields += row.fields.size();
    keys.reserve(keys.size() + fields);
    std::unordered_set<std::string_view> seen;
    seen.reserve(fields);
    for (const std::vector<NewRow>& rows : blocks)
        for (const NewRow& row : rows)
            for (const Row& field : row.fields)
                if (is_row_key(field.key) && seen.insert(field.key).second) keys.push_back(field.key);
}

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
    // A merge would add rows that may already stand in what it cannot read, and Replace, one key
    // away, would drop it: refused before any question (a rewrite asked for drops it).
    const bool refuse_foreign = run.append || (!run.rewrite && run.report);
    if (!old && refuse_foreign) {
        state.refusals.push_back(not_a_row(spec.name, not_row, false, run.max_row));
        return out;
    }
    if (!old) planner.count_other();
    for (const Row& row : old ? *old : std::vector<Row>{})
        merged ? planner.merged_row(row, text, 0) : planner.counted_row(row, text, 0);
    if (std::optional<std::uint64_t> wrapped = planner.wrapped(); wrapped && refuse_foreign) {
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
    if (tables && !cells::is_blank(kept) &&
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
    if (!cells::is_blank(kept) && has_table(rest)) {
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
    const ExistingText kept_text = cells::is_blank(kept) ? ExistingText{} : ExistingText{std::move(kept)};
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

// A generators' own file of rows, read in windows by `reader`; nullopt when it may hold a
// client's table (maybe in CP949, maybe inside code) and is read whole instead.
Result<std::optional<KeyedFile>> streamed_file(RunState& state, const fs::path& file,
                                               const OutputFileSpec& spec, const FileRecord& own_record,
                                               Blocks& blocks, const RowBlock& reader) {
    const OutputRun& run = state.run;
    const bool read = run.append || !run.rewrite;
    Result<files::OpenedFile> opened =
        read ? open_merge_input(file, std::nullopt) : Result<files::OpenedFile>(files::OpenedFile{});
    // Without append a file that cannot be read is not counted: the write that replaces it
    // says what is wrong.
    if (!opened && !run.append) opened = files::OpenedFile{};
    if (!opened) return opened.take_error();
    std::vector<std::string> tables;
    for (const RowBlock& block : spec.blocks)
        if (!block.table.empty()) tables.push_back(block.table);
    FilePlanner planner(state, spec, own_record, blocks);
    FileScan scan;
    bool rows_read = true;  // else the file counts as new (without append: the write replaces it)
    if (opened->handle.is_open()) {
        Result<FileScan> scanned = scan_file_rows(
            opened->handle, file, reader.shape,
            {.window = run.merge_window, .tables = tables, .strict = true, .max_row = run.max_row},
            [&](const Row& row, std::string_view window, std::uint64_t base) {
                run.append ? planner.merged_row(row, window, base) : planner.counted_row(row, window, base);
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
    // Refused before any question: Replace, one key away, would drop what it cannot tell apart.
    if ((foreign || wrapped) && (run.append || run.report) && opened->handle.is_open() && !scan.blank) {
        // The first of them is named.
        const bool first_wrapped = wrapped && !(foreign && scan.not_row.at < *wrapped);
        Result<NotRow> where =
            not_row_in_file(opened->handle, file, first_wrapped ? *wrapped : scan.not_row.at);
        if (!where) return where.take_error();
        state.refusals.push_back(not_a_row(spec.name, *where, !first_wrapped && scan.too_long, run.max_row));
        return std::optional<KeyedFile>(KeyedFile{});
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
            FilePlanner none(state, spec, own_record, blocks);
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
        out.rows = row_bytes(blocks);
        return std::optional<KeyedFile>(std::move(out));
    }
    return std::optional<KeyedFile>{};
}

// One keyed file: how it is written, its rows in the record, its clashes and moves.
// `blocks`: its rows as render_blocks renders them in UTF-8 (what is left of them stays the caller's).
Result<KeyedFile> plan_file(RunState& state, const fs::path& folder, const OutputFileSpec& spec,
                            const RecordIndex& index, Blocks& blocks) {
    const OutputRun& run = state.run;
    const fs::path file = folder / fs::path(spec.name);
    static const FileRecord kNone;
    const auto file_record = index.find(spec.name);
    const FileRecord& own_record = file_record == index.end() ? kNone : file_record->second;
    const bool read = run.append || !run.rewrite;

    // The checks and the answer's keys read the rows apart: the keys are listed meanwhile.
    std::vector<std::string>* keys = run.report ? &run.report->written[spec.name] : nullptr;
    Result<void> checked;
    auto check = [&] {
        for (const std::vector<NewRow>& rows : blocks) check_new_rows(state, spec, rows);
        checked = check_other_databases(state, folder, spec, blocks);
    };
    if (keys)
        run_side_by_side(check, [&] { report_written(*keys, blocks); });
    else
        check();
    if (!checked) return checked.take_error();

    // The generators' own files of rows are read in windows; the client's own tables (maybe
    // CP949) and the table modes whole, as they are small.
    const std::optional<const RowBlock*> reader = reading_block(spec);
    if (spec.mode == MergeMode::AppendRows && reader) {
        Result<std::optional<KeyedFile>> streamed =
            streamed_file(state, file, spec, own_record, blocks, **reader);
        if (!streamed) return streamed.take_error();
        if (*streamed) return std::move(**streamed);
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
        Result<Blocks> encoded = render_blocks(state, spec, encoding, file);
        if (!encoded) return encoded.take_error();
        blocks = std::move(*encoded);
    }
    return whole_file(state, folder, spec, own_record, *existing, std::move(blocks), encoding);
}

// The items of the run's rows. Without items, a row is its item by the key of its first keyed file.
std::vector<std::string> items_of(const RunState& state) {
    const OutputRun& run = state.run;
    const auto first_keyed = std::find_if(run.files.begin(), run.files.end(),
                                          [](const OutputFileSpec& spec) { return is_keyed(spec); });
    std::vector<std::string> items;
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
        items.push_back(std::move(item));
    }
    return items;
}

// A file read whole that is too large is refused before any file is merged.
Result<void> check_whole_sizes(const fs::path& folder, const OutputRun& run) {
    if (run.append)
        for (const OutputFileSpec& spec : run.files) {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(folder / fs::path(spec.name), error);
            if (is_keyed(spec) && !(spec.mode == MergeMode::AppendRows && reading_block(spec)) && !error &&
                size > run.whole_read_bound)
                return make_error(file_too_large_text(folder / fs::path(spec.name), size));
        }
    return {};
}

// The run's refusal, or the question it asks before it writes; nullopt when it writes.
std::optional<Result<KeyedPlan>> refusal_or_question(RunState& state, const fs::path& folder,
                                                     const FolderRecord& read, KeyedPlan& plan) {
    const OutputRun& run = state.run;
    for (auto* ids : {&state.held, &state.wanted})
        for (auto& [what, held] : *ids) {
            std::sort(held.begin(), held.end());
            held.erase(std::unique(held.begin(), held.end()), held.end());
        }
    // One refusal names every fault: also the clashes Add to them would meet next.
    if (!state.refusals.empty()) {
        state.refusals.insert(state.refusals.end(), state.merge_refusals.begin(), state.merge_refusals.end());
        state.clashes_here += state.merge_clashes_here;
        state.clashed.insert(state.merge_clashed.begin(), state.merge_clashed.end());
    }
    if (run.row_refusal && state.refusals.size() == run.row_refusal_lines.size())
        return Result<KeyedPlan>(*run.row_refusal);
    if (!state.refusals.empty()) {
        std::vector<std::string> after;
        // A start is offered only where it clears every clash of the run.
        if (state.clashed.contains(std::string(kNameClash)))
            after.push_back(no_start_helps());
        else
            for (const std::string& what : state.clashed)
                if (std::string free = first_free(state, what); !free.empty()) after.push_back(free);
        if (state.clashes_here > 0 && read.state != FolderRecord::Read)
            after.push_back(record_note(folder, read));
        return Result<KeyedPlan>(refusals_error(state.refusals, after));
    }
    if (!run.append && !run.rewrite && run.report)
        if (std::optional<std::string> question = rewrite_question(state.counts)) {
            run.report->question = std::move(question);
            run.report->question_parts = rewrite_parts(state.counts);
            run.report->question_kind = QuestionKind::Rewrite;
            return std::move(plan);
        }
    if (!state.hand_edits.empty() && run.report) {
        const std::string asked = edits_token(state);
        if (run.edits.empty() || (!run.edits_asked.empty() && run.edits_asked != asked)) {
            run.report->question = edits_question(state, run.report->question_parts);
            run.report->question_kind = QuestionKind::Edits;
            run.report->edits_asked = asked;
            return std::move(plan);
        }
    }
    if (!state.moves.empty() && run.report) {
        const std::string asked = moves_token(state);
        if (!run.moves || (!run.moves_asked.empty() && run.moves_asked != asked)) {
            run.report->question = moves_question(state, run.report->question_parts);
            run.report->question_kind = QuestionKind::Moves;
            run.report->moves_asked = asked;
            return std::move(plan);
        }
    }
    return std::nullopt;
}

}  // namespace

Result<KeyedPlan> plan_keyed_run(const fs::path& folder, const OutputRun& run) {
    std::vector<std::string> refusals = run.row_refusal_lines;
    RunState state{run, {}, refusals};
    state.items = items_of(state);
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
    if (Result<void> sizes = check_whole_sizes(folder, run); !sizes) return sizes.take_error();
    KeyedPlan plan;
    plan.files.resize(run.files.size());
    for (const RecordedRow& row : record)
        if (std::none_of(run.files.begin(), run.files.end(), [&](const OutputFileSpec& spec) {
                return spec.name == std::string_view(row.file) && is_keyed(spec);
            }))
            state.record.add(row);
    // The keyed files' rows are rendered one file after another on a thread of their own while
    // this one plans each in turn: rendering reads only the run, and the planning of a file is
    // mostly one thread's work.
    std::vector<std::size_t> keyed;
    for (std::size_t i = 0; i < run.files.size(); ++i)
        if (is_keyed(run.files[i])) keyed.push_back(i);
    std::vector<std::optional<Result<Blocks>>> rendered(keyed.size());
    std::mutex lock;
    std::condition_variable done;
    std::size_t renders_ended = 0;  // files whose rendering is over, rendered or not
    bool planning_over = false;
    auto render_all = [&] {
        // Every file counts as ended when rendering stops, so planning never waits for nothing.
        struct Ended {
            std::mutex& lock;
            std::condition_variable& done;
            std::size_t& ended;
            std::size_t all;
            ~Ended() {
                {
                    std::lock_guard held(lock);
                    ended = all;
                }
                done.notify_all();
            }
        } ended{lock, done, renders_ended, keyed.size()};
        for (std::size_t k = 0; k < keyed.size(); ++k) {
            Result<Blocks> blocks = render_blocks(state, run.files[keyed[k]], TextEncoding::Utf8,
                                                  folder / fs::path(run.files[keyed[k]].name));
            const bool failed = !blocks;
            {
                std::lock_guard held(lock);
                rendered[k] = std::move(blocks);
                renders_ended = k + 1;
                if (planning_over) return;
            }
            done.notify_all();
            if (failed) return;
        }
    };
    std::optional<Error> failed;
    auto plan_all = [&] {
        for (std::size_t k = 0; k < keyed.size() && !failed; ++k) {
            std::optional<Result<Blocks>> blocks;
            {
                std::unique_lock held(lock);
                done.wait(held, [&] { return renders_ended > k; });
                blocks = std::move(rendered[k]);
            }
            if (!blocks) return;  // rendering stopped on a throw, rethrown after both end
            if (!*blocks) {
                failed = blocks->take_error();
                break;
            }
            Result<KeyedFile> planned = plan_file(state, folder, run.files[keyed[k]], index, **blocks);
            if (!planned) {
                failed = planned.take_error();
                break;
            }
            plan.files[keyed[k]] = std::move(*planned);
            // What is left of the rows goes with the plan, freed after the answer: freeing them
            // meanwhile would wait on the allocator's locks with every thread that renders.
            plan.spent.push_back(std::move(**blocks));
        }
        std::lock_guard held(lock);
        planning_over = true;
    };
    if (!keyed.empty()) run_side_by_side(plan_all, render_all);
    if (failed) return std::move(*failed);
    if (std::optional<Result<KeyedPlan>> asked = refusal_or_question(state, folder, read, plan))
        return std::move(*asked);
    if (!run.append && state.keep_by_merge) plan.merge_again = true;
    plan.record = std::move(state.record).text();
    if (read.state == FolderRecord::Unreadable) plan.unreadable_record = true;
    return plan;
}

}  // namespace tovik::output
