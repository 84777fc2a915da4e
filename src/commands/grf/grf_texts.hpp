// The texts the archive commands answer with: every refusal and every prefix, named once.
// "FILE_MODIFIED_EXTERNALLY" is a protocol token the content browser tests for.
#pragma once

namespace tovik::grf_text {

// Reading.
inline constexpr char kVersionUnsupported[] = "Unsupported GRF version 0x{} (only 0x200 is supported)";
// The reader and the rename writer both answer with this text and the signature one below;
// GrfCheckTexts has no fields to word them apart.
inline constexpr char kTooSmall[] = "File too small to be a GRF";
inline constexpr char kBadSignature[] = "Not a GRF file (bad signature)";
inline constexpr char kReaderTableOffsetOut[] = "GRF filetable offset out of bounds";
inline constexpr char kReaderTableDataOut[] = "GRF filetable data out of bounds";
// Ends in a colon and a space because the inflater's own text is appended directly.
inline constexpr char kReaderTableInflate[] = "Filetable decompress error: ";
inline constexpr char kReaderUnterminated[] = "GRF entry: unterminated filename";
// The number is kGrfMaxRecords written out, not filled in, so the two must change together.
inline constexpr char kTooManyRecords[] =
    "The GRF's file table lists more than 4194304 entries; it is damaged or built to exhaust memory";
// The first placeholder takes the table's bound and the second the archive's length, in that
// order.
inline constexpr char kTableTooLarge[] =
    "The GRF's file table inflates to more than {} bytes, which an archive of {} bytes cannot back; it is "
    "damaged or built to exhaust memory";
// Opens a quote that kDataOutOfBounds closes, with the entry's name between them: "Entry 'a.txt':
// data out of bounds".
inline constexpr char kEntryPrefix[] = "Entry '";
inline constexpr char kDataOutOfBounds[] = "': data out of bounds";
// The closing quote and colon are added by grf_entry_decompress_text after the name.
inline constexpr char kDecompressPrefix[] = "Decompress '";

// Renaming (the writer keeps its own wording of the same checks).
inline constexpr char kWriterVersion[] = "Unsupported GRF version";
inline constexpr char kWriterTableOffsetOut[] = "File table offset out of bounds";
inline constexpr char kWriterTableDataOut[] = "File table data out of bounds";
inline constexpr char kWriterTableInflate[] = "Filetable decompress: ";
inline constexpr char kWriterUnterminated[] = "GRF: unterminated filename";
// A zero byte ends a name in the table, so a new name holding one would be cut short there. The
// placeholder takes the old name.
inline constexpr char kNewNameHoldsNul[] = "New name for '{}' holds a NUL character";
// Old names are compared by rename key, so "Data/A.txt" and "data\a.txt" collide although they
// differ as text.
inline constexpr char kRenameKeysOneEntry[] = "Rename keys '{}' and '{}' name the same entry";
// Given when two file records would receive new names of the same key, so names differing only in
// case or separator count as one.
inline constexpr char kRenameDoubles[] = "Rename would give two entries the name '{}'";
// Given when a file record that is not itself renamed already has the key of a new name that some
// record receives.
inline constexpr char kRenameNamesExisting[] = "Rename to '{}' names an existing entry";
// Put before the failed step's own error when a rename plan is applied.
inline constexpr char kWriteFailed[] = "Failed to write GRF: ";
inline constexpr char kChangedWhileSaving[] = "the file changed while saving";
inline constexpr char kCompressFailed[] = "Compress error: ";
inline constexpr char kModifiedExternally[] = "FILE_MODIFIED_EXTERNALLY";
inline constexpr char kCannotVerify[] = "Cannot verify file: ";
inline constexpr char kSaveBusy[] =
    "Another program, or another save, holds this archive; try again when it has let it go";

// Commands.
inline constexpr char kFileNotFound[] = "File not found: ";
inline constexpr char kMtimeReadFailed[] = "Failed to read file: ";
inline constexpr char kInvalidFileTime[] = "Invalid file time";
inline constexpr char kExtractPrefix[] = "Extract '";
inline constexpr char kWritePrefix[] = "Write '";
inline constexpr char kNamesAFolder[] = "the name ends in a path separator, so it names a folder, not a file";
inline constexpr char kCreateDir[] = "Create dir: ";
inline constexpr char kChangedSinceListed[] =
    "The GRF was changed since it was listed; open it again to extract from it";
inline constexpr char kIndexOutOfListing[] = "No file at index {} of the GRF's listing";
inline constexpr char kIndicesNeedToken[] =
    "invalid args `listingToken` for command `grf_extract_files`: indices need the token of their listing";
inline constexpr char kPathsOrIndices[] = "Give the files to extract as paths or as indices, not both";

}  // namespace tovik::grf_text
