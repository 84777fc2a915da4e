// Values as rAthena's map-server reads them. A value it would refuse, drop or read as something
// else is either written in the form it reads as meant, or refused (naming the row and field)
// before any file is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lib/result.hpp"

namespace tovik::generate {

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

// The rows a run refuses, gathered so that one run names them all, each row by its first fault.
class RowRefusals {
   public:
    // `error` is a row's text ("headgear row 3: ..."); the row's sprite name and item id join it
    // when the run names several.
    void add(Error error, std::string_view sprite_name, std::uint32_t item_id);
    bool empty() const { return lines_.empty(); }
    // Each refused row's text as added.
    const std::vector<std::string>& lines() const { return lines_; }
    // One refusal: its text as it stands. Several: a count, then the first 50 and how many more.
    Error error() const;

   private:
    std::vector<std::string> lines_;
    std::vector<std::string> named_;
};

// Every row read by `read_one(i)` (a Result of the row's reading); the refused rows, named by
// `sprite_of(i)` and their item id from `item_id_start`, make one error.
template <class ReadOne, class SpriteOf>
auto read_every_row(std::size_t count, std::uint32_t item_id_start, ReadOne read_one, SpriteOf sprite_of)
    -> Result<std::vector<std::remove_cvref_t<decltype(*read_one(std::size_t{0}))>>> {
    std::vector<std::remove_cvref_t<decltype(*read_one(std::size_t{0}))>> rows;
    RowRefusals refused;
    for (std::size_t i = 0; i < count; ++i) {
        auto read = read_one(i);
        if (read)
            rows.push_back(std::move(*read));
        else
            refused.add(read.take_error(), sprite_of(i), item_id_start + static_cast<std::uint32_t>(i));
    }
    if (!refused.empty()) return refused.error();
    return rows;
}

// Every row's reading, a refused row's left as T{} and marked, with the refusals: the run goes on
// to check the other rows against the files, so that one refusal names every fault.
template <class T>
struct RowReadings {
    std::vector<T> rows;
    std::vector<bool> refused;
    RowRefusals refusals;
};

template <class ReadOne, class SpriteOf>
auto read_rows_marking_refused(std::size_t count, std::uint32_t item_id_start, ReadOne read_one,
                               SpriteOf sprite_of)
    -> RowReadings<std::remove_cvref_t<decltype(*read_one(std::size_t{0}))>> {
    RowReadings<std::remove_cvref_t<decltype(*read_one(std::size_t{0}))>> read;
    read.rows.resize(count);
    read.refused.resize(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        auto row = read_one(i);
        if (row) {
            read.rows[i] = std::move(*row);
            continue;
        }
        read.refusals.add(row.take_error(), sprite_of(i), item_id_start + static_cast<std::uint32_t>(i));
        read.refused[i] = true;
    }
    return read;
}

// The first `shown` lines, then "... and N more" for the rest, one a line.
std::string first_lines(const std::vector<std::string>& lines, std::size_t shown = 50);

// Armour levels rAthena knows: 1 and 2.
inline constexpr std::uint32_t kMaxArmorLevel = 2;

// rAthena's monster AI types, written with two digits ("04"); nullopt for a number it does not know.
std::optional<std::string> mob_ai_text(std::uint32_t ai);

// One of rAthena's weapon subtypes ("1hSword", "Whip"; white space around it and ASCII case aside).
bool is_weapon_subtype(std::string_view text);

// The weapon subtypes rAthena restricts to one gender: "Female" for whips, "Male" for musical
// instruments, nullopt for the rest.
std::optional<std::string_view> weapon_gender(std::string_view subtype);

}  // namespace tovik::generate
