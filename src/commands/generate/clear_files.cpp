// clear_generated_files: empties the existing output files of four kinds; deletes nothing.
#include <vector>

#include "commands/generate/generators.hpp"
#include "commands/output/journal.hpp"
#include "commands/output/output.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"

namespace tovik::generate {

using namespace output;

namespace {

namespace fs = std::filesystem;

struct ClearedFolder {
    std::string_view kind;
    std::vector<std::string_view> files;
};

// The folders and files the table marks as cleared, in its order.
const std::vector<ClearedFolder>& cleared_folders() {
    static const std::vector<ClearedFolder> folders = [] {
        std::vector<ClearedFolder> listed;
        for (const output_files::Listed& file : output_files::kAll) {
            if (!file.cleared) continue;
            if (listed.empty() || listed.back().kind != file.folder) listed.push_back({file.folder, {}});
            listed.back().files.push_back(file.name);
        }
        return listed;
    }();
    return folders;
}

// Something is there, and it is no folder (a link to one counts as no folder).
bool holds_other_than_folder(const fs::path& path) {
    std::error_code error;
    fs::file_type type = fs::symlink_status(path, error).type();
    return type != fs::file_type::not_found && type != fs::file_type::directory;
}

}  // namespace

Result<void> clear_generated_files(App& app) {
    Result<fs::path> resources = app.resources->resource_dir();
    if (!resources) return resources.take_error();
    std::vector<std::optional<fs::path>> made;
    for (const ClearedFolder& folder : cleared_folders()) {
        Result<fs::path> path = generated_output_dir(app, folder.kind);
        // Not made and not there: nothing to empty. A link or a file in its place is refused.
        if (!path && (holds_other_than_folder(*resources / "generated") ||
                      holds_other_than_folder(*resources / "generated" / fs::path(std::string(folder.kind)))))
            return path.take_error();
        made.push_back(path ? std::optional<fs::path>(*path) : std::nullopt);
    }
    for (size_t i = 0; i < made.size(); ++i) {
        if (!made[i]) continue;
        const auto listed = cleared_folders()[i].files;
        std::error_code error;
        bool touched = fs::exists(fs::symlink_status(*made[i] / kJournalName, error));
        for (std::string_view name : listed)
            touched = touched || fs::exists(fs::status(*made[i] / fs::path(std::string(name)), error));
        if (!touched) continue;  // nothing to empty: the folder stays as it is
        // As a run does: wait for one that writes there, and undo one that was killed part way.
        Result<FolderLock> lock = FolderLock::acquire(*made[i], OutputRun().lock_wait);
        if (!lock) return lock.take_error();
        if (Result<void> finished = finish_earlier_run(*made[i]); !finished) return finished;
        for (std::string_view name : listed) {
            const fs::path file = *made[i] / fs::path(std::string(name));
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
