#include "commands/output/file_planner.hpp"

namespace tovik::output::keyed {
namespace {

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

// A row the record gives to the run's list. A run without a list (the runner's default) owns
// nothing: it drops no row that is not of its items.
bool is_own(const OutputRun& run, const RecordedRow& row) {
    return !run.list.empty() && std::string_view(row.list) == run.list;
}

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

}  // namespace

void FilePlanner::merged_row(const Row& row, std::string_view window, std::uint64_t base) {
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
        if (std::optional<Move> move = move_of(state_, spec_, row, blocks_[b][n], n)) moves_.push_back(*move);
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

void FilePlanner::counted_row(const Row& row, std::string_view window, std::uint64_t base) {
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

void FilePlanner::finish(bool merged) {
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
        add_clashes(state_, spec_, keys_, state_.merge_refusals, state_.merge_clashed);
        if (maybe_listed) state_.merge_clashes_here += state_.merge_refusals.size() - before;
        record_new_rows(state_, spec_, blocks_);
        return;
    }
    const std::size_t before = state_.refusals.size();
    add_clashes(state_, spec_, keys_, state_.refusals, state_.clashed);
    if (maybe_listed) state_.clashes_here += state_.refusals.size() - before;
    carry_record();
}

void FilePlanner::carry_record() {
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

bool FilePlanner::wraps_rows(const Row& row, std::string_view window, std::uint64_t base) {
    auto ours = [&](const std::string& key) { return new_keys_.count(key) || record_.find(key); };
    if (spec_.mode != MergeMode::AppendRows || !row.table_value || ours(row.key)) return false;
    const std::optional<std::vector<LuaField>> inside = lua_fields(bytes_of(row, window), row.key);
    if (!inside || std::none_of(inside->begin(), inside->end(),
                                [&](const LuaField& field) { return ours(lua_key_text(field.key)); }))
        return false;
    if (!wrapped_) wrapped_ = base + row.begin;
    return true;
}

const RecordedRow* FilePlanner::owner_of(const FileRecord::Entries* found, std::string_view bytes) const {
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

std::optional<std::pair<std::size_t, std::size_t>> FilePlanner::as_written(const Row& row,
                                                                           std::string_view bytes) {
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

}  // namespace tovik::output::keyed
