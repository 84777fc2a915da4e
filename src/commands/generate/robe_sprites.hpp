// Robe sprite folders of the garment generator: each garment's SPR file and copies of the files
// of a robe sprite template, in the client's data/sprite layout under generated/garment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/generate/generators.hpp"
#include "commands/output/output_run.hpp"
#include "commands/records/rows.hpp"
#include "lib/result.hpp"

namespace tovik::generate {

// Refuses a name that could leave its folder or name none: empty (blank before trimming), ".", a
// path separator, "..", a drive, a line break or a NUL.
Result<void> check_robe_folder_name(std::string_view name, std::size_t row_index);

// Indexed images, plus RGBA images from version 1.2 on; 0 when the bytes are no SPR.
std::uint32_t spr_image_count(std::string_view spr);

// One template's robe folder, read once per run, in byte order of the names.
struct RobeTemplate {
    std::filesystem::path robe_folder;
    std::string robe_name;
    struct Group {
        std::string name;
        std::vector<std::filesystem::path> files;
    };
    std::vector<Group> groups;
};

// What the run copies from: S1 (also the robe folder's name) and S2 for sprites of 11 images or more.
struct RobeTemplates {
    RobeTemplate standard;
    std::optional<RobeTemplate> more;
};

// nullopt: no template robe folder (the run then writes no robe sprite folders). An error: a
// template that is there but cannot be listed.
Result<std::optional<RobeTemplates>> find_robe_templates(const std::filesystem::path& resource_dir,
                                                         const RobeTemplateRoots& roots);

// One garment's robe sprite: its folder name and SPR bytes (nullopt: no SPR).
struct RobeSprite {
    std::string folder_name;
    std::optional<std::string> spr;
};

// Reads each garment's SPR (from `spr_path`, else `spr_data`); a file that cannot be read or data
// that is not base64 fails, naming the row.
Result<std::vector<RobeSprite>> load_robe_sprites(const std::vector<GarmentRow>& garments);

// The files of each sprite's folder under data/sprite/<robe name> of the garment folder, which the
// run stages and commits with its text files. They refer to `sprites`, which must outlive the run.
std::vector<output::CopiedFile> robe_sprite_files(const RobeTemplates& templates,
                                                  const std::vector<RobeSprite>& sprites);

}  // namespace tovik::generate
