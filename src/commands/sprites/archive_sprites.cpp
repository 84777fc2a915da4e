// Sprite pairs in archives: the listings of the GRF sprite browser and the extraction of
// one pair or of a whole folder's pairs.
#include <algorithm>
#include <charconv>

#include "commands/grf/archive_commands.hpp"
#include "commands/grf/grf_names.hpp"
#include "commands/grf/grf_texts.hpp"
#include "commands/sprites/sprite_commands.hpp"
#include "commands/sprites/sprite_pairs.hpp"
#include "lib/base64.hpp"
#include "lib/euc_kr.hpp"
#include "lib/json_columns.hpp"
#include "lib/json_string_writer.hpp"
#include "lib/text.hpp"

namespace tovik {

std::string sprite_answer_too_large_text(std::string_view folder) {
    return "The sprites of '" + decode_euc_kr(folder) + "' come to more than " +
           std::to_string(kMaxSpriteAnswerBytes >> 20) + " MiB; extract them a few at a time";
}

namespace {

constexpr char kActPrefix[] = "ACT: ";
constexpr char kSprPrefix[] = "SPR: ";
constexpr char kActNotFound[] = "ACT not found: ";
constexpr char kSprNotFound[] = "SPR not found: ";

Result<std::vector<GrfEntry>> open_and_parse(const std::string& grf_path, std::optional<FileSource>& file) {
    auto opened = open_grf_file(grf_path);
    if (!opened) return opened.take_error();
    file.emplace(std::move(opened).value());
    return read_grf_entries(*file);
}

// What a sprite listing answers with at most, as the file listing.
constexpr std::uint64_t kMaxSpriteListingBytes = 256ull << 20;
constexpr std::string_view kSpriteListingTooLarge =
    "The GRF holds {} sprite pairs, whose listing comes to more than the 256 MiB a listing answers with";

// The paired ACT names of the archive's table (views of `table`), inside `folder` when it is not
// empty; refused past the listing budget before any pair's texts are made. The walk keeps only
// the candidate names, never an entry per record.
Result<std::vector<std::string_view>> paired_acts_within_budget(const std::string& grf_path,
                                                                ByteBuffer& table, std::string_view folder) {
    auto file = open_grf_file(grf_path);
    if (!file) return file.take_error();
    auto archive = read_grf_table(*file);
    if (!archive) return archive.take_error();
    table = std::move(archive->table);
    GrfWalk walk = GrfWalk::Complete;
    PairedActs paired = paired_act_names(
        [&](const NameVisit& visit) {
            walk = walk_grf_table(table.view(), [&](const GrfTableRecord& r) {
                if (grf_is_file(r.flags)) visit(r.raw_name);
                return true;
            });
        },
        folder, kMaxSpriteListingBytes);
    // A table that does not walk to its end is refused as the reader refuses it.
    if (walk != GrfWalk::Complete) return make_error(grf_walk_error(walk, kGrfReaderTexts.unterminated));
    if (paired.bytes > kMaxSpriteListingBytes)
        return make_error(fill_text(kSpriteListingTooLarge, {std::to_string(paired.pairs)}));
    return std::move(paired.acts);
}

// The records as the JSON array to_json_list makes, one record's text at a time.
template <class Pair>
void write_pairs(const std::vector<Pair>& pairs, AnswerWriter& out) {
    out.append("[");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i) out.append(",");
        out.append(to_json(pairs[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        out.part_done();
    }
    out.append("]");
}

// The pairs as columns, for a page: {"names":[...],"folder":[...],"paths":[...],"folders":[...]}
// in ASCII. Pair i is named names[i], lies in folders[folder[i]] (the records' `folder`) and has
// the ACT path paths[i]; its SPR path is that path with "spr" for its last three letters, as
// pairing makes it. Each folder is written once and no member name is repeated, so the answer is
// some three times smaller than the records, and a web view keeps it at a byte a character.
void write_pair_columns(const std::vector<GrfSpritePair>& pairs, AnswerWriter& out) {
    const auto texts = [&](std::string_view open, auto text_of, std::string_view close) {
        ArrayItems items(out, open);
        for (const GrfSpritePair& pair : pairs) {
            const std::string& text = text_of(pair);
            items.add(json_string_room(text.size()), [&](char* w) { return put_ascii_json_string(w, text); });
        }
        items.close(close);
    };
    texts(
        "{\"names\":[", [](const GrfSpritePair& p) -> const std::string& { return p.name; }, "],");
    FolderPlaces folders;
    std::vector<std::uint32_t> folder_of;
    folder_of.reserve(pairs.size());
    for (const GrfSpritePair& pair : pairs) folder_of.push_back(folders.place_of(pair.folder));
    write_array(
        out, "\"folder\":[", folder_of, 10,
        [](char* w, std::uint32_t n) { return std::to_chars(w, w + 10, n).ptr; }, "],");
    texts(
        "\"paths\":[", [](const GrfSpritePair& p) -> const std::string& { return p.act_path; }, "],");
    std::size_t longest = 0;
    for (const std::string& folder : folders.names()) longest = std::max(longest, folder.size());
    write_array(
        out, "\"folders\":[", folders.names(), json_string_room(longest),
        [](char* w, const std::string& folder) { return put_ascii_json_string(w, folder); }, "]}");
}

Result<void> list_folder(const Args& args, std::string_view folder, AnswerWriter& out) {
    ByteBuffer table;
    auto acts = paired_acts_within_budget(args.text(grf_arg::kGrfPath), table, folder);
    if (!acts) return acts.take_error();
    write_pairs(folder_sprite_pairs_of(*acts), out);
    return {};
}

}  // namespace

Result<void> grf_list_all_sprites(const Args& args, App&, AnswerWriter& out) {
    ByteBuffer table;
    auto acts = paired_acts_within_budget(args.text(grf_arg::kGrfPath), table, {});
    if (!acts) return acts.take_error();
    if (args.optional_flag(grf_arg::kColumns).value_or(false))
        write_pair_columns(sprite_pairs_of(*acts), out);
    else
        write_pairs(sprite_pairs_of(*acts), out);
    return {};
}

Result<void> grf_list_npc_sprites(const Args& args, App&, AnswerWriter& out) {
    return list_folder(args, kNpcFolder, out);
}

Result<void> grf_list_mob_sprites(const Args& args, App&, AnswerWriter& out) {
    return list_folder(args, kMobFolder, out);
}

Result<OrderedJson> grf_extract_sprite(const Args& args, App&) {
    const std::string grf_path = args.text(grf_arg::kGrfPath);
    const std::string act_path = args.text(sprite_arg::kActPath);
    const std::string spr_path = args.text(sprite_arg::kSprPath);
    std::optional<FileSource> file;
    auto entries = open_and_parse(grf_path, file);
    if (!entries) return entries.take_error();
    const std::string act_key = grf_lookup_key(act_path), spr_key = grf_lookup_key(spr_path);
    std::optional<ByteBuffer> act, spr;
    for (const GrfEntry& e : *entries) {
        if (act && spr) break;
        std::string key = grf_lookup_key(e.name);
        if (!act && key == act_key) {
            auto data = read_grf_entry_for_answer(*file, e);
            if (!data) return make_error(kActPrefix + data.error());
            act = std::move(data).value();
        } else if (!spr && key == spr_key) {
            auto data = read_grf_entry_for_answer(*file, e);
            if (!data) return make_error(kSprPrefix + data.error());
            spr = std::move(data).value();
        }
    }
    if (!act) return make_error(kActNotFound + act_path);
    if (!spr) return make_error(kSprNotFound + spr_path);
    return to_json(SpriteFilePair{last_path_part(spr_path), standard_base64_encode(*spr),
                                  last_path_part(act_path), standard_base64_encode(*act)});
}

Result<OrderedJson> grf_extract_all_sprites(const Args& args, App&) {
    const std::string grf_path = args.text(grf_arg::kGrfPath);
    // Only the exact text "mob" selects the monster folder.
    const std::string_view folder = args.text(sprite_arg::kSpriteType) == "mob" ? kMobFolder : kNpcFolder;
    std::optional<FileSource> file;
    auto entries = open_and_parse(grf_path, file);
    if (!entries) return entries.take_error();
    auto pairs = list_grf_sprites_in_folder(*entries, folder);
    auto map = grf_lookup_map(*entries);
    std::vector<SpriteFilePair> out;
    std::uint64_t answer_bytes = 0;
    for (const GrfFolderSpritePair& pair : pairs) {
        auto act = map.find(grf_lookup_key(pair.act_path));
        if (act == map.end()) return make_error(kActNotFound + pair.act_path);
        auto spr = map.find(grf_lookup_key(pair.spr_path));
        if (spr == map.end()) return make_error(kSprNotFound + pair.spr_path);
        auto act_data = read_grf_entry_for_answer(*file, *act->second);
        if (!act_data) return act_data.take_error();
        auto spr_data = read_grf_entry_for_answer(*file, *spr->second);
        if (!spr_data) return spr_data.take_error();
        // Many records may point at one pair's data: the answer is bounded, not the archive.
        answer_bytes += sprite_pair_answer_bytes(act_data->size(), spr_data->size());
        if (answer_bytes > kMaxSpriteAnswerBytes) return make_error(sprite_answer_too_large_text(folder));
        out.push_back(SpriteFilePair{last_path_part(pair.spr_path), standard_base64_encode(*spr_data),
                                     last_path_part(pair.act_path), standard_base64_encode(*act_data)});
    }
    return to_json_list(out);
}

}  // namespace tovik
