// Values as rAthena's map-server reads them. A value it would refuse, drop or read as something
// else is either written in the form it reads as meant, or refused (naming the row and field)
// before any file is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/result.hpp"

namespace tovik::output {

// The highest item id the generators write. rAthena's own items end near 1,230,000; much larger
// ids make its map-server size its tables by them and run out of memory at start.
inline constexpr std::uint32_t kMaxItemId = 2000000;

// Fails unless every id of `count` rows from `start` lies in 1 to kMaxItemId; `what` names the
// rows ("headgear item ids").
Result<void> check_item_ids(std::string_view what, std::uint32_t start, std::size_t count);
// One id given by the row itself; `where` names it ("package entry 2").
Result<void> check_item_id(std::string_view where, std::uint32_t id);

// A YAML-unsigned field typed as text (weight, defence): nullopt when the text is blank (the line
// is left out and rAthena takes 0), else the digits rAthena reads. Surrounding white space and a
// leading "+" are dropped; anything else that is not a whole number of 0 or more is refused. The
// digits are a view into `text`.
Result<std::optional<std::string_view>> unsigned_text_field(std::string_view row_kind, std::size_t row_index,
                                                            std::string_view field, std::string_view text);

// Fails when a signed value is below 0 where rAthena reads the field unsigned.
Result<void> check_not_negative(std::string_view row_kind, std::size_t row_index, std::string_view field,
                                std::int64_t value);

// An AegisName that ends up empty gives an entry rAthena drops.
Result<void> check_aegis_name(std::string_view row_kind, std::size_t row_index, std::string_view aegis_name);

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

struct OutputRun;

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

template <class ReadOne>
auto read_rows_marking_refused(std::size_t count, ReadOne read_one)
    -> RowReadings<decltype(read_one(std::size_t{0}, std::declval<RowRefusals&>()))> {
    RowReadings<decltype(read_one(std::size_t{0}, std::declval<RowRefusals&>()))> read;
    read.rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) read.rows.push_back(read_one(i, read.refusals));
    read.refused = read.refusals.refused_rows(count);
    return read;
}

// The first `shown` lines, then "... and N more" for the rest, one a line.
// Enough for every fault of a list of thousands of rows; a text past it would only slow the window.
inline constexpr std::size_t kShownLines = 10000;
std::string first_lines(const std::vector<std::string>& lines, std::size_t shown = kShownLines);

// Armour levels rAthena knows: 1 and 2.
inline constexpr std::uint32_t kMaxArmorLevel = 2;

// rAthena's monster AI types, written with two digits ("04"); nullopt for a number it does not know.
std::optional<std::string> mob_ai_text(std::uint32_t ai);

// One of rAthena's weapon subtypes ("1hSword", "Whip"; white space around it and ASCII case aside).
bool is_weapon_subtype(std::string_view text);

// The weapon subtypes rAthena restricts to one gender: "Female" for whips, "Male" for musical
// instruments, nullopt for the rest.
std::optional<std::string_view> weapon_gender(std::string_view subtype);

}  // namespace tovik::output
