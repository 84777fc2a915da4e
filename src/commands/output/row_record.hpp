// The output folder's own record of the rows the program wrote there, and for which list. It is
// written in the same commit as the files; a row counts as the program's only while its file
// still holds it as written (the same bytes, white space around it aside).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::output {

// One row of the record. The views point into the RowRecord it was read from, or into the
// caller's strings for a row the run writes.
struct RecordedRow {
    std::string_view list;  // the identity the page sent with the run
    std::string_view file;  // the file's name in the folder
    std::string_view item;  // the row's item (its AegisName or sprite): the same item takes its place
    std::string_view key;   // the row's key, as the merge compares keys
    std::uint64_t hash = 0;
    // Set: the row was changed by hand and the person chose to keep it; `hash` is the row as they
    // left it, this the list's own row then. It stays theirs while the list's row reads the same.
    std::uint64_t kept = 0;
};

// A record as read: one buffer holding every decoded field, the rows viewing it (rows of one
// list or file share one view of it). Moving it keeps the views valid.
class RowRecord {
   public:
    RowRecord() = default;
    RowRecord(RowRecord&&) = default;
    RowRecord& operator=(RowRecord&&) = default;

    // The rows of a record's bytes; no rows when they are not a whole record this program
    // writes (its rows then count as no one's: they are kept and clash, never dropped).
    static RowRecord parse(std::string bytes);
    // The same, nullopt when the bytes are no whole record. Line ends of CR LF throughout (a
    // Windows editor, a checkout that converts them) read as line feeds.
    static std::optional<RowRecord> read(std::string bytes);

    const std::vector<RecordedRow>& rows() const { return rows_; }
    std::vector<RecordedRow>::const_iterator begin() const { return rows_.begin(); }
    std::vector<RecordedRow>::const_iterator end() const { return rows_.end(); }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // About the bytes its rows take written again (the record after a run is about as long).
    std::size_t text_size() const { return text_size_; }

   private:
    void measure();

    std::unique_ptr<std::string> bytes_;  // apart, so that a move keeps it where the views point
    std::vector<RecordedRow> rows_;
    std::size_t text_size_ = 0;
};

// The record's text, a row at a time: rows of the record read and new rows alike, each encoded
// as it comes (the views need to live only for the call).
class RowRecordWriter {
   public:
    RowRecordWriter();
    // Room for `bytes` of text: a record of hundreds of thousands of rows is not grown by doubling.
    void reserve(std::size_t bytes) { text_.reserve(bytes); }
    void add(const RecordedRow& row);
    // The whole record; the writer is spent.
    std::string text() &&;

   private:
    std::string text_;
    std::string list_, file_;  // of the last group line written
    bool grouped_ = false;     // a list and a file line are written
    std::size_t rows_ = 0;
};

// The record's name inside a kind folder.
inline constexpr std::string_view kRecordName = ".tovik-rows";

// The row's bytes as the record knows them: white space around it and the CR of CR LF line
// ends aside.
std::uint64_t row_hash(std::string_view row);

// The folder's record as read.
struct FolderRecord {
    enum State { Read, Missing, Unreadable } state = Missing;
    RowRecord rows;
    std::string why;  // Unreadable: what is wrong with it
};
FolderRecord read_folder_record(const std::filesystem::path& folder);

// The folder's record; empty when there is none or it cannot be read.
RowRecord read_row_record(const std::filesystem::path& folder);

}  // namespace tovik::output
