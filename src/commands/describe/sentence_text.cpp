// Small text helpers shared by the statement handlers.
#include "commands/describe/sentence_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "commands/describe/readable.hpp"

namespace tovik::describe::sentences {
std::optional<Halves> split_first(std::string_view text, char separator) {
    std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return Halves{text.substr(0, at), text.substr(at + 1)};
}

std::vector<std::string_view> split_trimmed(std::string_view text, char separator, std::size_t max_pieces) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < max_pieces) {
        std::size_t at = text.find(separator);
        if (at == std::string_view::npos) break;
        pieces.push_back(trim_white_space(text.substr(0, at)));
        text.remove_prefix(at + 1);
    }
    pieces.push_back(trim_white_space(text));
    return pieces;
}

std::string_view strip_prefix_repeated(std::string_view text, std::string_view prefix) {
    while (!prefix.empty() && text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return text;
}

std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view needle) {
    return ascii_lower(text).find(ascii_lower(needle));
}

std::optional<std::uint32_t> read_unsigned32(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

namespace {

// rAthena's BF_ values.
constexpr std::int64_t kWeapon = 0x1, kMagic = 0x2, kMisc = 0x4, kShort = 0x10, kLong = 0x40, kSkill = 0x100,
                       kNormal = 0x200;
constexpr std::array<NamedFlag, 7> kTriggerFlags{{
    {"BF_WEAPON", kWeapon},
    {"BF_MAGIC", kMagic},
    {"BF_MISC", kMisc},
    {"BF_SHORT", kShort},
    {"BF_LONG", kLong},
    {"BF_SKILL", kSkill},
    {"BF_NORMAL", kNormal},
}};

std::optional<std::int64_t> trigger_bits(std::string_view text) {
    if (auto n = constant_value(text)) return n;
    std::int64_t flags = 0;
    for (std::string_view part : split_top_level(text, "|")) {
        const NamedFlag* found = nullptr;
        for (const auto& row : kTriggerFlags)
            if (row.name == trim_white_space(part)) found = &row;
        if (!found) return std::nullopt;
        flags |= found->value;
    }
    return flags;
}

// An auto-spell's flags as rAthena completes them: no range is both, no attack type a weapon attack,
// and without BF_NORMAL or BF_SKILL magic and misc take skills while a weapon attack takes normal
// attacks alone. The hit must then match each of the three in turn, so a weapon attack with magic
// added (which brings in skills) fires on weapon skills too.
std::int64_t auto_spell_flags(std::int64_t flags) {
    if (!(flags & (kShort | kLong))) flags |= kShort | kLong;
    if (!(flags & (kWeapon | kMagic | kMisc))) flags |= kWeapon;
    if (!(flags & (kSkill | kNormal))) {
        if (flags & (kMagic | kMisc)) flags |= kSkill;
        if (flags & kWeapon) flags |= kNormal;
    }
    return flags;
}

}  // namespace

// The other bonuses' defaults for what the flags leave open: both ranges, weapon attacks, and for
// weapon attacks both normal attacks and skills. A normal attack is a weapon attack: the magical or
// misc damage of flags that name normal attacks alone is never dealt.
std::optional<std::string> trigger_from_flags(std::string_view text, bool when_hit,
                                              TriggerDefaults defaults) {
    auto flags = trigger_bits(text);
    if (!flags) return std::nullopt;
    if (defaults == TriggerDefaults::auto_spell) flags = auto_spell_flags(*flags);
    const bool normal_only = (*flags & kNormal) && !(*flags & kSkill);
    const bool skill_only = (*flags & kSkill) && !(*flags & kNormal);
    const bool any_type = (*flags & (kWeapon | kMagic | kMisc)) != 0;
    std::string kinds;
    for (auto [bit, word] : {std::pair{kWeapon, "physical"}, {kMagic, "magical"}, {kMisc, "misc"}})
        if ((*flags & bit) && !(normal_only && bit != kWeapon))
            kinds += (kinds.empty() ? "" : " or ") + std::string(word);
    const bool never = normal_only && any_type && kinds.empty();
    if (never)
        for (auto [bit, word] : {std::pair{kMagic, "magical"}, {kMisc, "misc"}})
            if (*flags & bit) kinds += (kinds.empty() ? "" : " or ") + std::string(word);
    if (kinds.empty()) kinds = "physical";
    const bool short_only = (*flags & kShort) && !(*flags & kLong);
    const bool long_only = (*flags & kLong) && !(*flags & kShort);
    std::string out = when_hit ? "when receiving " : "when dealing ";
    if (short_only) out += "melee ";
    if (long_only) out += "ranged ";
    out += kinds + " damage";
    if (normal_only) out += " from normal attacks";
    if (skill_only && (kinds == "physical")) out += " from skills";
    if (never) out += ", which never happens";
    return out;
}

}  // namespace tovik::describe::sentences
