// Which addresses fetch_npc_sprite may fetch: https on the NPC list host, under /dev/npclist/.
#pragma once

#include <string>

namespace tovik {

inline constexpr const char* kNpcListPath = "/dev/npclist/";

// True only for "https://" + host + a path starting with /dev/npclist/ that has no dot
// segments, written in printable ASCII; the host compares without regard to letter case.
bool is_npc_list_address(const std::string& url, const std::string& host);

// The error text for an address that is refused.
std::string refused_npc_address_text(const std::string& host);

}  // namespace tovik
