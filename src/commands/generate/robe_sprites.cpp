/*
 * Builds the list of files that make up each garment's robe sprite folder, without writing any of
 * them. The template folders are listed once into memory, the garments' SPR bytes are loaded from
 * a path or from base64, and robe_sprite_files joins the two into copy jobs for the output run.
 * The number of images in a garment's SPR decides which of the two templates its folder is filled
 * from. Folder names must have passed check_robe_folder_name before the paths are joined, because
 * the joining itself checks nothing.
 */
#include "commands/generate/robe_sprites.hpp"

#include <algorithm>
#include <array>

#include "commands/output/output.hpp"
#include "lib/base64.hpp"
#include "lib/byte_reader.hpp"
#include "lib/file_io.hpp"
#include "lib/text.hpp"

namespace tovik::generate {

using output::CopiedFile;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUnsafeFolderName =
    "garment row {}: the sprite name \"{}\" cannot name a robe sprite folder: it holds {}";
constexpr std::string_view kNoFolderName =
    "garment row {}: the sprite name \"{}\" names no robe sprite folder; give the garment a sprite name";
constexpr std::string_view kSprNotRead = "garment row {}: the SPR file {} cannot be read: {}";
constexpr std::string_view kSprNotBase64 = "garment row {}: the SPR data is not valid base64";
constexpr std::string_view kTemplateNotListed = "the robe sprite template folder {} cannot be listed: {}";
// Passed on with both holes still open, unlike the copy error, whose file name is filled in when
// the job is built.
constexpr std::string_view kFolderNotCreated = "the robe sprite folder {} cannot be created: {}";
// The write errors name the target.
constexpr std::string_view kFileNotCopied = "the robe sprite file {} cannot be copied: ";
constexpr std::string_view kSprNotWritten = "the robe sprite cannot be written: ";
constexpr std::string_view kExtendedLengthPrefix = "\\\\?\\";

// What a name must not hold, with the words the error uses.
struct UnsafePart {
    std::string_view part;
    std::string_view words;
};
// The order matters: the first part found in a name supplies the words of the error, so "a/.." is
// reported for its path separator. The NUL entry needs its explicit length of 1, since a plain
// "\0" literal would be measured as empty, and an empty part is found in every name.
constexpr std::array<UnsafePart, 7> kUnsafeParts = {{
    {"\n", "a line feed"},
    {"\r", "a carriage return"},
    {"/", "a path separator"},
    {"\\", "a path separator"},
    {"..", "\"..\""},
    {":", "a drive"},
    {std::string_view("\0", 1), "a NUL"},
}};

// Entries of a folder in byte order of their names, so every run picks the same template files.
Result<std::vector<fs::directory_entry>> sorted_entries(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    fs::directory_iterator it(folder, error);
    if (error) return make_error(fill_text(kTemplateNotListed, {path_text(folder), io_error_text(error)}));
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            return make_error(fill_text(kTemplateNotListed, {path_text(folder), io_error_text(error)}));
        entries.push_back(*it);
    }
    // The iteration order of a directory is unspecified, so the sort is what makes the choice of
    // the first robe folder repeatable.
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().native() < b.path().filename().native();
    });
    return entries;
}

// Any status error, refused access included, counts as absent, so template_root goes on to the
// fallback root.
bool path_exists(const fs::path& path) {
    std::error_code error;
    (void)fs::status(path, error);
    return !error;
}

// The template root: under the resource directory, else under the fallback root.
std::optional<fs::path> template_root(const fs::path& resource_dir, const RobeTemplateRoots& roots,
                                      std::string_view template_folder) {
    fs::path relative = fs::path(std::string(template_folder)) / "data" / "sprite";
    if (path_exists(resource_dir / relative)) return resource_dir / relative;
    if (roots.fallback_root && path_exists(*roots.fallback_root / relative))
        return *roots.fallback_root / relative;
    return std::nullopt;
}

// Takes the first directory under the root by name and leaves any later ones unread. Its
// subfolders become the groups and the regular files directly in them the files; deeper folders
// are not entered. A missing root, or one without a directory, gives nullopt and no error.
Result<std::optional<RobeTemplate>> read_template(const std::optional<fs::path>& root) {
    if (!root) return std::optional<RobeTemplate>{};
    Result<std::vector<fs::directory_entry>> robes = sorted_entries(*root);
    if (!robes) return robes.take_error();
    for (const fs::directory_entry& robe : *robes) {
        std::error_code error;
        if (!robe.is_directory(error)) continue;
        // The folder's own name is kept because the standard template's name becomes part of every
        // target path.
        RobeTemplate found{robe.path(), robe.path().filename().string(), {}};
        Result<std::vector<fs::directory_entry>> groups = sorted_entries(robe.path());
        if (!groups) return groups.take_error();
        for (const fs::directory_entry& group : *groups) {
            if (!group.is_directory(error)) continue;  // files beside the group folders are not part of it
            RobeTemplate::Group entry{group.path().filename().string(), {}};
            Result<std::vector<fs::directory_entry>> files = sorted_entries(group.path());
            if (!files) return files.take_error();
            for (const fs::directory_entry& file : *files)
                if (file.is_regular_file(error)) entry.files.push_back(file.path());
            // A group without files is kept, but robe_sprite_files makes no copy job for it.
            found.groups.push_back(std::move(entry));
        }
        return std::optional<RobeTemplate>{std::move(found)};
    }
    return std::optional<RobeTemplate>{};
}

fs::path spr_file_path(std::string_view spr_path) {
    // Imported rows carry the Windows extended-length prefix; it means nothing here.
    if (spr_path.substr(0, kExtendedLengthPrefix.size()) == kExtendedLengthPrefix)
        spr_path.remove_prefix(kExtendedLengthPrefix.size());
    return fs::path(std::string(spr_path));
}

}  // namespace

// Rows are counted from 1 in the errors, so row_index 0 is reported as row 1. The parts are
// refused wherever they stand: "a..b" fails as well as "..".
Result<void> check_robe_folder_name(std::string_view name, std::size_t row_index) {
    // These would put the files into the robe folder itself, or name no folder at all.
    if (name.empty() || name == ".")
        return make_error(fill_text(kNoFolderName, {std::to_string(row_index + 1), lossy_utf8(name)}));
    for (const UnsafePart& unsafe : kUnsafeParts)
        if (name.find(unsafe.part) != std::string_view::npos)
            return make_error(fill_text(kUnsafeFolderName,
                                        {std::to_string(row_index + 1), lossy_utf8(name), unsafe.words}));
    return {};
}

std::uint32_t spr_image_count(std::string_view spr) {
    ByteReader r(spr);
    const std::string_view magic = r.bytes(2, "magic");
    const unsigned minor = r.u8("minor version");
    const unsigned major = r.u8("major version");
    std::uint32_t count = r.u16le("palette image count");
    if (r.failure() || magic != "SP") return 0;
    // RGBA images exist from 1.2 on.
    if (major * 10 + minor > 11) {
        const std::uint32_t rgba = r.u16le("RGBA image count");
        // When the bytes end before the second count, the palette count stands alone.
        if (!r.failure()) count += rgba;
    }
    return count;
}

Result<std::optional<RobeTemplates>> find_robe_templates(const fs::path& resource_dir,
                                                         const RobeTemplateRoots& roots) {
    Result<std::optional<RobeTemplate>> standard =
        read_template(template_root(resource_dir, roots, "sprite_template"));
    if (!standard) return standard.take_error();
    // The standard template decides: without it the second one is not even looked for, as the
    // target folder would have no robe name.
    if (!*standard) return std::optional<RobeTemplates>{};
    Result<std::optional<RobeTemplate>> more =
        read_template(template_root(resource_dir, roots, "sprite_template_more"));
    if (!more) return more.take_error();
    return std::optional<RobeTemplates>{RobeTemplates{std::move(**standard), std::move(*more)}};
}

// Gives one sprite for each garment, in the same order, and stops at the first SPR that fails. The
// folder names are trimmed here but not checked.
Result<std::vector<RobeSprite>> load_robe_sprites(const std::vector<GarmentRow>& garments) {
    std::vector<RobeSprite> sprites;
    for (size_t i = 0; i < garments.size(); ++i) {
        const GarmentRow& row = garments[i];
        RobeSprite sprite{std::string(trim_white_space(row.sprite_name)), std::nullopt};
        std::string number = std::to_string(i + 1);
        // The path wins when a row has both sources, and its failure does not fall back to the
        // data. A row with neither keeps an empty spr and still gets its template files.
        if (row.spr_path) {
            fs::path file = spr_file_path(*row.spr_path);
            Result<std::string> bytes = read_whole_file(file);
            if (!bytes) return make_error(fill_text(kSprNotRead, {number, path_text(file), bytes.error()}));
            sprite.spr = std::move(*bytes);
        } else if (row.spr_data) {
            sprite.spr = lenient_base64_decode(*row.spr_data);
            if (!sprite.spr) return make_error(fill_text(kSprNotBase64, {number}));
        }
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}

std::vector<CopiedFile> robe_sprite_files(const RobeTemplates& templates,
                                          const std::vector<RobeSprite>& sprites) {
    // Every name joined below is one checked component: the sprite name (check_robe_folder_name)
    // or an entry name read from a template folder.
    const fs::path robe_root = fs::path("data") / "sprite" / templates.standard.robe_name;
    std::vector<CopiedFile> files;
    for (const RobeSprite& sprite : sprites) {
        const fs::path folder = robe_root / sprite.folder_name;
        // Only the files come from the chosen source; the target stays under the standard
        // template's robe name even when the second template is used.
        const RobeTemplate* source = &templates.standard;
        if (sprite.spr) {
            // This job carries its bytes and an empty source path, while the template jobs below
            // carry no bytes and name the file to copy.
            files.push_back({folder / (sprite.folder_name + ".spr"),
                             std::string_view(*sprite.spr),
                             {},
                             std::string(kSprNotWritten),
                             std::string(kFolderNotCreated)});
            // An SPR of 8 palette and 3 RGBA images reaches 11 and takes the second template; one
            // of 10 images, or bytes that are no SPR and count 0, keep the standard one. Without a
            // second template the standard one serves any count.
            if (spr_image_count(*sprite.spr) >= 11 && templates.more) source = &*templates.more;
        }
        for (const RobeTemplate::Group& group : source->groups)
            for (const fs::path& file : group.files)
                files.push_back({folder / group.name / file.filename(), std::nullopt, file,
                                 fill_text(kFileNotCopied, {path_text(file)}),
                                 std::string(kFolderNotCreated)});
    }
    return files;
}

}  // namespace tovik::generate
