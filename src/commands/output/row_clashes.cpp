/*
 * Finds where a list's new rows collide with each other or with rows already in the files, and
 * words the refusals and questions a run shows before it writes. NewKeys indexes the new fields,
 * notes the first old row that holds each one, and add_clashes turns those notes into refusals.
 * check_new_rows collects the ids the list wants, and check_other_databases adds ids held
 * elsewhere. first_free reads both sets, so it has to run after they are filled and in ascending
 * order. The question functions fill QuestionParts and return the same matter as text, while the
 * token functions hash what is being asked about.
 */
#include "commands/output/row_clashes.hpp"

#include <algorithm>
#include <map>

#include "commands/cells/server_values.hpp"
#include "commands/cells/text_rules.hpp"
#include "commands/output/row_refusals.hpp"
#include "lib/euc_kr.hpp"
#include "lib/text.hpp"

namespace tovik::output::keyed {
namespace {

namespace fs = std::filesystem;

// The patterns from here to kRowTooBig go through refusal, which fills the first two places with
// the row kind and the row number. The values passed by the caller start at the third place, the
// file's name, and must keep the order of the places.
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
constexpr std::string_view kRowTooBig =
    "{} row {}: {}: its {} makes the row longer than {}, which no later run reads back; shorten it";
constexpr std::string_view kFirstFree = "The first free {} start is {}.";
constexpr std::string_view kNothingWritten = "Nothing was written.";
constexpr std::string_view kOtherRows = "{} {} {} {} that {} not in this list.";
constexpr std::string_view kRewriteAsk =
    "Replace rewrites them with this list alone; Add to them keeps them and merges this list in.";
constexpr std::string_view kMove = "{}: {} {} becomes {} in {}.";
constexpr std::string_view kMovesSummary = "{} {} {} to new ids";
// Joined to kMovesSummary only when all the moves share one step, hence the leading colon and no
// full stop.
constexpr std::string_view kMovesStep = ": each id {} {}";
constexpr std::string_view kOtherRowsSummary = "{} {} {} rows that are not in this list";
constexpr std::string_view kNotARow =
    "{} line {} is not a row of this file: {}. Remove that line (or the file) and Generate again.";
constexpr std::string_view kRowTooLong =
    "{} line {} is longer than {}, and no row this program writes is: {}. Remove that line (or the "
    "file) and Generate again.";
constexpr std::string_view kRecordMissing =
    "{}, the folder's record of the rows this program wrote there, is missing (a copy with \"cp dir/*\" "
    "leaves it out), so only rows that stand as this list writes them count as its own. Copy the "
    "record back beside the files, or remove the rows named above from the files, and Generate again.";
constexpr std::string_view kRecordUnreadable =
    "{}, the folder's record of the rows this program wrote there, cannot be read ({}), so only rows "
    "that stand as this list writes them count as its own. Put a good copy of the record in its place, "
    "or remove the rows named above from the files, and Generate again; a run that writes keeps the "
    "record aside under a name of its own.";
constexpr std::string_view kEditsSummary = "{} {} of this list {} changed by hand since it wrote {}";
constexpr std::string_view kEdit = "{}: {} (row {}) stands as {}, where this list writes {}.";
constexpr std::string_view kEditAsk =
    "Write over puts this list's rows in their place; Keep the edits leaves those rows as they stand "
    "(they are not asked about again while this list writes them the same) and writes the list's "
    "other rows.";
// For clashes recorded under kNameClash, where a new id start would change nothing.
constexpr std::string_view kNoStartHelps =
    "No id start clears these clashes: a name above (an AegisName, a constant or an NPC name) is held "
    "whatever the ids are. Rename this list's rows that would write it, or remove the rows that hold "
    "it from the files, and Generate again.";
constexpr std::string_view kMoveAsk =
    "Generate gives these rows, written before for the same items, this list's "
    "ids. Move them?";

// A comma goes before a digit when the digits left, that one included, are a multiple of three: in
// 1234567 that is at positions 1 and 4, giving 1,234,567.
std::string with_separators(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        if (at > 0 && (digits.size() - at) % 3 == 0) text += ',';
        text += digits[at];
    }
    return text;
}

// Gives "a", "a and b" or "a, b and c", and an empty text for no names.
std::string name_list(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// Keeps the first line only, so that a row of many lines fits in a one-line message. More than 60
// bytes become the first 57 and three dots, which is 60 again.
std::string shown_text(std::string_view text) {
    std::string_view line = trim_white_space(text);
    line = line.substr(0, line.find('\n'));
    line = trim_white_space(line);
    if (line.size() > 60) return std::string(line.substr(0, 57)) + "...";
    return std::string(line);
}

// How a refusal names a row whose bytes are `bytes` (in `encoding`): made only for a refusal.
std::string shown_of(const Row& row, std::string_view bytes, TextEncoding encoding = TextEncoding::Utf8) {
    // A YAML row is named by its Id, and by its name too where it has one, as in "Id 501
    // Red_Potion"; its bytes are not looked at.
    if (row.yaml) return row.name.empty() ? "Id " + row.key : "Id " + row.key + " " + row.name;
    // The bytes are converted before they are shortened, so the message is UTF-8 and the limit in
    // shown_text counts UTF-8 bytes.
    if (encoding == TextEncoding::Cp949) return shown_text(euc_kr_to_utf8(bytes));
    return shown_text(bytes);
}

// The pattern with the row's kind and number, then `values`, in its "{}" places.
std::string refusal(std::string_view pattern, const RunState& state, std::size_t n,
                    const std::vector<std::string>& values) {
    // Rows are counted from 0 in the code and from 1 in messages, so n = 0 reads as row 1.
    std::vector<std::string> all = {state.run.row_kind, std::to_string(n + 1)};
    all.insert(all.end(), values.begin(), values.end());
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only the pattern is searched for places, so a "{}" inside a value is copied as it
        // stands. Places left over once the values run out also stay in the text.
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && next < all.size()) {
            out += all[next++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// "the item id 25001" for a key that is an id, else the key.
std::string key_text(const OutputFileSpec& spec, const std::string& key) {
    // With id_in_value the id stands in the row's value and the key is a name, so the key is shown
    // without the kind of id before it.
    if (spec.id_what.empty() || spec.id_in_value) return key;
    return "the " + spec.id_what + " " + key;
}

// "1,000 items move to new ids: each id one higher" when every id moves by the same step.
std::string moves_summary(const std::vector<QuestionMove>& moves) {
    // A set, because one item may have several moves and is counted once. It holds views into
    // `moves`, which outlives it here.
    std::set<std::string_view> items;
    std::optional<long long> step;
    bool same_step = true;
    for (const QuestionMove& move : moves) {
        items.insert(move.item);
        const std::optional<std::uint64_t> from = id_number(move.from), to = id_number(move.to);
        // A move whose ends are not both numbers has no step, so the summary cannot speak of one
        // step for all.
        if (!from || !to) {
            same_step = false;
            continue;
        }
        // Signed, since ids can move down. Each step is compared with the one before: 25001 to
        // 25002 and 25005 to 25006 both give 1, which reads "each id one higher". A single
        // difference clears same_step for good.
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

// The lines of a row as a person reads them: each trimmed, blank ones left out.
std::vector<std::string_view> row_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (std::string_view line = trim_white_space(text.substr(at, end - at)); !line.empty())
            lines.push_back(line);
        // After a last line without a newline this passes the end of the text, which ends the
        // loop.
        at = end + 1;
    }
    // The lines are views into `text`, so they may be used only while it lives.
    return lines;
}

// The lines of `a` and `b` between what they share at their starts and ends, at most a few each.
std::pair<std::vector<std::string>, std::vector<std::string>> differing_lines(std::string_view a,
                                                                              std::string_view b) {
    const std::vector<std::string_view> left = row_lines(a), right = row_lines(b);
    std::size_t head = 0;
    while (head < left.size() && head < right.size() && left[head] == right[head]) ++head;
    std::size_t tail = 0;
    // The tail may not reach into the lines already counted in the head. For "x, x" against "x"
    // the head is 1 and the right side has nothing left, so the tail stays 0 and one x shows as
    // the difference. Without the bound a line would count twice and the range shown would be
    // wrong.
    while (tail < left.size() - head && tail < right.size() - head &&
           left[left.size() - 1 - tail] == right[right.size() - 1 - tail])
        ++tail;
    constexpr std::size_t kShown = 6;
    auto lines = [&](const std::vector<std::string_view>& all) {
        std::vector<std::string> out;
        // With A, B, C against A, X, C both head and tail are 1, so only B and X are listed. A
        // seventh differing line is replaced by "..." and the rest are dropped.
        for (std::size_t i = head; i < all.size() - tail; ++i) {
            if (out.size() == kShown) {
                out.push_back("...");
                break;
            }
            out.push_back(shown_text(all[i]));
        }
        return out;
    };
    // shown_text has copied each line by now, so the result does not depend on the texts of `a`
    // and `b`.
    return {lines(left), lines(right)};
}

// "\"ArmorLevel: 7\"" for the lines, "nothing" for none.
std::string quoted_lines(const std::vector<std::string>& lines) {
    if (lines.empty()) return "nothing";
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "\"" : " / \"") + line + "\"";
    return text;
}

}  // namespace

// Call it once for each old row that stays. It looks the row's key, number and name up in the new
// fields and fills only holders still empty, so the first old row met is the one a refusal names.
// The holders own copies, because the row and its bytes need not last beyond the call. With
// `by_key` false the key is passed over, but number and name still count.
void NewKeys::check(const Row& row, std::string_view bytes, bool by_key) {
    if (!made_) make();
    // By table, a key in one block's table does not clash with the same key in another's. This
    // looks at fields_, so it is of use only after make().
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
    // Rows without a name are left out, here as in make(), or all of them would seem to share one.
    if (!row.name.empty())
        if (auto at = names_.find(row.name); at != names_.end())
            for (std::size_t i : at->second)
                if (Holder& holder = fields_[i].name; !holder.found && held(i))
                    holder = {true, {}, {}, shown_of(row, bytes, encoding_)};
}

// Builds the index from the blocks, which must have at least rows_ entries each and must stay
// unchanged while this object is used: fields_ points into them and the maps' keys are views of
// their strings.
void NewKeys::make() {
    // Set even if no field is found, so that a list without keys is not walked again for each old
    // row.
    made_ = true;
    // Rows are the outer loop and blocks the inner one, so fields() follows the list's order, and
    // so do the refusals made from it.
    for (std::size_t n = 0; n < rows_; ++n)
        for (std::size_t b = 0; b < blocks_.size(); ++b)
            for (const Row& field : blocks_[b][n].fields)
                if (is_row_key(field.key))
                    fields_.push_back({
                        .row = n, .field
                        = &field
                        , .block = b
                    });
    // The maps hold positions in fields_, not pointers to its elements. One key can have several
    // positions, as when two blocks write the same row, and check() then marks each of them.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const Row& field
        = *fields_[i].field;
        keys_[field.key].push_back(i);
        if (field.number) numbers_[*field.number].push_back(i);
        if (!field.name.empty()) names_[field.name].push_back(i);
    }
}

namespace {

// 4194304 reads as "4 MiB" and 65536 as "65536 bytes".
std::string bound_text(std::size_t max_row) {
    const bool mib = max_row >= (std::size_t{1} << 20);
    return mib ? std::to_string(max_row >> 20) + " MiB" : std::to_string(max_row) + " bytes";
}

// The field of a row's longest line, by its name ("identifiedDisplayName", "Name").
std::string longest_field(std::string_view row) {
    // The longest line stands for the field that makes the row too big. Of lines equally long the
    // first is kept.
    std::string_view longest;
    for (std::size_t at = 0; at < row.size();) {
        std::size_t end = row.find('\n', at);
        if (end == std::string_view::npos) end = row.size();
        if (end - at > longest.size()) longest = row.substr(at, end - at);
        at = end + 1;
    }
    // What stands before the first "=" or ":" is taken as the name, and the loops below strip list
    // dashes, brackets and quotes, so "- Name: ..." gives Name.
    std::string_view name = trim_white_space(longest.substr(0, longest.find_first_of("=:")));
    while (!name.empty() && (name.front() == '[' || name.front() == '"' || name.front() == '-'))
        name = trim_white_space(name.substr(1));
    while (!name.empty() && (name.back() == ']' || name.back() == '"')) name.remove_suffix(1);
    // An empty name, one over 40 bytes or one with a blank inside is more likely text than a
    // field's name, so the message falls back to "its value".
    if (name.empty() || name.size() > 40 || name.find_first_of(" \t") != std::string_view::npos)
        return "value";
    return std::string(name);
}

// A question's token: its hash as 16 hexadecimal digits.
std::string hash_token(std::uint64_t hash) {
    std::string text(16, '0');
    // Filled from the last digit back, four bits at a time. Leading zeros stay, so each token has
    // the same length.
    for (std::size_t i = 16; i-- > 0; hash >>= 4)
        text[i] = hex_digit(static_cast<unsigned>(hash & 15), HexCase::Lower);
    return text;
}

}  // namespace

std::string not_a_row(const std::string& file, const NotRow& where, bool too_long, std::size_t max_row) {
    if (too_long)
        return fill_text(kRowTooLong, {file, std::to_string(where.line), bound_text(max_row), where.text});
    return fill_text(kNotARow, {file, std::to_string(where.line), where.text});
}

void check_new_rows(RunState& state, const OutputFileSpec& spec, const std::vector<NewRow>& rows) {
    // The keys are views into `rows`, so the tables must not outlive the list. Names have a table
    // of their own that ignores case: "Red_Potion" and "RED_POTION" are the same name.
    std::unordered_map<std::string_view, std::size_t> keys, numbers;
    std::unordered_map<std::string_view, std::size_t, LowerHash, LowerEqual> names;
    keys.reserve(rows.size());
    if (spec.id_in_value) numbers.reserve(rows.size());
    // Two rows that share key, number and name would otherwise be refused three times over.
    std::set<std::size_t> named;  // rows named already: one line a row and file
    std::vector<std::uint64_t>* wanted = nullptr;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const NewRow& row = rows[n];
        // A row no later run could read back is never written.
        if (row.utf8.size() > state.run.max_row) {
            state.refusals.push_back(refusal(
                kRowTooBig, state, n, {spec.name, longest_field(row.utf8), bound_text(state.run.max_row)}));
            // The row's keys are not entered either, so it causes no further refusals and its ids
            // are not counted as wanted.
            continue;
        }
        // Blank text without fields is let through: there is nothing in it to find again.
        if (row.fields.empty() && !cells::is_blank(row.utf8))
            state.refusals.push_back(refusal(kNoKey, state, n, {spec.name}));
        for (const Row& field : row.fields) {
            if (!is_row_key(field.key)) continue;
            // `value` as compared, `shown` as written.
            auto twice = [&](auto& seen, auto value, std::string_view shown) {
                // emplace leaves an existing entry alone, so `at->second` is the first row with
                // this value, which the refusal names. A row that repeats its own key is no clash,
                // hence the comparison with n.
                auto [at, added] = seen.emplace(value, n);
                if (!added && at->second != n && named.insert(n).second)
                    state.refusals.push_back(
                        refusal(kListTwice, state, n,
                                {spec.name, std::to_string(at->second + 1), std::string(shown)}));
            };
            twice(keys, std::string_view(field.key), field.key);
            // Equal numbers are a clash only where the number is the id itself.
            if (spec.id_in_value && field.number)
                twice(numbers, std::string_view(*field.number), *field.number);
            if (!field.name.empty()) twice(names, std::string_view(field.name), field.name);
            if (spec.id_what.empty()) continue;
            // The id comes from the value or from the key, as the file's kind has it. A key that
            // is not a number adds nothing to the wanted ids.
            if (std::optional<std::uint64_t> id =
                    spec.id_in_value ? id_number(field.number) : decimal_id(field.key)) {
                // Looked up on the first id only, so a file without ids leaves no empty entry in
                // state.wanted.
                if (!wanted) {
                    wanted = &state.wanted[spec.id_what];
                    wanted->reserve(wanted->size() + rows.size());
                }
                wanted->push_back(*id);
            }
        }
    }
}

// Reads each of the run's other item databases once and refuses new rows whose Id or AegisName is
// held there. An error from opening or scanning ends the run's check at once, while clashes are
// gathered in state.refusals.
Result<void> check_other_databases(RunState& state, const fs::path& folder, const OutputFileSpec& spec,
                                   const Blocks& blocks) {
    if (!spec.item_database) return {};
    for (const std::string& other : state.run.other_item_databases) {
        // The other databases are named relative to the parent of the output folder.
        const fs::path file = folder.parent_path() / fs::path(other);
        Result<files::OpenedFile> opened = open_merge_input(file, std::nullopt);
        if (!opened) return opened.take_error();
        // Opening gave no error but there is no file to read, so this database holds nothing.
        if (!opened->handle.is_open()) continue;
        // A fresh index for each file, so that a holder found in one database is not reported
        // under another's name.
        NewKeys keys(blocks, state.run.rows);
        // Ids go in under "item id", the name first_free looks them up by, and are appended in
        // file order, so they need sorting before first_free searches them.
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
            // The scan did not cover the whole file, so the row too long is reported and not the
            // clashes found up to there.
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
            if (field.name.found) {
                state.refusals.push_back(refusal(kNameHeld, state, field.row, {
                    other, field
                    .field
                    ->name, field
                    .name.shown, state.items[field.row]
                }));
                state.clashed.insert(std::string(kNameClash));
            }
        }
    }
    return {};
}

// Turns the holders noted by NewKeys::check into refusals in `into`, and records in `clashed`
// which kinds of id, or names, were hit. Call it after the last old row has been checked. If none
// was, fields() is empty and nothing is added.
void add_clashes(const RunState& state, const OutputFileSpec& spec, const NewKeys& keys,
                 std::vector<std::string>& into, std::set<std::string>& clashed) {
    for (const FieldHolders& holders : keys.fields()) {
        const Row& field
        = *holders.field;
        const std::size_t n = holders.row;
        if (holders.key.found) {
            // The same constant with another number is a change of id, so both numbers are shown.
            // With equal numbers, or with none on one side, the row is simply there already.
            if (holders.key.number && field.number && *holders.key.number != *field.number)
                into.push_back(refusal(kConstantHeld, state, n, {
                    spec.name, field
                    .key, *holders.key.number, *field
                    .number
                }));
            else
                into.push_back(refusal(kKeyHeld, state, n, {
                    spec.name, key_text(spec, field.key), holders.key.shown, state.items[n]
                }));
            // A name held (a constant's, a table key's) stays held whatever the ids are.
            clashed.insert(spec.id_what.empty() || spec.id_in_value ? std::string(kNameClash) : spec.id_what);
        } else if (field.number && holders.number.found) {
            // Reached only when the key itself is free, so a field is not refused for both its key
            // and its number. The holder's key tells which constant has the id now.
            into.push_back(refusal(kIdHeld, state, n, {
                spec.name, *field
                .number, holders.number.key, field
                .key
            }));
            if (spec.id_in_value) clashed.insert(spec.id_what);
        }
        // Apart from the chain above: a field can clash by its name as well as by its key or
        // number.
        if (holders.name.found) {
            into.push_back(refusal(kNameHeld, state, n, {
                spec.name, field
                .name, holders.name.shown, state.items[n]
            }));
            clashed.insert(std::string(kNameClash));
        }
    }
}

// Offers a start for ids of the kind `what`, or an empty text when none is wanted or none fits.
// The wanted and held ids must both be in ascending order: the first and last wanted ids are taken
// as the lowest and highest, and the held ones are searched by halves.
std::string first_free(const RunState& state, const std::string& what) {
    auto wanted = state.wanted.find(what);
    if (wanted == state.wanted.end() || wanted->second.empty()) return {};
    const std::uint64_t low = *wanted->second.begin();
    // The room the list needs, gaps included: ids 25001 to 25010 in 4 rows need 10. It is never
    // less than the number of rows.
    const std::uint64_t span = std::max<std::uint64_t>(*wanted->second.rbegin() - low + 1, state.run.rows);
    // Item ids as the generators check them; other ids are 32-bit.
    const std::uint64_t least = what == "item id" ? 1 : 0;
    const std::uint64_t most = what == "item id" ? cells::kMaxItemId : 0xFFFFFFFFull;
    // Lets `held` be a reference in both cases, so a long list of held ids is not copied.
    static const std::vector<std::uint64_t> kNone;
    auto held_of = state.held.find(what);
    const std::vector<std::uint64_t>& held = held_of == state.held.end() ? kNone : held_of->second;
    // The first start from `from` whose room [start - span, start + 2 span) holds no held id.
    auto clear_from = [&](std::uint64_t start) -> std::optional<std::uint64_t> {
        while (start + span - 1 <= most) {
            // The room below is cut off at `least`, since subtracting a whole span from a small
            // start would wrap around.
            const std::uint64_t room = start - std::min(start - least, span);
            auto in_room = std::lower_bound(held.begin(), held.end(), room);
            if (in_room == held.end() || *in_room >= start + 2 * span) return start;
            // Jumps to where the held id lies just below the room. With one wanted id 25001 that
            // is held, span is 1, the room is 25000 to 25002 and the next start is 25003, whose
            // room begins at 25002.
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
            // The start would have to lie below `least`. Leaving here also keeps the subtraction
            // on the next line from wrapping, and ends the loop when `least` is 0.
            if (*in_room < least + 2 * span) return std::nullopt;
            // Goes down until the held id lies just above the room: with span 3 and id 500 held
            // the start is 494 and its room ends at 499.
            start = std::min(start - 1, *in_room - 2 * span);
        }
        return std::nullopt;
    };
    std::optional<std::uint64_t> start = clear_from(std::max(low, least));
    // Searched only if the list fits in the range at all; otherwise `most - span + 1` would fall
    // below `least` or wrap around.
    if (!start && span <= most - least + 1)
        start = clear_below(std::min(std::max(low, least), most - span + 1));
    if (!start) return {};
    return fill_text(kFirstFree, {what, std::to_string(*start)});
}

std::string record_note(const fs::path& folder, const FolderRecord& read) {
    const std::string record = path_text(folder / std::string(kRecordName));
    if (read.state == FolderRecord::Missing) return fill_text(kRecordMissing, {record});
    return fill_text(kRecordUnreadable, {record, read.why});
}

std::string moves_token(const RunState& state) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    auto add = [&](std::string_view text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
        // Closes each text with a byte that UTF-8 never uses, so that "ab", "c" and "a", "bc" give
        // different hashes.
        hash = (hash ^ 0xFF) * 1099511628211ull;
    };
    for (const auto& [key, files] : state.moves) {
        const auto& [item, what, was, now] = key;
        for (std::string_view part :
             {std::string_view(item), std::string_view(what), std::string_view(was), std::string_view(now)})
            add(part);
        // The files count too, so the same move in one more file gives another token.
        for (const std::string& file : files) add(file);
    }
    return hash_token(hash);
}

std::string moves_question(const RunState& state, QuestionParts& parts) {
    for (const auto& [key, files] : state.moves) {
        const auto& [item, what, was, now] = key;
        auto row = state.item_row.find(std::string_view(item));
        // Rows count from 1 here, so an item not found in the list gets 0 and sorts before the
        // others.
        parts.moves.push_back(
            {row == state.item_row.end() ? 0 : row->second + 1, item, what, was, now, files});
    }
    // Stable, so moves of the same row keep the order they have in state.moves.
    std::stable_sort(parts.moves.begin(), parts.moves.end(),
                     [](const QuestionMove& a, const QuestionMove& b) { return a.row < b.row; });
    parts.summary = moves_summary(parts.moves);
    parts.prompt = std::string(kMoveAsk);
    std::string text = parts.summary + ".\n";
    for (const QuestionMove& move : parts.moves)
        text += fill_text(kMove, {move.item, move.what, move.from, move.to, name_list(move.files)}) + "\n";
    return text + parts.prompt;
}

std::string edits_token(const RunState& state) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    auto add = [&](std::uint64_t value) {
        // Takes each number as 8 bytes, lowest first. The width is fixed, so no separator is
        // needed between them.
        for (int i = 0; i < 8; ++i, value >>= 8) hash = (hash ^ (value & 0xFF)) * 1099511628211ull;
    };
    for (const HandEdit& edit : state.hand_edits) {
        // The row's place in the list is part of the token, and the texts enter by their hashes,
        // so a further edit to a row, or a list that writes it otherwise, changes the token.
        add(edit.row);
        add(row_hash(edit.file));
        add(edit.standing_hash);
        add(edit.written_hash);
    }
    return hash_token(hash);
}

std::string edits_question(const RunState& state, QuestionParts& parts) {
    for (const HandEdit& edit : state.hand_edits) {
        // Only the lines that differ go into the question. A side with none left is worded
        // "nothing" by quoted_lines.
        auto [standing, written] = differing_lines(edit.standing, edit.written);
        parts.edits.push_back(
            {edit.row + 1, state.items[edit.row], edit.file, std::move(standing), std::move(written)});
    }
    // Stable, so edits of one row in several files stay in the order they were found.
    std::stable_sort(parts.edits.begin(), parts.edits.end(),
                     [](const QuestionEdit& a, const QuestionEdit& b) { return a.row < b.row; });
    const std::size_t rows = parts.edits.size();
    parts.summary = fill_text(kEditsSummary, {with_separators(rows), rows == 1 ? "row" : "rows",
                                              rows == 1 ? "was" : "were", rows == 1 ? "it" : "them"});
    parts.prompt = std::string(kEditAsk);
    std::string text = parts.summary + ".\n";
    for (const QuestionEdit& edit : parts.edits)
        text += fill_text(kEdit, {edit.file, edit.item, std::to_string(edit.row), quoted_lines(edit.standing),
                                  quoted_lines(edit.written)}) +
                "\n";
    return text + parts.prompt;
}

std::string no_start_helps() {
    return std::string(kNoStartHelps);
}

}  // namespace tovik::output::keyed

namespace tovik::output {

using namespace keyed;

// The refusals come first, then the lines of `after`, each on its own line, and last the note that
// nothing was written. Return it only from a run that stops before writing.
Error refusals_error(const std::vector<std::string>& refusals, const std::vector<std::string>& after) {
    std::string text = first_lines(refusals);
    for (const std::string& line : after) text += "\n" + line;
    return make_error(text + "\n" + std::string(kNothingWritten));
}

// Files with a count of 0 are left out and the others keep their order. Counts that are all 0
// still give parts, with a summary of "0 files hold", where rewrite_question returns nullopt.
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
    // A vector and not a map, so groups come in the order their counts first appear. Counts a: 5,
    // b: 0, c: 5, d: 1 give "a and c hold 5 rows that are not in this list. d holds 1 row that is
    // not in this list.", and then what the answers do.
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

}  // namespace tovik::output
