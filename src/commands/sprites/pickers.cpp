// Sprite files picked on disk with the open-file dialog, read whole and sent as base64.
#include <algorithm>
#include <variant>

#include "commands/grf/archive_commands.hpp"
#include "commands/records/results.hpp"
#include "commands/sprites/sprite_commands.hpp"
#include "lib/base64.hpp"
#include "lib/file_io.hpp"
#include "lib/picked_path.hpp"
#include "lib/text.hpp"
#include "platform/files.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;

const FileFilter kSpriteFilter{"Sprite Files", {"spr", "SPR"}};
const FileFilter kActFilter{"ACT Files", {"act", "ACT"}};

// The last component as text, or the fallback when the path has none.
std::string file_name_or(const fs::path& path, const char* fallback) {
    fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return fallback;
    return path_text(name);
}

bool attributes_readable(const fs::path& path) {
    return files::status(path).ok();
}

// Linux names are case-sensitive where the game's tools assume they are not: when the
// exact SPR name is missing, one in the same folder that differs only in case is taken.
std::optional<fs::path> find_spr(const fs::path& spr_path) {
    if (attributes_readable(spr_path)) return spr_path;
    const std::string wanted = to_lower_text(lossy_utf8(spr_path.filename().native()));
    fs::path folder = spr_path.parent_path();
    std::error_code ec;
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (to_lower_text(lossy_utf8(it->path().filename().native())) == wanted)
            matches.push_back(it->path());
    if (matches.empty()) return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

std::uint64_t size_or_zero(const fs::path& path) {
    auto info = files::status(path);
    return info ? info->size_in_bytes : 0;
}

constexpr char kActReadFailed[] = "Failed to read ACT: ";
constexpr char kNoMatchingSpr[] = "Could not find matching SPR file: ";
constexpr char kSprReadFailed[] = "Failed to read SPR: ";

// Steps of one ACT pick; errors carry the texts of the single pick.
Result<SpriteFilePair> read_act_with_spr(const fs::path& act_path) {
    auto act = read_whole_file(act_path);
    if (!act) return make_error(kActReadFailed + act.error());
    fs::path spr_path = act_path;
    spr_path.replace_extension("spr");
    auto found = find_spr(spr_path);
    if (!found) return make_error(kNoMatchingSpr + path_text(spr_path));
    auto spr = read_whole_file(*found);
    if (!spr) return make_error(kSprReadFailed + spr.error());
    return SpriteFilePair{file_name_or(spr_path, "sprite.spr"), standard_base64_encode(*spr),
                          file_name_or(act_path, "sprite.act"), standard_base64_encode(*act)};
}

// The one picked path, none on cancel.
Result<std::optional<fs::path>> pick_one(App& app, const FileFilter& filter) {
    auto picked = app.dialogs->pick_files({filter}, false);
    if (!picked) return picked.take_error();
    if (!*picked || (*picked)->empty()) return std::optional<fs::path>{};
    auto path = picked_path_to_file_path((*picked)->front());
    if (!path) return make_error(kNotAValidPath);
    return std::optional<fs::path>{std::move(path).value()};
}

Result<OrderedJson> pick_and_read(App& app, const FileFilter& filter, const char* fallback) {
    auto path = pick_one(app, filter);
    if (!path) return path.take_error();
    if (!*path) return OrderedJson(nullptr);
    auto data = read_whole_file(**path);
    if (!data) return data.take_error();
    return to_json(
        PickedFile{path_text(**path), file_name_or(**path, fallback), standard_base64_encode(*data)});
}

}  // namespace

Result<OrderedJson> pick_spr_file(const Args&, App& app) {
    auto path = pick_one(app, kSpriteFilter);
    if (!path) return path.take_error();
    if (!*path) return OrderedJson(nullptr);
    return OrderedJson(path_text(**path));
}

Result<OrderedJson> pick_and_read_spr(const Args&, App& app) {
    return pick_and_read(app, kSpriteFilter, "sprite.spr");
}

Result<OrderedJson> pick_and_read_act(const Args&, App& app) {
    return pick_and_read(app, kActFilter, "sprite.act");
}

Result<OrderedJson> pick_and_read_spr_act(const Args&, App& app) {
    auto path = pick_one(app, kActFilter);
    if (!path) return path.take_error();
    if (!*path) return OrderedJson(nullptr);
    auto pair = read_act_with_spr(**path);
    if (!pair) return pair.take_error();
    return to_json(*pair);
}

std::string picked_sprites_too_large_text() {
    return "The picked sprites come to more than " + std::to_string(kMaxSpriteAnswerBytes >> 20) +
           " MiB; pick a few at a time";
}

// A pick that is no path, or whose files cannot be read, is answered in its place as its ACT's
// name with the reason ({act_name, error}), so the page names it. The answer is bounded as a
// whole: by the files' sizes before any is read, then by what was read.
Result<OrderedJson> pick_and_read_spr_act_bulk(const Args&, App& app) {
    auto picked = app.dialogs->pick_files({kActFilter}, true);
    if (!picked) return picked.take_error();
    if (!*picked) return OrderedJson(nullptr);
    auto refused = [](std::string act_name, std::string error) {
        OrderedJson entry = OrderedJson::object();
        entry["act_name"] = std::move(act_name);
        entry["error"] = std::move(error);
        return entry;
    };
    std::vector<std::variant<fs::path, OrderedJson>> entries;
    std::uint64_t planned_bytes = 0;
    for (const std::string& entry : **picked) {
        auto path = picked_path_to_file_path(entry);
        if (!path) {
            entries.emplace_back(refused(lossy_utf8(entry), kNotAValidPath));
            continue;
        }
        fs::path spr_path = *path;
        auto spr = find_spr(spr_path.replace_extension("spr"));
        planned_bytes += sprite_pair_answer_bytes(size_or_zero(*path), spr ? size_or_zero(*spr) : 0);
        if (planned_bytes > kMaxSpriteAnswerBytes) return make_error(picked_sprites_too_large_text());
        entries.emplace_back(std::move(path).value());
    }
    OrderedJson answer = OrderedJson::array();
    std::uint64_t answer_bytes = 0;
    for (auto& entry : entries) {
        if (auto* note = std::get_if<OrderedJson>(&entry)) {
            answer.push_back(std::move(*note));
            continue;
        }
        const fs::path& act = std::get<fs::path>(entry);
        auto pair = read_act_with_spr(act);
        if (!pair) {
            answer.push_back(refused(file_name_or(act, "sprite.act"), pair.error()));
            continue;
        }
        // The files may have grown since their sizes were taken.
        answer_bytes += pair->spr_data.size() + pair->act_data.size();
        if (answer_bytes > kMaxSpriteAnswerBytes) return make_error(picked_sprites_too_large_text());
        answer.push_back(to_json(*pair));
    }
    return answer;
}

}  // namespace tovik
