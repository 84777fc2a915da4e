// ACT/SPR pairs among an archive's entries. Pairing works on stored name bytes with
// ASCII case folding only; the texts shown come from grf_name_to_string.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/grf/grf_reader.hpp"
#include "commands/records/results.hpp"

namespace tovik {

// The monster folder's stored name: 몬스터 in EUC-KR.
inline constexpr std::string_view kMobFolder{"\xB8\xF3\xBD\xBA\xC5\xCD"};
inline constexpr std::string_view kNpcFolder{"npc"};

// Stored bytes with A-Z as a-z.
std::string grf_pairing_key(std::string_view raw_name);

// The SPR path beside an ACT entry: its last '.' followed by exactly "act" in any ASCII
// case, those three bytes replaced by "spr". None when the name is no ACT name.
std::optional<std::string> spr_path_for_act(std::string_view raw_name);

// Whether a '\'-separated component of the stored name equals the folder (ASCII case folded).
bool grf_name_in_folder(std::string_view raw_name, std::string_view folder);

// The ACT names that have an SPR beside them, in the order `each_name` gives every file's stored
// name (views of what it gives, which must outlive the answer; it is called twice); only those
// inside `folder` when it is not empty. Only the SPR names and the paired ACT names are kept, and
// of these only while their listing stays within `max_bytes`: past it, `acts` is empty and the
// pairs are only counted.
using NameVisit = std::function<void(std::string_view raw_name)>;
struct PairedActs {
    std::vector<std::string_view> acts;
    std::uint64_t pairs = 0;
    std::uint64_t bytes = 2;  // of the listing's answer, about ("[]" and each pair)
};
PairedActs paired_act_names(const std::function<void(const NameVisit&)>& each_name, std::string_view folder,
                            std::uint64_t max_bytes = UINT64_MAX);
// What one pair adds to a listing's answer, at most about.
std::uint64_t sprite_pair_listing_bytes(std::string_view act);
// The pairs of those ACT names, sorted as the listings answer them.
std::vector<GrfSpritePair> sprite_pairs_of(const std::vector<std::string_view>& acts);
std::vector<GrfFolderSpritePair> folder_sprite_pairs_of(const std::vector<std::string_view>& acts);

// Every pair, sorted by folder, then name (UTF-8 byte order, stable).
std::vector<GrfSpritePair> list_grf_sprites(const std::vector<GrfEntry>& entries);

// The pairs inside one folder, sorted by name (stable).
std::vector<GrfFolderSpritePair> list_grf_sprites_in_folder(const std::vector<GrfEntry>& entries,
                                                            std::string_view folder);

// The part of a text after its last '/' or '\'.
std::string last_path_part(const std::string& path);

}  // namespace tovik
