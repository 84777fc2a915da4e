// Sprite pairs in archives: the listings of the GRF sprite browser and the extraction of
// one pair or of a whole folder's pairs.
#include "commands/grf/archive_commands.hpp"
#include "commands/grf/euc_kr.hpp"
#include "commands/grf/grf_names.hpp"
#include "commands/sprites/sprite_commands.hpp"
#include "commands/sprites/sprite_pairs.hpp"
#include "lib/base64.hpp"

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

Result<OrderedJson> list_folder(const Args& args, std::string_view folder) {
    std::optional<FileSource> file;
    auto entries = open_and_parse(args.text(grf_arg::kGrfPath), file);
    if (!entries) return entries.take_error();
    return to_json_list(list_grf_sprites_in_folder(*entries, folder));
}

}  // namespace

Result<OrderedJson> grf_list_all_sprites(const Args& args, App&) {
    std::optional<FileSource> file;
    auto entries = open_and_parse(args.text(grf_arg::kGrfPath), file);
    if (!entries) return entries.take_error();
    return to_json_list(list_grf_sprites(*entries));
}

Result<OrderedJson> grf_list_npc_sprites(const Args& args, App&) {
    return list_folder(args, kNpcFolder);
}

Result<OrderedJson> grf_list_mob_sprites(const Args& args, App&) {
    return list_folder(args, kMobFolder);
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
