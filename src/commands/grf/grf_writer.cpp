#include "commands/grf/grf_writer.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "commands/grf/grf_names.hpp"
#include "commands/grf/grf_reader.hpp"
#include "commands/grf/grf_texts.hpp"
#include "commands/grf/inflate.hpp"
#include "lib/euc_kr.hpp"
#include "lib/text.hpp"

namespace tovik {
namespace {

constexpr int kTableCompressionLevel = 6;
constexpr std::uint64_t kU32Max = 0xFFFFFFFFull;
constexpr char kBeyond4GiB[] =
    "GRF too large: the new file table would lie beyond the 4 GiB a GRF can address";

// The header's table offset field pointing at a table placed at `table_at`.
std::string table_offset_bytes(std::uint64_t table_at) {
    return encode_grf_field(kGrfTableOffsetField, table_at - kGrfHeaderSize);
}

// The rename key straight from stored bytes (`ascii`: they are plain ASCII, which needs no
// decoding).
std::string rename_key_of_raw(std::string_view raw, bool ascii) {
    if (!ascii) return grf_rename_key(decode_euc_kr(raw));
    std::string key(raw);
    for (char& c : key) c = c == '/' ? '\\' : ascii_lower(c);
    return key;
}

// Plain ASCII names have keys as long as themselves: most records are ruled out by their
// length alone, without forming a key.
class KeyLengths {
   public:
    void add(std::size_t n) { lengths_.insert(n); }
    bool may_hold(const GrfTableRecord& r) const {
        return !r.ascii_name || lengths_.count(r.raw_name.size()) != 0;
    }

   private:
    std::unordered_set<std::size_t> lengths_;
};

}  // namespace

Result<std::map<std::string, std::string>> normalize_rename_map(
    const std::map<std::string, std::string>& renames) {
    std::map<std::string, std::string> out;
    std::map<std::string, std::string> key_source;
    for (const auto& [old_name, new_name] : renames) {
        if (new_name.find('\0') != std::string::npos)
            return make_error(fill_text(grf_text::kNewNameHoldsNul, {old_name}));
        std::string key = grf_rename_key(old_name);
        if (auto seen = key_source.find(key); seen != key_source.end())
            return make_error(fill_text(grf_text::kRenameKeysOneEntry, {seen->second, old_name}));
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

Result<OldTable> read_old_table(const ByteSource& archive) {
    return read_checked_grf_table(archive, kGrfWriterTexts);
}

// A new name one of the map's entries gives, and what the walk found about it.
struct NewName {
    std::string stored;  // as the table stores it
    std::size_t group;   // new names of one key share a group
};
struct NewKeyGroup {
    bool used = false;
    std::string_view first_use;       // the new name of the first record given it
    std::size_t clash_at = SIZE_MAX;  // the first other file entry of this key, by record
};

// One record's new name: where the stored name lies in the old table.
struct Renaming {
    std::size_t name_at;
    std::size_t name_size;
    const std::string* stored;
};

// Which records get which new name, and where entry data ends; every refusal is made here.
// One walk of the table, each record's key formed at most once.
struct Decision {
    std::vector<NewName> new_names;   // one for each entry of the map
    std::vector<Renaming> renamings;  // in table order, into new_names
    std::size_t table_end = 0;        // past the last whole record
    std::uint64_t data_end = 0;
    std::uint32_t renamed = 0;
};

Result<Decision> decide_renames(const OldTable& old, const std::map<std::string, std::string>& map) {
    Decision d;
    // The map's new names and their keys, formed once each.
    std::vector<NewName>& new_names = d.new_names;
    std::unordered_map<std::string, std::size_t> group_of_key;
    std::vector<NewKeyGroup> groups;
    std::unordered_map<std::string_view, std::size_t> by_old_key;
    KeyLengths lengths;
    new_names.reserve(map.size());
    for (const auto& [key, value] : map) {
        std::string stored = encode_euc_kr(value);
        std::string new_key = rename_key_of_raw(stored, is_ascii(stored));
        lengths.add(key.size());
        lengths.add(new_key.size());
        auto [g, fresh] = group_of_key.try_emplace(std::move(new_key), groups.size());
        if (fresh) groups.emplace_back();
        by_old_key.emplace(key, new_names.size());
        new_names.push_back({std::move(stored), g->second});
    }

    std::optional<std::string_view> out_of_bounds, doubled;
    std::size_t index = 0;
    std::string key;
    GrfWalk walk = walk_grf_table(old.table, [&](const GrfTableRecord& r) {
        const std::size_t at = static_cast<std::size_t>(r.raw_name.data() - old.table.data());
        d.table_end = at + r.raw_name.size() + 1 + kGrfRecordTail;
        const std::size_t record = index++;
        if (!grf_is_file(r.flags)) return true;
        const std::uint64_t entry_end = kGrfHeaderSize + std::uint64_t{r.data_offset} + r.aligned_size;
        // A table placed after such an "end" would grow the file to it (4 GiB of holes).
        if (entry_end > old.length && !out_of_bounds) out_of_bounds = r.raw_name;
        d.data_end = std::max(d.data_end, entry_end);
        if (map.empty() || !lengths.may_hold(r)) return true;
        key = rename_key_of_raw(r.raw_name, r.ascii_name);
        if (auto it = by_old_key.find(key); it != by_old_key.end()) {
            const NewName& n = new_names[it->second];
            NewKeyGroup& g = groups[n.group];
            if (!g.used) {
                g.used = true;
                g.first_use = n.stored;
            } else if (!doubled) {
                doubled = n.stored;
            }
            d.renamings.push_back({at, r.raw_name.size(), &n.stored});
            ++d.renamed;
        } else if (auto g = group_of_key.find(key); g != group_of_key.end()) {
            groups[g->second].clash_at = std::min(groups[g->second].clash_at, record);
        }
        return true;
    });
    if (walk != GrfWalk::Complete) return make_error(grf_walk_error(walk, kGrfWriterTexts.unterminated));
    if (out_of_bounds)
        return make_error(grf_text::kEntryPrefix + decode_euc_kr(*out_of_bounds) +
                          grf_text::kDataOutOfBounds);
    if (d.renamed == 0) return d;

    // Two file entries of one name would make one of them unreachable; names already
    // doubled in the archive are left as they are. The first refusal in table order is given.
    if (doubled) return make_error(fill_text(grf_text::kRenameDoubles, {decode_euc_kr(*doubled)}));
    const NewKeyGroup* clash = nullptr;
    for (const NewKeyGroup& g : groups)
        if (g.used && g.clash_at != SIZE_MAX && (!clash || g.clash_at < clash->clash_at)) clash = &g;
    if (clash)
        return make_error(fill_text(grf_text::kRenameNamesExisting, {decode_euc_kr(clash->first_use)}));
    return d;
}

// How much longer the new name of a renaming is than the old (negative: shorter).
std::ptrdiff_t growth(const Renaming& rn) {
    return static_cast<std::ptrdiff_t>(rn.stored->size()) - static_cast<std::ptrdiff_t>(rn.name_size);
}

// Moves the bytes between renaming k's name and the next one (or the table's end) by `shift`.
void move_after(char* t, const Decision& d, std::size_t k, std::ptrdiff_t shift) {
    const Renaming& rn = d.renamings[k];
    const std::size_t from = rn.name_at + rn.name_size;
    const std::size_t to = k + 1 < d.renamings.size() ? d.renamings[k + 1].name_at : d.table_end;
    std::memmove(t + from + shift, t + from, to - from);
}

// Puts renaming k's new name where its old one lay, moved by `shift`.
void put_name(char* t, const Decision& d, std::size_t k, std::ptrdiff_t shift) {
    const Renaming& rn = d.renamings[k];
    std::copy_n(rn.stored->data(), rn.stored->size(), t + rn.name_at + shift);
}

// Every name grows (or keeps its length): the table grows in place and the bytes between the
// names move back, the last first, so none is overwritten before it is read.
ByteBuffer splice_growing(ByteBuffer table, const Decision& d, std::size_t new_size) {
    table.shrink(d.table_end);
    table.grow(new_size);
    std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(new_size) - static_cast<std::ptrdiff_t>(d.table_end);
    for (std::size_t k = d.renamings.size(); k-- > 0;) {
        move_after(table.data(), d, k, shift);
        shift -= growth(d.renamings[k]);
        put_name(table.data(), d, k, shift);
    }
    return table;
}

// Every name shrinks: the bytes between the names move forward in place, the first first,
// and the table is cut to its new size after.
ByteBuffer splice_shrinking(ByteBuffer table, const Decision& d, std::size_t new_size) {
    table.shrink(d.table_end);
    std::ptrdiff_t shift = 0;
    for (std::size_t k = 0; k < d.renamings.size(); ++k) {
        put_name(table.data(), d, k, shift);
        shift += growth(d.renamings[k]);
        move_after(table.data(), d, k, shift);
    }
    table.shrink(new_size);
    return table;
}

// Names that grow and names that shrink: a new table, copied piece by piece.
ByteBuffer splice_by_copy(const ByteBuffer& old, const Decision& d, std::size_t new_size) {
    ByteBuffer table(new_size);
    char* out = table.data();
    std::size_t copied = 0;
    auto copy = [&](const char* from, std::size_t n) {
        std::memcpy(out, from, n);
        out += n;
    };
    for (const Renaming& rn : d.renamings) {
        copy(old.data() + copied, rn.name_at - copied);
        copy(rn.stored->data(), rn.stored->size());
        copied = rn.name_at + rn.name_size;
    }
    copy(old.data() + copied, d.table_end - copied);
    return table;
}

// The new table: the old one up to its last whole record, the new names put in. When every
// name grows (or every one shrinks), the old table's own memory is reused: on this kind of
// machine fresh memory costs more than the moves.
Result<ByteBuffer> new_table_of(OldTable& old, const Decision& d) {
    std::uint64_t size = d.table_end;
    bool growing = true, shrinking = true;
    for (const Renaming& rn : d.renamings) {
        size = size - rn.name_size + rn.stored->size();
        growing = growing && growth(rn) >= 0;
        shrinking = shrinking && growth(rn) <= 0;
    }
    if (size > kU32Max) return make_error(kBeyond4GiB);
    const std::size_t new_size = static_cast<std::size_t>(size);
    if (growing) return splice_growing(std::move(old.table), d, new_size);
    if (shrinking) return splice_shrinking(std::move(old.table), d, new_size);
    return splice_by_copy(old.table, d, new_size);
}

// The order of writes that keeps a complete table on disk at every moment. A sync stands
// only where a later write relies on an earlier one being on disk.
Result<void> lay_out(OldTable& old, const Decision& d, GrfRenamePlan& plan) {
    auto new_table = new_table_of(old, d);
    if (!new_table) return new_table.take_error();
    auto stream = deflate_zlib(*new_table, kTableCompressionLevel);
    if (!stream) return make_error(grf_text::kCompressFailed + stream.error());
    const std::uint64_t compressed = stream->size();
    const std::uint64_t old_compressed = old.end - old.table_pos - kGrfTableHeadSize;

    using Kind = GrfWriteStep::Kind;
    auto hold_buffer = [&](ByteBuffer&& b) {
        plan.buffers.push_back(std::move(b));
        return plan.buffers.back().view();
    };
    auto hold = [&](std::string_view bytes) {
        ByteBuffer b(bytes.size());
        std::memcpy(b.data(), bytes.data(), bytes.size());
        return hold_buffer(std::move(b));
    };
    auto write = [&](std::uint64_t at, std::string_view bytes) {
        plan.steps.push_back({Kind::Write, at, bytes});
    };
    auto sync = [&] { plan.steps.push_back({Kind::Sync, 0, {}}); };
    auto truncate = [&](std::uint64_t to) { plan.steps.push_back({Kind::Truncate, to, {}}); };
    const std::string_view new_head =
        hold(encode_grf(GrfTableHead{.compressed_length = static_cast<std::uint32_t>(compressed),
                                     .uncompressed_length = static_cast<std::uint32_t>(new_table->size())}));
    const std::string_view new_stream = hold_buffer(std::move(stream).value());
    const std::uint64_t header_offset_field = kGrfTableOffsetField.offset;
    if (compressed <= old_compressed) {
        // In place. The old table is first copied past the end and the header pointed at
        // the copy, so overwriting it never leaves the header on a half-written table.
        const std::uint64_t copy_at = std::max(old.length, d.data_end);
        if (copy_at - kGrfHeaderSize > kU32Max) return make_error(kBeyond4GiB);
        write(copy_at, hold(old.table_head));
        write(copy_at + kGrfTableHeadSize, hold_buffer(std::move(old.stream)));
        sync();
        write(header_offset_field, hold(table_offset_bytes(copy_at)));
        sync();
        write(old.table_pos, new_head);
        write(old.table_pos + kGrfTableHeadSize, new_stream);
        sync();
        write(header_offset_field,
              hold(table_offset_bytes(old.table_pos)));  // the new names take effect here
        sync();                                          // before the copy the header pointed at goes
        // Cutting the copy off needs no sync: until that lands the copy is only dead space.
        truncate(old.length);
        plan.final_length = old.length;
    } else {
        // Appended after the old table, which stays as dead space; past any entry data that
        // lies after it, so no entry is cut off.
        const std::uint64_t place_at = std::max(old.end, d.data_end);
        if (place_at - kGrfHeaderSize > kU32Max) return make_error(kBeyond4GiB);
        write(place_at, new_head);
        write(place_at + kGrfTableHeadSize, new_stream);
        sync();
        // Until this lands the header points at the old table, still whole: no sync after.
        write(header_offset_field, hold(table_offset_bytes(place_at)));  // the new names take effect here
        plan.final_length = place_at + kGrfTableHeadSize + compressed;
        // Only bytes past the new table go: neither table depends on them.
        if (old.length > plan.final_length) truncate(plan.final_length);
    }
    return {};
}

}  // namespace

Result<GrfRenamePlan> plan_grf_rename(const ByteSource& archive,
                                      const std::map<std::string, std::string>& renames) {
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
    if (auto written = files::write_all_at(file_, bytes, offset); !written)
        return make_error(io_error_text(written.error().code));
    return {};
}

Result<void> FileWriteTarget::sync() {
    if (auto synced = files::sync_data(file_); !synced) return make_error(io_error_text(synced.error().code));
    return {};
}

Result<void> FileWriteTarget::truncate(std::uint64_t length) {
    if (auto cut = files::truncate(file_, length); !cut) return make_error(io_error_text(cut.error().code));
    return {};
}

}  // namespace tovik
