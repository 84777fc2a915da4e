// The output folder's own record of the rows the program wrote there, and for which list. It is
// written in the same commit as the files; a row counts as the program's only while its file
// still holds it as written (the same bytes, white space around it aside).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::generate {

struct RecordedRow {
    std::string list;  // the identity the page sent with the run
    std::string file;  // the file's name in the folder
    std::string item;  // the row's item (its AegisName or sprite): the same item takes its place
    std::string key;   // the row's key, as the merge compares keys
    std::uint64_t hash = 0;
};

// The record's name inside a kind folder.
inline constexpr std::string_view kRecordName = ".tovik-rows";

// The row's bytes as the record knows them.
std::uint64_t row_hash(std::string_view row);

// The folder's record; empty when there is none or it cannot be read (its rows then count as no
// one's: they are kept and clash, never dropped).
std::vector<RecordedRow> read_row_record(const std::filesystem::path& folder);

std::string row_record_text(const std::vector<RecordedRow>& rows);

}  // namespace tovik::generate
