// The archive commands of the GRF content browser: pick, list, modification time, read,
// extract and save renames.
#include "commands/grf/archive_commands.hpp"

#include <unordered_map>
#include <unordered_set>

#include "commands/grf/extract.hpp"
#include "commands/grf/grf_names.hpp"
#include "commands/grf/grf_texts.hpp"
#include "commands/grf/grf_writer.hpp"
#include "commands/records/results.hpp"
#include "lib/json_string_writer.hpp"
#include "lib/picked_path.hpp"
#include "lib/refusal_codes.hpp"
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

Result<void> grf_list_all_files(const Args& args, App& app, AnswerWriter& out) {
    auto file = open_grf_file(args.text(grf_arg::kGrfPath));
    if (!file) return file.take_error();
    if (auto first = args.optional_u64(grf_arg::kFirstRows))
        return write_grf_listing_first_rows(
            *file, static_cast<std::size_t>(std::min<std::uint64_t>(*first, 1 << 16)),
            args.has(grf_arg::kLocale) ? args.text(grf_arg::kLocale) : "", app.text_orders, out);
    if (args.optional_flag(grf_arg::kColumns).value_or(false)) return write_grf_listing_columns(*file, out);
    return write_grf_listing(*file, out);
}

Result<OrderedJson> grf_get_mtime(const Args& args, App&) {
    auto ms = file_mtime_ms(args.text(grf_arg::kGrfPath));
    if (!ms) return ms.take_error();
    return OrderedJson(*ms);
}

// The first entry in table order whose name has this lookup key; names are decoded only
// when they are not plain ASCII.
Result<void> grf_read_file(const Args& args, App&, AnswerWriter& out) {
    const std::string grf_path = args.text(grf_arg::kGrfPath);
    const std::string path = args.text(grf_arg::kPath);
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
    if (walk != GrfWalk::Complete) return make_error(grf_walk_error(walk, grf_text::kReaderUnterminated));
    if (!found) return make_error(grf_text::kFileNotFound + path);
    auto data = read_grf_entry_for_answer(*file, *found);
    if (!data) return data.take_error();
    write_base64_json_string(data->view(), out);
    return {};
}

namespace {

// The page names files by their place in a listing of the same archive: refused when the table
// read now is not the one listed (the indices would name other files) or an index lies past the
// listing. Each index stands for its entry's name, so it finds what that name as a path would
// find; an index given again is dropped.
Result<std::vector<std::string_view>> paths_of_indices(const GrfArchive& archive,
                                                       const std::vector<std::uint32_t>& indices,
                                                       const std::optional<std::string>& token) {
    if (!token) return make_error(grf_text::kIndicesNeedToken);
    if (*token != archive.listing_token) return make_error(grf_text::kChangedSinceListed);
    const std::vector<GrfEntry>& entries = archive.entries;
    std::vector<bool> taken(entries.size());
    std::vector<std::string_view> paths;
    paths.reserve(indices.size());
    for (std::uint32_t i : indices) {
        if (i >= entries.size())
            return make_error(fill_text(grf_text::kIndexOutOfListing, {std::to_string(i)}));
        if (taken[i]) continue;
        taken[i] = true;
        paths.push_back(entries[i].name);
    }
    return paths;
}

// The texts in their first order, each once.
std::vector<std::string_view> without_repeats(const std::vector<std::string_view>& texts) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(texts.size());
    std::vector<std::string_view> out;
    out.reserve(texts.size());
    for (std::string_view text : texts)
        if (seen.insert(text).second) out.push_back(text);
    return out;
}

}  // namespace

Result<OrderedJson> grf_extract_files(const Args& args, App&) {
    const std::string grf_path = args.text(grf_arg::kGrfPath);
    const std::string output_dir = args.text(grf_arg::kOutputDir);
    const auto indices = args.optional_u32s(grf_arg::kIndices);
    std::vector<std::string> given;
    if (!indices)
        given = args.texts(grf_arg::kPaths);
    else if (args.has(grf_arg::kPaths))
        return make_error(grf_text::kPathsOrIndices);
    const auto renames =
        args.optional_text_map(grf_arg::kRenameMap).value_or(std::map<std::string, std::string>{});
    const std::optional<std::string> token =
        args.has(grf_arg::kListingToken) ? std::optional(args.text(grf_arg::kListingToken)) : std::nullopt;
    auto file = open_grf_file(grf_path);
    if (!file) return file.take_error();
    // Only places in a listing are checked against its token.
    auto archive = parse_grf(*file, indices ? GrfToken::Make : GrfToken::Skip);
    if (!archive) return archive.take_error();
    // Views of the paths given or of the archive's names, both kept for the call.
    std::vector<std::string_view> named(given.begin(), given.end());
    if (indices) {
        auto listed = paths_of_indices(*archive, *indices, token);
        if (!listed) return listed.take_error();
        named = std::move(*listed);
    }
    // Two places of one name, or a path given twice, are one file.
    const std::vector<std::string_view> paths = without_repeats(named);
    auto map = grf_lookup_map(archive->entries);
    std::vector<ExtractJob> jobs;
    jobs.reserve(paths.size());
    for (std::string_view p : paths) {
        auto it = map.find(grf_lookup_key(p));
        if (it == map.end()) continue;
        auto renamed = renames.empty() ? renames.end() : renames.find(std::string(p));
        jobs.push_back(
            ExtractJob{it->second, p, renamed == renames.end() ? p : std::string_view(renamed->second)});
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
        if (*now != *request.expected_mtime)
            return make_error(grf_text::kModifiedExternally, refusal_code::kModifiedExternally);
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
    GrfSaveRequest request{args.text(grf_arg::kGrfPath), args.text_map(grf_arg::kRenameMap),
                           args.optional_u64(grf_arg::kExpectedMtime),
                           args.optional_flag(grf_arg::kForce).value_or(false)};
    auto saved = save_grf_renames(request, kGrfSaveLockWait);
    if (!saved) return saved.take_error();
    return OrderedJson(*saved);
}

}  // namespace tovik
