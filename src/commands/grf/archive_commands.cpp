// The archive commands of the GRF content browser: pick, list, modification time, read,
// extract and save renames.
#include "commands/grf/archive_commands.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

#include "commands/grf/euc_kr.hpp"
#include "commands/grf/extract.hpp"
#include "commands/grf/grf_names.hpp"
#include "commands/grf/grf_texts.hpp"
#include "commands/grf/grf_writer.hpp"
#include "commands/records/results.hpp"
#include "lib/base64.hpp"
#include "lib/json_string_writer.hpp"
#include "lib/picked_path.hpp"
#include "lib/text.hpp"
#include "platform/files.hpp"

namespace tovik {

Result<FileSource> open_grf_file(const std::string& grf_path) {
    auto file = FileSource::open(grf_path);
    if (!file) return make_error(kGrfReadFailed + file.error());
    return file;
}

Result<std::vector<GrfEntry>> read_grf_entries(const FileSource& file) {
    auto archive = parse_grf(file);
    if (!archive) return archive.take_error();
    return std::move(archive->entries);
}

std::unordered_map<std::string, const GrfEntry*> grf_lookup_map(const std::vector<GrfEntry>& entries) {
    std::unordered_map<std::string, const GrfEntry*> map;
    map.reserve(entries.size());
    for (const GrfEntry& e : entries) map[grf_lookup_key(e.name)] = &e;
    return map;
}

std::vector<GrfFileInfo> collect_grf_file_infos(const std::vector<GrfEntry>& entries) {
    std::vector<GrfFileInfo> infos;
    infos.reserve(entries.size());
    for (const GrfEntry& e : entries) infos.push_back(GrfFileInfo{e.name, std::nullopt, e.real_size});
    return infos;
}

namespace {

// What the listing's JSON around each name takes: {"path":"",...,"uncompressed_size":4294967295},
constexpr std::size_t kListingBytesPerEntry = 68;

template <std::size_t N>
char* put(char* w, const char (&text)[N]) {
    std::memcpy(w, text, N - 1);
    return w + N - 1;
}

// One entry of the listing, with the comma before it unless it is the first.
void write_listing_entry(AnswerWriter& out, std::string_view name, std::uint32_t real_size, bool first) {
    char* w = out.room(json_string_room(name.size()) + kListingBytesPerEntry + 1);
    if (!first) *w++ = ',';
    w = put(w, "{\"path\":");
    w = put_json_string(w, name);
    w = put(w, ",\"path_translated\":null,\"uncompressed_size\":");
    w = std::to_chars(w, w + 10, real_size).ptr;
    *w++ = '}';
    out.wrote(w);
}

}  // namespace

void write_base64_json_string(std::string_view bytes, AnswerWriter& out) {
    // A piece of input a multiple of 3 bytes long encodes to a piece of the whole text.
    constexpr std::size_t kPiece = 3 * (AnswerWriter::kPieceBytes / 4);
    out.expect(standard_base64_size(bytes.size()) + 2);
    out.append("\"");
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::string_view piece = bytes.substr(at, kPiece);
        char* room = out.room(standard_base64_size(piece.size()));
        out.wrote(put_standard_base64(room, piece));
        out.part_done();
    }
    out.append("\"");
}

Result<void> write_grf_listing(const ByteSource& source, AnswerWriter& out) {
    auto archive = read_grf_table(source);
    if (!archive) return archive.take_error();
    // A first walk finds a broken table before anything is written and sizes a whole answer
    // (names decoded from EUC-KR take at most half as much again, but for broken bytes), so it
    // is neither copied as it grows nor held twice. A streamed answer needs one piece.
    std::size_t estimate = 2;
    const bool whole = !out.streamed();
    GrfWalk walk = walk_grf_table(archive->table, [&](const GrfTableRecord& r) {
        if (whole && grf_is_file(r.flags))
            estimate +=
                kListingBytesPerEntry + r.raw_name.size() + (r.ascii_name ? 0 : r.raw_name.size() / 2);
        return true;
    });
    if (walk == GrfWalk::Unterminated) return make_error(grf_text::kReaderUnterminated);
    out.expect(estimate);
    out.append("[");
    bool first = true;
    std::string decoded;
    walk_grf_table(archive->table, [&](const GrfTableRecord& r) {
        if (!grf_is_file(r.flags)) return true;
        if (r.ascii_name) {
            write_listing_entry(out, r.raw_name, r.real_size, first);
        } else {
            decoded = decode_euc_kr(r.raw_name);
            write_listing_entry(out, decoded, r.real_size, first);
        }
        first = false;
        out.part_done();
        return true;
    });
    out.append("]");
    return {};
}

Result<std::string> grf_listing_json(const ByteSource& source) {
    AnswerWriter out;
    auto written = write_grf_listing(source, out);
    if (!written) return written.take_error();
    return out.take();
}

Result<std::uint64_t> file_mtime_ms(const std::string& path) {
    auto info = files::status(std::filesystem::path(path));
    if (!info) return make_error(grf_text::kMtimeReadFailed + io_error_text(info.error().code));
    if (info->modified_seconds < 0) return make_error(grf_text::kInvalidFileTime);
    return static_cast<std::uint64_t>(info->modified_seconds) * 1000 +
           static_cast<std::uint64_t>(info->modified_nanoseconds) / 1000000;
}

Result<OrderedJson> pick_grf_file(const Args&, App& app) {
    auto picked = app.dialogs->pick_files({FileFilter{"GRF Files", {"grf", "GRF"}}}, false);
    if (!picked) return picked.take_error();
    if (!*picked || (*picked)->empty()) return OrderedJson(nullptr);
    auto path = picked_path_to_file_path((*picked)->front());
    if (!path) return make_error(kNotAValidPath);
    return OrderedJson(path_text(*path));
}

Result<void> grf_list_all_files(const Args& args, App&, AnswerWriter& out) {
    auto file = open_grf_file(args.text("grfPath"));
    if (!file) return file.take_error();
    return write_grf_listing(*file, out);
}

Result<OrderedJson> grf_get_mtime(const Args& args, App&) {
    auto ms = file_mtime_ms(args.text("grfPath"));
    if (!ms) return ms.take_error();
    return OrderedJson(*ms);
}

// The first entry in table order whose name has this lookup key; names are decoded only
// when they are not plain ASCII.
Result<void> grf_read_file(const Args& args, App&, AnswerWriter& out) {
    const std::string grf_path = args.text("grfPath");
    const std::string path = args.text("path");
    auto file = open_grf_file(grf_path);
    if (!file) return file.take_error();
    auto archive = read_grf_table(*file);
    if (!archive) return archive.take_error();
    const std::string key = grf_lookup_key(path);
    const GrfLookupKeyMatch has_key(key);
    std::optional<GrfEntry> found;
    // The walk goes on past the entry found: a later name without its zero byte still
    // fails the parse.
    GrfWalk walk = walk_grf_table(archive->table, [&](const GrfTableRecord& r) {
        if (found || !grf_is_file(r.flags) || !has_key(r.raw_name)) return true;
        found = grf_entry_of(r);
        return true;
    });
    if (walk == GrfWalk::Unterminated) return make_error(grf_text::kReaderUnterminated);
    if (!found) return make_error(grf_text::kFileNotFound + path);
    auto data = read_grf_entry_for_answer(*file, *found);
    if (!data) return data.take_error();
    write_base64_json_string(data->view(), out);
    return {};
}

Result<OrderedJson> grf_extract_files(const Args& args, App&) {
    const std::string grf_path = args.text("grfPath");
    const std::string output_dir = args.text("outputDir");
    const std::vector<std::string> paths = args.texts("paths");
    const auto renames = args.optional_text_map("renameMap").value_or(std::map<std::string, std::string>{});
    auto file = open_grf_file(grf_path);
    if (!file) return file.take_error();
    auto entries = read_grf_entries(*file);
    if (!entries) return entries.take_error();
    auto map = grf_lookup_map(*entries);
    std::vector<ExtractJob> jobs;
    for (const std::string& p : paths) {
        auto it = map.find(grf_lookup_key(p));
        if (it == map.end()) continue;
        auto renamed = renames.find(p);
        jobs.push_back(ExtractJob{it->second, p, renamed == renames.end() ? p : renamed->second});
    }
    auto written = extract_grf_entries(*file, output_dir, jobs);
    if (!written) return written.take_error();
    return OrderedJson(*written);
}

Result<std::uint32_t> save_grf_renames(const GrfSaveRequest& request, std::chrono::milliseconds lock_wait) {
    // The lock is taken on the archive itself: the writer changes it in place and never
    // replaces it, so every save of one archive meets the same lock. An archive that cannot be
    // opened has no lock to take; the checks below then fail as before.
    auto held = FileSource::open(request.grf_path);
    if (held) {
        auto locked = files::lock_exclusive_within(held->handle(), lock_wait);
        if (!locked) return make_error(grf_text::kWriteFailed + io_error_text(locked.error().code));
        if (!*locked) return make_error(grf_text::kSaveBusy);
    }
    // Under the lock, so a save that waited sees the earlier save's change.
    if (request.expected_mtime && !request.force) {
        auto now = file_mtime_ms(request.grf_path);
        if (!now) return make_error(grf_text::kCannotVerify + now.error());
        if (*now != *request.expected_mtime) return make_error(grf_text::kModifiedExternally);
    }
    if (!held) return make_error(kGrfReadFailed + held.error());
    // Opened again under the lock: what an earlier save left, its length included.
    auto file = FileSource::open(request.grf_path);
    if (!file) return make_error(kGrfReadFailed + file.error());
    auto plan = plan_grf_rename(*file, request.renames);
    if (!plan) return plan.take_error();
    if (plan->renamed == 0) return std::uint32_t{0};
    auto writable = FileSource::open(request.grf_path, true);
    if (!writable) return make_error(grf_text::kWriteFailed + writable.error());
    if (writable->size() != file->size())
        return make_error(std::string(grf_text::kWriteFailed) + grf_text::kChangedWhileSaving);
    FileWriteTarget target(writable->handle());
    if (auto applied = apply_grf_plan(target, *plan); !applied) return applied.take_error();
    return plan->renamed;
}

Result<OrderedJson> grf_save_changes(const Args& args, App&) {
    GrfSaveRequest request{args.text("grfPath"), args.text_map("renameMap"),
                           args.optional_u64("expectedMtime"), args.optional_flag("force").value_or(false)};
    auto saved = save_grf_renames(request, kGrfSaveLockWait);
    if (!saved) return saved.take_error();
    return OrderedJson(*saved);
}

}  // namespace tovik
