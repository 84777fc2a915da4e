// The clashes of a keyed run's new rows with the rows the files keep, and the questions a run
// asks before it writes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/output/keyed_run.hpp"
#include "lib/result.hpp"

namespace tovik::output::keyed {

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
    void check(const Row& row, std::string_view bytes, bool by_key = true);

    // Every new field that an old row holds something of, in the list's order.
    const std::vector<FieldHolders>& fields() const { return fields_; }

   private:
    void make();

    const Blocks& blocks_;
    std::size_t rows_;
    bool by_table_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool made_ = false;
    std::vector<FieldHolders> fields_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> keys_, numbers_;
    std::unordered_map<std::string_view, std::vector<std::size_t>, LowerHash, LowerEqual> names_;
};

// The refusal of a file that holds what is not a row of it, or a row too long for any.
std::string not_a_row(const std::string& file, const NotRow& where, bool too_long, std::size_t max_row);

// The checks every run makes: a row the merge could never find again, two rows of the list with
// one key. The rows are fresh: their keys are looked up by view, in tables of hashes.
void check_new_rows(RunState& state, const OutputFileSpec& spec, const std::vector<NewRow>& rows);

// Every row of another folder's item database holds its Id and AegisName: read in windows.
Result<void> check_other_databases(RunState& state, const std::filesystem::path& folder,
                                   const OutputFileSpec& spec, const Blocks& blocks);

// A clash for every new field that an old row the file keeps holds something of.
void add_clashes(const RunState& state, const OutputFileSpec& spec, const NewKeys& keys,
                 std::vector<std::string>& into, std::set<std::string>& clashed);

// "The first free item id start is 25003." for a kind of id that clashed: a start the run
// accepts, whose whole list stands clear of the held ids with as many free ids again on each
// side, so that this list and the one below it can each grow by as much before they meet.
std::string first_free(const RunState& state, const std::string& what);

// Why no row of the folder counted as this list's, and what the user can do.
std::string record_note(const std::filesystem::path& folder, const FolderRecord& read);

// Names the run's moves, each with the id it moves from: a move answered for one holder is not
// one for another.
std::string moves_token(const RunState& state);

// The moves in the list's order, one line each, after a line on what happens.
std::string moves_question(const RunState& state, QuestionParts& parts);

// Names the rows changed by hand: each as it stands and as the list writes it.
std::string edits_token(const RunState& state);

// The rows changed by hand in the list's order, each with the lines that differ, after a line on
// what happened.
std::string edits_question(const RunState& state, QuestionParts& parts);

// Why no id start is offered: a name clashed, which no start clears.
std::string no_start_helps();

}  // namespace tovik::output::keyed

namespace tovik::output {

// One error naming the first 50 refusals and how many more there are, then every line of `after`.
Error refusals_error(const std::vector<std::string>& refusals, const std::vector<std::string>& after = {});

// "accessoryid.txt and accname.txt hold 2,692 rows that are not in this list. ..." for the
// counts per file (files of equal count named together, in order); nullopt when all are 0.
std::optional<std::string> rewrite_question(const std::vector<std::pair<std::string, std::size_t>>& counts);

// The same question in parts: "4 files hold rows that are not in this list", each file with its
// count, and what the answers do.
QuestionParts rewrite_parts(const std::vector<std::pair<std::string, std::size_t>>& counts);

}  // namespace tovik::output
