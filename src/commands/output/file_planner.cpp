/*
 * Decides, row by row, what becomes of the text an output file already holds when a run brings new
 * rows. A merge sends old rows through merged_row, which gathers edits that replace or drop text;
 * a count sends them through counted_row, which makes no edits and tallies foreign rows. Both look
 * for a row's owner in the record by key and hash, and compare meanings with the new rows where
 * that does not settle it. finish has to come after the last row, because it hands the gathered
 * moves, hand edits, held ids and clashes to the shared RunState and writes the record.
 */
#include "commands/output/file_planner.hpp"

#include "lib/euc_kr.hpp"
#include "lib/parallel.hpp"

namespace tovik::output::keyed {
namespace {

using Standing =
    std::map<std::tuple<std::size_t, std::size_t, std::string_view>, std::pair<std::uint64_t, std::uint64_t>>;

// The new rows in the record; a row kept as it stands in a new row's place with its own hash.
void record_new_rows(RunState& state, const OutputFileSpec& spec, const Blocks& blocks,
                     const Unrecorded& unrecorded = {}, const Standing& standing = {}) {
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (std::size_t n = 0; n < blocks[b].size(); ++n)
            for (std::size_t f = 0; f < blocks[b][n].fields.size(); ++f) {
                const NewRow& row = blocks[b][n];
                const std::string_view key = row.fields[f].key;
                // Fields without a row key cannot be found again by key, and those in unrecorded
                // are left out so that a later run does not take them for the list's own.
                if (!is_row_key(row.fields[f].key) || unrecorded.contains({b, n, key})) continue;
                // A kept row is recorded with the hash of the bytes that really stand in the file,
                // since owner_of compares that hash next time; the hash of the new row would not
                // match them.
                const auto kept = standing.find({b, n, key});
                if (kept == standing.end())
                    state.record.add({state.run.list, spec.name, state.items[n], key, row.hashes[f]});
                else
                    state.record.add({state.run.list, spec.name, state.items[n], key, kept->second.first,
                                      kept->second.second});
            }
}

// A row the record gives to the run's list. A run without a list (the runner's default) owns
// nothing: it drops no row that is not of its items.
bool is_own(const OutputRun& run, const RecordedRow& row) {
    return !run.list.empty() && std::string_view(row.list) == run.list;
}

// A row written before for the same item that takes another id: a move the user is asked about.
std::optional<Move> move_of(const RunState& state, const OutputFileSpec& spec, const Row& row,
                            const NewRow& fresh, std::size_t n) {
    // The part of id_what before its first space, or all of it when it has none.
    const std::string word = spec.id_what.substr(0, spec.id_what.find(' '));
    const std::optional<std::string> was = id_of(spec, row);
    const std::optional<std::string> now =
        fresh.fields.empty() ? std::nullopt : id_of(spec, fresh.fields.front());
    // A move needs an id on both sides: a row without one, or with the same one, gives nothing to
    // ask about.
    if (!was || !now || *was == *now) return std::nullopt;
    return std::make_tuple(state.items[n], word, *was, *now);
}

}  // namespace

// The tests run from the surest claim to the weakest: an unchanged recorded row of an item in this
// run, a row that means what the run writes, a leftover of this list, an edited row of a known
// item, and last a foreign row. The order matters, because a leftover is dropped only after
// as_written has found no new row for it.
void FilePlanner::merged_row(const Row& row, std::string_view window, std::uint64_t base) {
    if (wraps_rows(row, window, base)) return;
    // Text without a row key is left in place and gets no edit.
    if (!is_row_key(row.key)) {
        kept_any_ = true;
        return;
    }
    const std::string_view bytes = bytes_of(row, window);
    const FileRecord::Entries* entries = record_.find(row.key);
    const RecordedRow* owner = owner_of(entries, bytes);
    auto same = owner ? state_.item_row.find(std::string_view(owner->item)) : state_.item_row.end();
    // The block is checked before use because blocks_ and placed_ are indexed with it below.
    if (same != state_.item_row.end() && row.block < blocks_.size()) {
        const std::size_t n = same->second, b = row.block;
        // A consumed entry is not carried over by carry_record; the new or kept row gets its own
        // entry instead.
        consumed_.push_back(owner);
        const std::optional<std::pair<std::size_t, std::size_t>> field
        = field_of(b, n, row.key);
        // The 0 stands for "no field" and is not compared with anything, as both branches below
        // test field first.
        const std::uint64_t now = field
        ? blocks_[field->first][n].hashes[field->second] : 0;
        // A person's edit, kept: theirs while the list's row for it reads as it did then.
        if (owner->kept != 0 && field) {
            // The list's row has not changed since the edit was kept, so the edit stays without a
            // new question, and the same kept hash is passed on for the next run.
            if (now == owner->kept) return keep_standing(row, field->first, n, bytes, owner->kept);
            // The list's row has changed since then, so the edit is reported again; false means
            // the list's row is to be written, and control goes on to replace.
            if (hand_edit(row, field->first, n, bytes)) return;
        } else if (field && !placed_[field->first][n] && now != owner->hash &&
                   new_meaning(field->first, n, field->second) ==
                       row_meaning(bytes, row.yaml ? RowShape::YamlList : shape_of())) {
            // It reads as the list writes it (a note of the person's inside it, say): its bytes stay.
            return keep_standing(row, field->first, n, bytes, 0);
        }
        replace(row, b, n, base);
        if (std::optional<Move> move = move_of(state_, spec_, row, blocks_[b][n], n)) moves_.push_back(*move);
        return;
    }
    // What this run writes for the same key, spelled otherwise at most: this list's row,
    // whoever the record gives it to (or when there is no record). No other list keeps it.
    if (std::optional<std::pair<std::size_t, std::size_t>> found = as_written(row, bytes)) {
        const auto [b, n] = *found;
        if (owner) consumed_.push_back(owner);
        // A client's table may have held this row before the list did, so it stays out of the
        // record and no later run drops it as the list's leftover.
        if (client_table_) unrecorded_.insert({b, n, row_key(b, n, row.key)});
        // The new row already has its place, so this second copy goes.
        if (placed_[b][n]) {
            edits_.push_back({base + row.begin, base + row.past_blanks, KeyedEdit::kDropped, b});
            return;
        }
        // Its bytes stay: a note of the person's inside it, their spelling and line ends.
        return keep_standing(row, b, n, bytes, 0);
    }
    // The list wrote this row before, but the run has nothing to put in its place.
    if (owner && is_own(run_, *owner)) {
        edits_.push_back({base + row.begin, base + row.past_blanks, KeyedEdit::kDropped});
        consumed_.push_back(owner);
        return;
    }
    // The record knows the key for an item of this run although the bytes match no recorded hash:
    // someone changed the row after it was written.
    if (std::optional<std::pair<std::size_t, std::size_t>> edited = edited_own(entries, row)) {
        const auto [b, n] = *edited;
        if (hand_edit(row, b, n, bytes)) return;
        replace(row, b, n, base);
        return;
    }
    kept_any_ = true;
    // Entries of a foreign row are remembered so that carry_record can copy them; otherwise the
    // other list would lose its claim to the row.
    if (entries) held_.push_back(entries);
    keys_.check(row, bytes);
    // Ids that foreign rows use are gathered here and shared with the whole run in finish.
    if (std::optional<std::uint64_t> id = id_number(id_of(spec_, row))) held_ids_.push_back(*id);
}

void FilePlanner::replace(const Row& row, std::size_t b, std::size_t n, std::uint64_t base) {
    // The first old row of an item takes the new row's index n, later ones are dropped. With n = 3
    // and two old rows the edits hold 3 and then kDropped, so the new text goes in once. Adding
    // base turns offsets in the window into offsets in the file.
    edits_.push_back({base + row.begin, base + row.past_blanks, placed_[b][n] ? KeyedEdit::kDropped : n, b});
    placed_[b][n] = true;
}

void FilePlanner::keep_standing(const Row& row, std::size_t b, std::size_t n, std::string_view bytes,
                                std::uint64_t kept) {
    // Marking the row as placed keeps a later old row from bringing in the new text a second time.
    placed_[b][n] = true;
    kept_any_ = true;
    if (std::string_view key = row_key(b, n, row.key); !key.empty())
        standing_[{b, n, key}] = {row_hash(bytes), kept};
}

// Reports the edit whatever the answer is, then returns true when the person's bytes stay and
// false when the caller should go on to replace them.
bool FilePlanner::hand_edit(const Row& row, std::size_t b, std::size_t n, std::string_view bytes) {
    const std::optional<std::pair<std::size_t, std::size_t>> field
    = field_of(b, n, row.key);
    if (!field) return false;
    const NewRow& fresh = blocks_[field->first][n];
    const std::uint64_t now = fresh.hashes[field->second];
    const std::string_view written = bytes_of(fresh.fields[field->second], fresh.utf8);
    // The shown text is converted to UTF-8, but the hash is taken from the file's own bytes, the
    // form in which owner_of will meet them.
    hand_edits_.push_back({n, spec_.name,
                           encoding_ == TextEncoding::Cp949 ? euc_kr_to_utf8(bytes) : std::string(bytes),
                           std::string(written), row_hash(bytes), now});
    // With "write" the edit has been reported and the list's row still wins.
    if (run_.edits == "write") return false;
    if (placed_[field->first][n]) return true;  // the list's row stands once already
    keep_standing(row, field->first, n, bytes, now);
    return true;
}

std::optional<std::pair<std::size_t, std::size_t>> FilePlanner::field_of(std::size_t b, std::size_t n,
                                                                         std::string_view key) const {
    const bool any_block = !has_table(spec_);
    // With tables the loop visits block b alone: for b = 1 it starts at 1 and ends before 2.
    // Without tables it starts at 0 and passes through all blocks, since a row's block then says
    // nothing about where its key belongs.
    for (std::size_t block = any_block ? 0 : b; block < blocks_.size() && (any_block || block == b); ++block)
        if (n < blocks_[block].size())
            for (std::size_t f = 0; f < blocks_[block][n].fields.size(); ++f)
                if (blocks_[block][n].fields[f].key == key) return std::make_pair(block, f);
    return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> FilePlanner::edited_own(const FileRecord::Entries* entries,
                                                                           const Row& row) const {
    if (!entries) return std::nullopt;
    for (const RecordedRow* entry : *entries) {
        const auto same = state_.item_row.find(std::string_view(entry->item));
        // Entries of items outside this run, or of refused ones, give no claim to the row.
        if (same == state_.item_row.end() || state_.refused(same->second)) continue;
        const std::optional<std::pair<std::size_t, std::size_t>> field
        = field_of(row.block, same->second, row.key);
        if (!field) continue;
        // Inside a client's own table a constant of another id is the client's (a stock row the
        // list's took the key of): never taken over, whatever the answer would be.
        const std::optional<std::string>& number =
            blocks_[field->first][same->second].fields[field->second].number;
        // The numbers are compared as text. If the client has NAME = 501 and the list writes NAME
        // = 30000, the search ends here instead of trying the next entry, and the row is treated
        // as foreign.
        if (client_table_ && row.number && number && *row.number != *number) return std::nullopt;
        return std::make_pair(field->first, same->second);
    }
    return std::nullopt;
}

// Follows the tests of merged_row without touching edits_, to learn what a rewrite would lose:
// foreign rows are counted, and kept edits ask for a merge.
void FilePlanner::counted_row(const Row& row, std::string_view window, std::uint64_t base) {
    // The result is ignored: a wrapping row still goes through the count, and the call serves to
    // note its position.
    wraps_rows(row, window, base);
    if (!is_row_key(row.key)) return;
    const std::string_view bytes = bytes_of(row, window);
    const FileRecord::Entries* entries = record_.find(row.key);
    const RecordedRow* owner = owner_of(entries, bytes);
    auto same = owner ? state_.item_row.find(std::string_view(owner->item)) : state_.item_row.end();
    if (same != state_.item_row.end() && row.block < blocks_.size())
        if (std::optional<Move> move =
                move_of(state_, spec_, row, blocks_[row.block][same->second], same->second))
            moves_.push_back(*move);
    // A person's edit, kept: a rewrite would drop it, a merge keeps it while the list's row reads
    // as it did then.
    if (owner && owner->kept != 0 && same != state_.item_row.end()) {
        const std::optional<std::pair<std::size_t, std::size_t>> field
        = field_of(row.block, same->second, row.key);
        // A rewrite would lose this edit, so the file asks for a merge instead.
        if (field && blocks_[field->first][same->second].hashes[field->second] == owner->kept) {
            keep_by_merge_ = true;
            return;
        }
        if (field) {
            // Called for its report; the return value does not matter, as nothing is replaced
            // here.
            hand_edit(row, field->first, same->second, bytes);
            keep_by_merge_ = keep_by_merge_ || run_.edits == "keep";
            return;
        }
    }
    // An item of this run makes the row ours even when the run has no list and is_own is false.
    const bool ours = owner && (is_own(run_, *owner) || same != state_.item_row.end());
    if (ours || as_written(row, bytes)) return;
    if (std::optional<std::pair<std::size_t, std::size_t>> edited = edited_own(entries, row)) {
        hand_edit(row, edited->first, edited->second, bytes);
        keep_by_merge_ = keep_by_merge_ || run_.edits == "keep";
        return;
    }
    ++others_;
    // As Add to them would keep it.
    keys_.check(row, bytes);
    if (std::optional<std::uint64_t> id = id_number(id_of(spec_, row))) held_ids_.push_back(*id);
}

void FilePlanner::finish(bool merged) {
    for (Move& move : moves_) {
        std::vector<std::string>& files = state_.moves[move];
        // Several rows of one file can show the same move, and the file is named once for it.
        if (std::find(files.begin(), files.end(), spec_.name) == files.end()) files.push_back(spec_.name);
    }
    std::vector<std::uint64_t>& held = state_.held[spec_.id_what];
    held.insert(held.end(), held_ids_.begin(), held_ids_.end());
    state_.hand_edits.insert(state_.hand_edits.end(), hand_edits_.begin(), hand_edits_.end());
    // One file with an edit to keep is enough to set this for the whole run.
    state_.keep_by_merge = state_.keep_by_merge || keep_by_merge_;
    // Rows of a client's own table are no list's, record or not.
    const bool maybe_listed = !client_table_;
    if (!merged) {
        state_.counts.emplace_back(spec_.name, others_);
        // Named only when the run is refused anyway: what Add to them would meet.
        const std::size_t before = state_.merge_refusals.size();
        add_clashes(state_, spec_, keys_, state_.merge_refusals, state_.merge_clashed);
        if (maybe_listed) state_.merge_clashes_here += state_.merge_refusals.size() - before;
        // A rewritten file holds the new rows alone, so nothing old is carried into the record.
        record_new_rows(state_, spec_, blocks_);
        return;
    }
    const std::size_t before = state_.refusals.size();
    add_clashes(state_, spec_, keys_, state_.refusals, state_.clashed);
    if (maybe_listed) state_.clashes_here += state_.refusals.size() - before;
    carry_record();
}

void FilePlanner::carry_record() {
    // The binary_search below needs consumed_ sorted.
    std::sort(consumed_.begin(), consumed_.end());
    std::sort(held_.begin(), held_.end());
    // Rows with the same key bring the same entries pointer, and its entries would be recorded
    // twice without this.
    held_.erase(std::unique(held_.begin(), held_.end()), held_.end());
    std::vector<const RecordedRow*> carried;
    for (const FileRecord::Entries* entries : held_)
        for (const RecordedRow* entry : *entries)
            if (!std::binary_search(consumed_.begin(), consumed_.end(), entry)) carried.push_back(entry);
    // In the record's order: the file's part of the record is not read again.
    std::sort(carried.begin(), carried.end());
    // If a key has two entries and one was consumed, the other is added here, ahead of the new
    // rows.
    for (const RecordedRow* entry : carried) state_.record.add(*entry);
    record_new_rows(state_, spec_, blocks_, unrecorded_, standing_);
}

// Finds a table that holds the run's rows one level down: in Names = { A = 1 }, the row wraps when
// the key of A is a new or recorded one and Names is not.
bool FilePlanner::wraps_rows(const Row& row, std::string_view window, std::uint64_t base) {
    auto ours = [&](const std::string& key) { return is_new_key(key) || record_.find(key); };
    // These cheap tests come first, so the table's inside is parsed only for rows that could wrap.
    if (spec_.mode != MergeMode::AppendRows || !row.table_value || ours(row.key)) return false;
    const std::optional<std::vector<LuaField>> inside = lua_fields(bytes_of(row, window), row.key);
    if (!inside || std::none_of(inside->begin(), inside->end(),
                                [&](const LuaField& field) { return ours(lua_key_text(field.key)); }))
        return false;
    // The first such place is kept; later ones leave it as it is.
    if (!wrapped_) wrapped_ = base + row.begin;
    return true;
}

std::uint64_t FilePlanner::new_meaning(std::size_t b, std::size_t n, std::size_t f) {
    if (!meanings_made_) {
        // An old row asks for one: every new row's is worked out at once, on several threads.
        meanings_made_ = true;
        for (std::size_t block = 0; block < blocks_.size(); ++block) {
            std::vector<NewRow>& rows = blocks_[block];
            const RowShape shape = spec_.blocks[block].shape;
            // Chunks cover separate ranges of one block's rows, so no two threads work on the same
            // NewRow. Rows without fields are skipped because there is no field 0 to ask for.
            run_in_chunks(rows.size(), kRowsPerChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
                for (std::size_t row = begin; row < end; ++row)
                    if (!rows[row].fields.empty()) rows[row].meaning(0, shape);
            });
        }
    }
    return blocks_[b][n].meaning(f, spec_.blocks[b].shape);
}

bool FilePlanner::is_new_key(std::string_view key) {
    // The set is built at the first question and reused, so blocks_ must not change after that.
    if (!new_keys_) {
        new_keys_.emplace();
        for (const std::vector<NewRow>& rows : blocks_)
            for (const NewRow& row : rows)
                for (const Row& field : row.fields) new_keys_->insert(field.key);
    }
    return new_keys_->contains(key);
}

// Returns the entry whose hash equals the row's bytes. A changed row therefore has no owner here,
// even if its key is recorded, and is left to edited_own.
const RecordedRow* FilePlanner::owner_of(const FileRecord::Entries* found, std::string_view bytes) const {
    if (!found) return nullptr;
    // Saves hashing a row whose entries belong neither to this list nor to an item of the run.
    const bool matters = std::any_of(found->begin(), found->end(), [&](const RecordedRow* e) {
        return is_own(run_, *e) || state_.item_row.count(std::string_view(e->item));
    });
    if (!matters) return nullptr;
    const std::uint64_t hash = row_hash(bytes);
    // All entries are compared, so the owner may also be an entry of another list with the same
    // bytes.
    for (const RecordedRow* entry : *found)
        if (entry->hash == hash) return entry;
    return nullptr;
}

std::optional<std::pair<std::size_t, std::size_t>> FilePlanner::as_written(const Row& row,
                                                                           std::string_view bytes) {
    // Maps each row key to all its places in the new rows, once per planner.
    if (!written_made_) {
        written_made_ = true;
        for (std::size_t b = 0; b < blocks_.size(); ++b)
            for (std::size_t n = 0; n < blocks_[b].size(); ++n)
                for (std::size_t f = 0; f < blocks_[b][n].fields.size(); ++f)
                    if (const NewRow& fresh = blocks_[b][n]; is_row_key(fresh.fields[f].key))
                        written_[fresh.fields[f].key].push_back({b, n, f});
    }
    // The key has to match before any meaning is worked out, which spares most foreign rows that
    // cost.
    const auto found = written_.find(row.key);
    if (found == written_.end()) return std::nullopt;
    const std::uint64_t meaning = row_meaning(bytes, row.yaml ? RowShape::YamlList : shape_of());
    const bool any_block = !has_table(spec_);
    // With tables, a row of the same meaning in another block does not count, because it belongs
    // inside a different table.
    for (const Written& written : found->second)
        if ((any_block || written.block == row.block) &&
            new_meaning(written.block, written.row, written.field) == meaning)
            return std::make_pair(written.block, written.row);
    return std::nullopt;
}

}  // namespace tovik::output::keyed
