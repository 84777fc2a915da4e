#include "commands/sprites/sprite_pairs.hpp"

#include <algorithm>
#include <unordered_set>

#include "commands/grf/grf_names.hpp"
#include "lib/euc_kr.hpp"
#include "lib/text.hpp"

namespace tovik {
namespace {

struct PairParts {
    std::string name, folder, act_path, spr_path;
};

// One pair from an ACT entry whose SPR is in the index, or none.
std::optional<PairParts> pair_of(const GrfEntry& e, const std::unordered_set<std::string>& keys) {
    auto spr = spr_path_for_act(e.raw_name);
    if (!spr || !keys.count(grf_pairing_key(*spr))) return std::nullopt;
    std::string_view raw = e.raw_name;
    std::size_t slash = raw.rfind('\\');
    std::string_view file = slash == std::string_view::npos ? raw : raw.substr(slash + 1);
    std::string_view folder = slash == std::string_view::npos ? std::string_view{} : raw.substr(0, slash);
    std::string_view stem = file.substr(0, file.rfind('.'));
    return PairParts{grf_name_to_string(stem), grf_name_to_string(folder), e.name, decode_euc_kr(*spr)};
}

std::unordered_set<std::string> pairing_index(const std::vector<GrfEntry>& entries) {
    std::unordered_set<std::string> keys;
    keys.reserve(entries.size());
    for (const GrfEntry& e : entries) keys.insert(grf_pairing_key(e.raw_name));
    return keys;
}

}  // namespace

std::string grf_pairing_key(std::string_view raw_name) {
    std::string key(raw_name);
    for (char& c : key) c = ascii_lower(c);
    return key;
}

std::optional<std::string> spr_path_for_act(std::string_view raw_name) {
    std::size_t dot = raw_name.rfind('.');
    if (dot == std::string_view::npos || raw_name.size() - dot - 1 != 3) return std::nullopt;
    if (!equal_ignoring_ascii_case(raw_name.substr(dot + 1), "act")) return std::nullopt;
    return std::string(raw_name.substr(0, dot + 1)) + "spr";
}

bool grf_name_in_folder(std::string_view raw_name, std::string_view folder) {
    if (raw_name.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = raw_name.find('\\', start);
        std::string_view part = raw_name.substr(start, end == std::string_view::npos ? end : end - start);
        if (equal_ignoring_ascii_case(part, folder)) return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

std::vector<GrfSpritePair> list_grf_sprites(const std::vector<GrfEntry>& entries) {
    auto keys = pairing_index(entries);
    std::vector<GrfSpritePair> pairs;
    for (const GrfEntry& e : entries)
        if (auto p = pair_of(e, keys)) pairs.push_back({p->name, p->folder, p->act_path, p->spr_path});
    std::stable_sort(pairs.begin(), pairs.end(), [](const GrfSpritePair& a, const GrfSpritePair& b) {
        if (a.folder != b.folder) return a.folder < b.folder;
        return a.name < b.name;
    });
    return pairs;
}

std::vector<GrfFolderSpritePair> list_grf_sprites_in_folder(const std::vector<GrfEntry>& entries,
                                                            std::string_view folder) {
    auto keys = pairing_index(entries);
    std::vector<GrfFolderSpritePair> pairs;
    for (const GrfEntry& e : entries) {
        if (!grf_name_in_folder(e.raw_name, folder)) continue;
        if (auto p = pair_of(e, keys)) pairs.push_back({p->name, p->act_path, p->spr_path});
    }
    std::stable_sort(
        pairs.begin(), pairs.end(),
        [](const GrfFolderSpritePair& a, const GrfFolderSpritePair& b) { return a.name < b.name; });
    return pairs;
}

std::string last_path_part(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace tovik
