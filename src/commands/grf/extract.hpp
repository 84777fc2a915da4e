// Writing archive entries out as files under one folder, on every core.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commands/grf/byte_source.hpp"
#include "commands/grf/grf_reader.hpp"
#include "lib/result.hpp"

namespace tovik {

// The output name with '\' as '/', or nullopt when it would leave the output folder
// (absolute, a drive prefix, or a ".." component).
std::optional<std::string> safe_output_name(std::string output_name);

// An entry whose output passes this many bytes is inflated piece by piece into its file, whatever
// size it declares, so the workers together never hold more than a few of these in memory.
inline constexpr std::uint64_t kStreamedEntryBytes = 16ull << 20;

// Which side a failure of inflate_entry_to came from: the entry's bytes, or the sink.
enum class EntryFault { None, Entry, Sink };
// The entry's inflated bytes into `sink`: in one piece while they stay within
// kStreamedEntryBytes, else in pieces of at most 1 MiB. `window` and `span` as
// StoredWindow::stored takes them.
Result<void> inflate_entry_to(const ByteSource& source, StoredWindow& window, StoredSpan span,
                              const GrfEntry& entry, const InflateSink& sink, EntryFault& fault);

// The texts are the caller's, kept for the call.
struct ExtractJob {
    const GrfEntry* entry = nullptr;
    std::string_view path;         // the caller's path text (for the error text)
    std::string_view output_name;  // before the separator change
};

// The name a file is written under until it is complete: beside it, ".{leaf}.{tag}.tovik-part",
// where `tag` is unique to the run and the attempt. While a run writes them it holds the lock of
// their folder, or else each one's own, so another run takes over only what a stopped one left.
inline constexpr std::string_view kExtractionTempSuffix = ".tovik-part";
std::string extraction_temp_name(const std::string& leaf, std::string_view tag);
// Whether a folder entry is named as a temporary of some run.
bool is_extraction_temp_name(std::string_view name);

// Extracts the jobs; the answer is the number of files written (jobs of one output name count once). An entry
// that cannot be read is skipped and the others are written; the error then says how many were written and
// names each unreadable entry with its reason. A write or folder error is that of the first failing job in
// list order (later jobs may have been written by then). A run into a folder that another extraction
// is writing into waits until that one ends.
Result<std::uint32_t> extract_grf_entries(const ByteSource& source, const std::filesystem::path& output_dir,
                                          const std::vector<ExtractJob>& jobs);

}  // namespace tovik
