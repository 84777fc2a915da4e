// The rename writer: new names for file entries, written as a new file table. Entry data
// never moves. The plan is a list of writes whose order keeps a complete table on disk at
// every moment, so a failure part-way leaves a readable archive.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "commands/grf/byte_buffer.hpp"
#include "commands/grf/byte_source.hpp"
#include "lib/result.hpp"

namespace tovik {

// Keys by their rename key, values with '/' as '\'. Refuses two keys that fold to one
// and new names holding U+0000.
Result<std::map<std::string, std::string>> normalize_rename_map(
    const std::map<std::string, std::string>& renames);

struct GrfWriteStep {
    enum class Kind { Write, Sync, Truncate } kind = Kind::Write;
    std::uint64_t offset = 0;  // Write: where; Truncate: the new length
    std::string_view bytes;    // Write: in the plan's buffers
};

struct GrfRenamePlan {
    std::uint32_t renamed = 0;  // records that got a new name
    std::vector<GrfWriteStep> steps;
    std::uint64_t final_length = 0;
    std::uint64_t original_length = 0;  // the archive's length before any step
    std::vector<ByteBuffer> buffers;    // what the writes write
};

// Everything but the writing: checks, the new table, where it goes. Nothing is written.
Result<GrfRenamePlan> plan_grf_rename(const ByteSource& archive,
                                      const std::map<std::string, std::string>& renames);

class GrfWriteTarget {
   public:
    virtual ~GrfWriteTarget() = default;
    virtual Result<void> write_at(std::uint64_t offset, std::string_view bytes) = 0;
    virtual Result<void> sync() = 0;
    virtual Result<void> truncate(std::uint64_t length) = 0;
};

// Runs the steps in order; the error is "Failed to write GRF: " and the platform's text.
Result<void> apply_grf_plan(GrfWriteTarget& target, const GrfRenamePlan& plan);

class FileWriteTarget : public GrfWriteTarget {
   public:
    explicit FileWriteTarget(const files::Handle& file) : file_(file) {}
    Result<void> write_at(std::uint64_t offset, std::string_view bytes) override;
    Result<void> sync() override;
    Result<void> truncate(std::uint64_t length) override;

   private:
    const files::Handle& file_;
};

}  // namespace tovik
