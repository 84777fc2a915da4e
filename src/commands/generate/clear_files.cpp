// clear_generated_files: empties the existing output files of four kinds; deletes nothing.
#include <array>

#include "commands/generate/generators.hpp"
#include "commands/generate/output.hpp"

namespace tovik::generate {
namespace {

namespace fs = std::filesystem;

struct ClearedFolder {
    std::string_view kind;
    std::vector<std::string_view> files;
};

const std::array<ClearedFolder, 4>& cleared_folders() {
    static const std::array<ClearedFolder, 4> folders = {{
        {"headgear", {"item_db_equip.yml", "itemInfo.lua", "accessoryid.txt", "accname.txt"}},
        {"weapon", {"weapontable.lub", "itemdb.yml", "custom_iteminfo.lua"}},
        {"garment",
         {"spriterobeid.lua", "spriterobename.lua", "transparentitem.lua", "itemdb.yml",
          "custom_iteminfo.lua"}},
        {"etc", {"item_db.yml", "iteminfo.lua", "itemmoveinfov5.txt"}},
    }};
    return folders;
}

}  // namespace

Result<void> clear_generated_files(App& app) {
    Result<fs::path> resources = app.resources->resource_dir();
    if (!resources) return resources.take_error();
    const fs::path generated = *resources / "generated";
    for (const ClearedFolder& folder : cleared_folders()) {
        std::error_code ignored;
        fs::create_directories(generated / fs::path(std::string(folder.kind)), ignored);
    }
    for (const ClearedFolder& folder : cleared_folders()) {
        for (std::string_view name : folder.files) {
            const fs::path file =
                generated / fs::path(std::string(folder.kind)) / fs::path(std::string(name));
            std::error_code error;
            if (!fs::exists(fs::status(file, error))) continue;
            if (Result<void> emptied = write_whole_file(file, ""); !emptied) return emptied;
        }
    }
    return {};
}

Result<OrderedJson> clear_generated_files(const Args&, App& app) {
    return null_answer(clear_generated_files(app));
}

}  // namespace tovik::generate
