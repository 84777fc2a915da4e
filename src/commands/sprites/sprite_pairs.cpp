#include "commands/sprites/sprite_pairs.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

#include "commands/grf/grf_names.hpp"
#include "lib/euc_kr.hpp"
#include "lib/text.hpp"
#include "platform/memory.hpp"

namespace tovik {
namespace {

struct PairParts {
    std::string name, folder, act_path, spr_path;
};

PairParts pair_parts(std::string_view raw) {
    std::size_t slash = raw.rfind('\\');
    std::string_view file = slash == std::string_view::npos ? raw : raw.substr(slash + 1);
    std::string_view folder = slash == std::string_view::npos ? std::string_view{} : raw.substr(0, slash);
    std::string_view stem = file.substr(0, file.rfind('.'));
    return PairParts{grf_name_to_string(stem), grf_name_to_string(folder), decode_euc_kr(raw),
                     decode_euc_kr(*spr_path_for_act(raw))};
}

// Whether the last three bytes after a '.' are these, in any ASCII case.
bool has_extension(std::string_view raw, std::string_view ext) {
    return raw.size() > ext.size() && raw[raw.size() - ext.size() - 1] == '.' &&
           equal_ignoring_ascii_case(raw.substr(raw.size() - ext.size()), ext);
}

// The hash of stored name bytes with ASCII letters folded (a pairing key's), eight bytes at a
// time: A-Z take the 0x20 bit in place, every other byte is kept.
std::uint64_t folded_hash(std::string_view raw) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    std::uint64_t h = raw.size() * 0x9E3779B97F4A7C15ull;
    for (std::size_t at = 0; at < raw.size(); at += 8) {
        std::uint64_t x = 0;
        std::memcpy(&x, raw.data() + at, std::min<std::size_t>(8, raw.size() - at));
        const std::uint64_t low = x & ~kHigh;
        const std::uint64_t upper =
            (low + (0x80 - 'A') * kOnes) & ~(low + (0x80 - 'Z' - 1) * kOnes) & ~x & kHigh;
        x |= upper >> 2;
        h = (h ^ x) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 29;
    }
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

// An SPR or ACT name up to its extension: pairs are found by these parts alone, as the extensions
// are known ("spr" and "act" in any ASCII case).
std::string_view stem_of(std::string_view raw) {
    return raw.substr(0, raw.size() - 3);
}

// The SPR names of a table by their pairing key: an open-addressed table of a 32-bit tag and a
// place among the names each, a small fraction of a set of the keys' copies. Its slots lie far
// apart in memory: each is asked for some names ahead, so the waits for memory overlap.
class SprNames {
   public:
    static constexpr std::size_t kAhead = 16;

    explicit SprNames(std::vector<std::string_view> names) : names_(std::move(names)) {
        std::size_t capacity = 16;
        while (capacity < names_.size() * 2) capacity *= 2;
        mask_ = capacity - 1;
        slots_.reserve(capacity);
        memory::advise_huge_pages(slots_.data(), capacity * sizeof(Slot));
        slots_.assign(capacity, Slot{0, kEmpty});
        std::vector<std::uint64_t> hashes(names_.size());
        for (std::size_t i = 0; i < names_.size(); ++i) hashes[i] = folded_hash(stem_of(names_[i]));
        for (std::uint32_t i = 0; i < names_.size(); ++i) {
            if (i + kAhead < names_.size()) prefetch(hashes[i + kAhead]);
            std::size_t at = hashes[i] & mask_;
            while (slots_[at].place != kEmpty) at = (at + 1) & mask_;
            slots_[at] = Slot{static_cast<std::uint32_t>(hashes[i] >> 32), i};
        }
    }
    bool empty() const { return names_.empty(); }
    // The hash an ACT name's SPR has, its slot asked for.
    std::uint64_t ask(std::string_view act) const {
        const std::uint64_t h = folded_hash(stem_of(act));
        prefetch(h);
        return h;
    }
    // Whether an SPR's pairing key is the ACT's with "spr" for its last three bytes; `h` from ask.
    bool pairs(std::string_view act, std::uint64_t h) const {
        const std::string_view stem = stem_of(act);
        const auto tag = static_cast<std::uint32_t>(h >> 32);
        for (std::size_t at = h & mask_; slots_[at].place != kEmpty; at = (at + 1) & mask_) {
            if (slots_[at].tag != tag) continue;
            const std::string_view spr = names_[slots_[at].place];
            // Its last three bytes fold to "spr" already.
            if (spr.size() == act.size() && equal_ignoring_ascii_case(spr.substr(0, stem.size()), stem))
                return true;
        }
        return false;
    }

   private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        std::uint32_t tag;
        std::uint32_t place;
    };
    void prefetch(std::uint64_t h) const { __builtin_prefetch(&slots_[h & mask_]); }
    std::vector<std::string_view> names_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

}  // namespace

PairedActs paired_act_names(const std::function<void(const NameVisit&)>& each_name, std::string_view folder,
                            std::uint64_t max_bytes) {
    // Only the candidates are kept: the SPR names in a first pass over the names, then in a
    // second the ACT names (inside the folder) that pair, up to the budget; past it they are
    // only counted.
    std::vector<std::string_view> sprs;
    each_name([&](std::string_view raw) {
        if (has_extension(raw, "spr")) sprs.push_back(raw);
    });
    PairedActs out;
    if (sprs.empty()) return out;
    const SprNames index(std::move(sprs));
    // The candidates are looked up some at a time, their slots asked for as they come.
    std::vector<std::pair<std::string_view, std::uint64_t>> waiting;
    const auto settle = [&] {
        for (const auto& [act, hash] : waiting) {
            if (!index.pairs(act, hash)) continue;
            ++out.pairs;
            out.bytes += sprite_pair_listing_bytes(act);
            if (out.bytes <= max_bytes) {
                out.acts.push_back(act);
            } else if (!out.acts.empty()) {
                out.acts.clear();
                out.acts.shrink_to_fit();
            }
        }
        waiting.clear();
    };
    each_name([&](std::string_view raw) {
        if (!has_extension(raw, "act") || (!folder.empty() && !grf_name_in_folder(raw, folder))) return;
        waiting.emplace_back(raw, index.ask(raw));
        if (waiting.size() == SprNames::kAhead) settle();
    });
    settle();
    return out;
}

std::uint64_t sprite_pair_listing_bytes(std::string_view act) {
    // The members' names and quotes, the folder and the stem once and the two paths; a stored
    // byte past ASCII takes at most two bytes of text, three for a Korean pair.
    constexpr std::uint64_t kPerPair = 64;
    std::uint64_t bytes = kPerPair + 3 * act.size();
    for (char c : act)
        if (static_cast<unsigned char>(c) >= 0x80) bytes += 3;
    return bytes;
}

namespace {

// One record per ACT name, made by `make`, in the stable order of `less`.
template <class Pair, class Make, class Less>
std::vector<Pair> pairs_of(const std::vector<std::string_view>& acts, Make make, Less less) {
    std::vector<Pair> pairs;
    pairs.reserve(acts.size());
    for (std::string_view act : acts) pairs.push_back(make(pair_parts(act)));
    std::stable_sort(pairs.begin(), pairs.end(), less);
    return pairs;
}

}  // namespace

std::vector<GrfSpritePair> sprite_pairs_of(const std::vector<std::string_view>& acts) {
    return pairs_of<GrfSpritePair>(
        acts,
        [](PairParts p) {
            return GrfSpritePair{std::move(p.name), std::move(p.folder), std::move(p.act_path),
                                 std::move(p.spr_path)};
        },
        [](const GrfSpritePair& a, const GrfSpritePair& b) {
            if (a.folder != b.folder) return a.folder < b.folder;
            return a.name < b.name;
        });
}

std::vector<GrfFolderSpritePair> folder_sprite_pairs_of(const std::vector<std::string_view>& acts) {
    return pairs_of<GrfFolderSpritePair>(
        acts,
        [](PairParts p) {
            return GrfFolderSpritePair{std::move(p.name), std::move(p.act_path), std::move(p.spr_path)};
        },
        [](const GrfFolderSpritePair& a, const GrfFolderSpritePair& b) { return a.name < b.name; });
}

namespace {

std::function<void(const NameVisit&)> names_of(const std::vector<GrfEntry>& entries) {
    return [&entries](const NameVisit& visit) {
        for (const GrfEntry& e : entries) visit(e.raw_name);
    };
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
    return sprite_pairs_of(paired_act_names(names_of(entries), {}).acts);
}

std::vector<GrfFolderSpritePair> list_grf_sprites_in_folder(const std::vector<GrfEntry>& entries,
                                                            std::string_view folder) {
    return folder_sprite_pairs_of(paired_act_names(names_of(entries), folder).acts);
}

std::string last_path_part(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace tovik
