#include "commands/grf/grf_texts.hpp"
#include "commands/grf/grf_writer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <unordered_set>

#include "commands/grf/byte_reader.hpp"
#include "commands/grf/euc_kr.hpp"
#include "commands/grf/grf_names.hpp"
#include "commands/grf/grf_reader.hpp"
#include "commands/grf/inflate.hpp"
#include "commands/import/file_io.hpp"

namespace tovik {
namespace {

constexpr int kTableCompressionLevel = 6;
constexpr std::uint64_t kU32Max = 0xFFFFFFFFull;
constexpr char kBeyond4GiB[] =
    "GRF too large: the new file table would lie beyond the 4 GiB a GRF can address";

std::string u32le(std::uint64_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k) s[k] = static_cast<char>(v >> (8 * k) & 0xFF);
    return s;
}

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The rename key straight from stored bytes: ASCII names need no decoding.
std::string rename_key_of_raw(std::string_view raw) {
    if (!is_ascii(raw)) return grf_rename_key(decode_euc_kr(raw));
    std::string key(raw);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        else if (c == '/') c = '\\';
    }
    return key;
}

// Views into the inflated table; only a new name is owned.
struct Record {
    std::string_view stored_name;
    std::string_view tail;  // the 17 bytes after the name's zero, written back unchanged
    std::uint8_t flags = 0;
    std::optional<std::string> new_name;
    std::string_view name() const { return new_name ? std::string_view(*new_name) : stored_name; }
};

// Keys of plain ASCII names are as long as the names: most records are ruled out by their
// length alone, without forming a key.
class KeySet {
public:
    void add(std::string key, std::string_view name = {}) {
        lengths_.insert(key.size());
        keys_.emplace(std::move(key), name);
    }
    bool may_hold(std::string_view raw) const { return !is_ascii(raw) || lengths_.count(raw.size()) != 0; }
    std::unordered_set<std::size_t> lengths_;
    std::unordered_map<std::string, std::string_view> keys_;  // key -> the name that has it
};

}  // namespace

Result<std::map<std::string, std::string>> normalize_rename_map(const std::map<std::string, std::string>& renames) {
    std::map<std::string, std::string> out;
    std::map<std::string, std::string> key_source;
    for (const auto& [old_name, new_name] : renames) {
        if (new_name.find('\0') != std::string::npos)
            return make_error("New name for '" + old_name + "' holds a NUL character");
        std::string key = grf_rename_key(old_name);
        if (auto seen = key_source.find(key); seen != key_source.end())
            return make_error("Rename keys '" + seen->second + "' and '" + old_name + "' name the same entry");
        key_source.emplace(key, old_name);
        std::string value = new_name;
        std::replace(value.begin(), value.end(), '/', '\\');
        out.emplace(std::move(key), std::move(value));
    }
    return out;
}

namespace {

// What the planner reads of the archive: the header and the old table, checked as the reader
// checks them, in the writer's words.
using OldTable = GrfTableRead;

Result<OldTable> read_old_table(const ByteSource& archive) { return read_checked_grf_table(archive, kGrfWriterTexts); }

// Which records get which new name, and where entry data ends; every refusal is made here.
struct Decision {
    std::vector<Record> records;
    std::uint64_t data_end = 0;
    std::uint32_t renamed = 0;
};

Result<Decision> decide_renames(const OldTable& old, const std::map<std::string, std::string>& map) {
    KeySet old_keys;
    for (const auto& [key, value] : map) old_keys.add(key);
    Decision d;
    std::optional<std::string_view> out_of_bounds;
    GrfWalk walk = walk_grf_table(old.table, [&](const GrfTableRecord& r) {
        Record rec{r.raw_name, std::string_view(r.raw_name.data() + r.raw_name.size() + 1, kGrfRecordTail), r.flags,
                   std::nullopt};
        if (grf_is_file(r.flags)) {
            const std::uint64_t entry_end = kGrfHeaderSize + std::uint64_t{r.data_offset} + r.aligned_size;
            // A table placed after such an "end" would grow the file to it (4 GiB of holes).
            if (entry_end > old.length && !out_of_bounds) out_of_bounds = r.raw_name;
            d.data_end = std::max(d.data_end, entry_end);
            if (!map.empty() && old_keys.may_hold(r.raw_name)) {
                if (auto it = map.find(rename_key_of_raw(r.raw_name)); it != map.end()) {
                    rec.new_name = encode_euc_kr(it->second);
                    ++d.renamed;
                }
            }
        }
        d.records.push_back(std::move(rec));
        return true;
    });
    if (walk == GrfWalk::Unterminated) return make_error(kGrfWriterTexts.unterminated);
    if (out_of_bounds)
        return make_error(grf_text::kEntryPrefix + decode_euc_kr(*out_of_bounds) + grf_text::kDataOutOfBounds);
    if (d.renamed == 0) return d;

    // Two file entries of one name would make one of them unreachable; names already
    // doubled in the archive are left as they are.
    KeySet new_keys;
    for (const Record& rec : d.records) {
        if (!rec.new_name) continue;
        std::string key = rename_key_of_raw(*rec.new_name);
        if (new_keys.keys_.count(key))
            return make_error("Rename would give two entries the name '" + decode_euc_kr(*rec.new_name) + "'");
        new_keys.add(std::move(key), *rec.new_name);
    }
    for (const Record& rec : d.records) {
        if (rec.new_name || !grf_is_file(rec.flags) || !new_keys.may_hold(rec.stored_name)) continue;
        if (auto it = new_keys.keys_.find(rename_key_of_raw(rec.stored_name)); it != new_keys.keys_.end())
            return make_error("Rename to '" + decode_euc_kr(it->second) + "' names an existing entry");
    }
    return d;
}

// The new table and the order of writes that keeps a complete table on disk at every moment.
Result<void> lay_out(const OldTable& old, const Decision& d, GrfRenamePlan& plan) {
    std::string new_table;
    new_table.reserve(old.table.size() + 64);
    for (const Record& rec : d.records) {
        new_table += rec.name();
        new_table += '\0';
        new_table += rec.tail;
    }
    if (new_table.size() > kU32Max) return make_error(kBeyond4GiB);
    auto stream = deflate_zlib(new_table, kTableCompressionLevel);
    if (!stream) return make_error(grf_text::kCompressFailed + stream.error());
    const std::uint64_t compressed = stream->size();
    std::string new_head = u32le(compressed) + u32le(new_table.size());
    const std::uint64_t old_compressed = old.end - old.table_pos - 8;

    using Kind = GrfWriteStep::Kind;
    auto write = [&](std::uint64_t at, std::string bytes) {
        plan.steps.push_back({Kind::Write, at, std::move(bytes)});
        plan.steps.push_back({Kind::Sync, 0, {}});
    };
    auto truncate = [&](std::uint64_t to) {
        plan.steps.push_back({Kind::Truncate, to, {}});
        plan.steps.push_back({Kind::Sync, 0, {}});
    };
    const std::uint64_t header_offset_field = kGrfTableOffsetField;
    if (compressed <= old_compressed) {
        // In place. The old table is first copied past the end and the header pointed at
        // the copy, so overwriting it never leaves the header on a half-written table.
        const std::uint64_t copy_at = std::max(old.length, d.data_end);
        if (copy_at - kGrfHeaderSize > kU32Max) return make_error(kBeyond4GiB);
        write(copy_at, old.table_head + old.stream);
        write(header_offset_field, u32le(copy_at - kGrfHeaderSize));
        write(old.table_pos, new_head + *stream);
        write(header_offset_field, u32le(old.header.file_table_offset));  // the new names take effect here
        truncate(old.length);
        plan.final_length = old.length;
    } else {
        // Appended after the old table, which stays as dead space; past any entry data that
        // lies after it, so no entry is cut off.
        const std::uint64_t place_at = std::max(old.end, d.data_end);
        if (place_at - kGrfHeaderSize > kU32Max) return make_error(kBeyond4GiB);
        write(place_at, new_head + *stream);
        write(header_offset_field, u32le(place_at - kGrfHeaderSize));  // the new names take effect here
        plan.final_length = place_at + 8 + compressed;
        if (old.length > plan.final_length) truncate(plan.final_length);
    }
    return {};
}

}  // namespace

Result<GrfRenamePlan> plan_grf_rename(const ByteSource& archive, const std::map<std::string, std::string>& renames) {
    auto old = read_old_table(archive);
    if (!old) return old.take_error();
    auto normalized = normalize_rename_map(renames);
    if (!normalized) return normalized.take_error();
    auto decided = decide_renames(*old, *normalized);
    if (!decided) return decided.take_error();
    GrfRenamePlan plan;
    plan.original_length = old->length;
    plan.renamed = decided->renamed;
    if (plan.renamed == 0) return plan;
    if (auto laid = lay_out(*old, *decided, plan); !laid) return laid.take_error();
    return plan;
}

Result<void> apply_grf_plan(GrfWriteTarget& target, const GrfRenamePlan& plan) {
    // Until the header first points elsewhere, the old table is the live one and whatever was
    // written past the old end is garbage: a failure then cuts the file back to its old length.
    bool header_moved = false;
    for (const GrfWriteStep& step : plan.steps) {
        if (step.kind == GrfWriteStep::Kind::Write && step.offset < kGrfHeaderSize) header_moved = true;
        Result<void> done = step.kind == GrfWriteStep::Kind::Write  ? target.write_at(step.offset, step.bytes)
                            : step.kind == GrfWriteStep::Kind::Sync ? target.sync()
                                                                    : target.truncate(step.offset);
        if (!done) {
            if (!header_moved && plan.original_length != 0) (void)target.truncate(plan.original_length);
            return make_error(grf_text::kWriteFailed + done.error());
        }
    }
    return {};
}

Result<void> FileWriteTarget::write_at(std::uint64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return make_error(io_error_text(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Result<void> FileWriteTarget::sync() {
    if (::fdatasync(fd_) != 0) return make_error(io_error_text(errno));
    return {};
}

Result<void> FileWriteTarget::truncate(std::uint64_t length) {
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return make_error(io_error_text(errno));
    return {};
}

}  // namespace tovik
