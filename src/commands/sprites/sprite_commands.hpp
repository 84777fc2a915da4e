// The sprite commands' bodies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/dispatcher.hpp"

namespace tovik {

// The argument keys of the sprite commands beside the archive's (grf_arg); each command's row in
// register.cpp lists the ones its body reads.
namespace sprite_arg {
inline constexpr char kActPath[] = "actPath";
inline constexpr char kSprPath[] = "sprPath";
inline constexpr char kSpriteType[] = "spriteType";
}  // namespace sprite_arg

// grf_extract_all_sprites and pick_and_read_spr_act_bulk answer many pairs at once, as base64
// in JSON: at most this much of it.
inline constexpr std::uint64_t kMaxSpriteAnswerBytes = 256ull << 20;
std::string sprite_answer_too_large_text(std::string_view folder);
std::string picked_sprites_too_large_text();

// What a pair of these sizes adds to such an answer, about.
inline std::uint64_t sprite_pair_answer_bytes(std::uint64_t act_bytes, std::uint64_t spr_bytes) {
    return (act_bytes + spr_bytes) / 3 * 4 + 8;
}

// The command bodies (register.cpp has the table).
Result<void> grf_list_all_sprites(const Args& args, App& app, AnswerWriter& out);  // archive_sprites.cpp
Result<void> grf_list_npc_sprites(const Args& args, App& app, AnswerWriter& out);  // archive_sprites.cpp
Result<void> grf_list_mob_sprites(const Args& args, App& app, AnswerWriter& out);  // archive_sprites.cpp
Result<OrderedJson> grf_extract_sprite(const Args& args, App& app);                // archive_sprites.cpp
Result<OrderedJson> grf_extract_all_sprites(const Args& args, App& app);           // archive_sprites.cpp
Result<OrderedJson> pick_spr_file(const Args& args, App& app);                     // pickers.cpp
Result<OrderedJson> pick_and_read_spr(const Args& args, App& app);                 // pickers.cpp
Result<OrderedJson> pick_and_read_act(const Args& args, App& app);                 // pickers.cpp
Result<OrderedJson> pick_and_read_spr_act(const Args& args, App& app);             // pickers.cpp
Result<OrderedJson> pick_and_read_spr_act_bulk(const Args& args, App& app);        // pickers.cpp

}  // namespace tovik
