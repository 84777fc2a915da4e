#include "commands/import/bonus_templates.hpp"

#include <cerrno>
#include <span>

#include "commands/import/import_commands.hpp"
#include "lib/embedded_text.hpp"
#include "lib/file_io.hpp"
#include "lib/text.hpp"

namespace tovik::generated {
std::span<const EmbeddedText> bonus_templates();
}

namespace tovik {

namespace fs = std::filesystem;

// The resource directory's lookup failed.
constexpr char kUnknownPath[] = "unknown path";

std::string_view default_bonus_templates() {
    return generated::bonus_templates()[0].text;
}

Result<fs::path> bonus_templates_path(App& app) {
    auto dir = app.resources->resource_dir();
    if (!dir) return make_error(kUnknownPath);
    return bonus_templates_file(*dir);
}

Result<bool> ensure_bonus_templates_file(const fs::path& path) {
    std::error_code ec;
    (void)fs::status(path, ec);
    if (!ec) return false;
    // Only a file that does not exist is written; a failure to look at it (a folder we
    // may not enter, say) must never end in the user's edits being overwritten.
    if (ec != std::errc::no_such_file_or_directory) return make_error(io_error_text(ec.value()));
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) return make_error(io_error_text(ec.value()));
    }
    auto written = overwrite_file(path, default_bonus_templates());
    if (!written) return written.take_error();
    return true;
}

namespace {

// The path with the default text written when the file is missing.
Result<fs::path> ensured_path(App& app) {
    auto path = bonus_templates_path(app);
    if (!path) return path;
    auto ensured = ensure_bonus_templates_file(*path);
    if (!ensured) return ensured.take_error();
    return path;
}

}  // namespace

Result<OrderedJson> load_bonus_templates(const Args&, App& app) {
    auto path = bonus_templates_path(app);
    if (!path) return path.take_error();
    auto wrote = ensure_bonus_templates_file(*path);
    if (!wrote) return wrote.take_error();
    if (*wrote) return OrderedJson(std::string(default_bonus_templates()));
    auto text = read_text_file(*path);
    if (!text) return text.take_error();
    return OrderedJson(std::move(*text));
}

Result<OrderedJson> get_bonus_templates_path(const Args&, App& app) {
    auto path = ensured_path(app);
    if (!path) return path.take_error();
    return OrderedJson(path_text(*path));
}

Result<OrderedJson> open_bonus_templates_file(const Args&, App& app) {
    auto path = ensured_path(app);
    if (!path) return path.take_error();
    // The desktop's default handler, started with an argument list and no shell.
    auto opened = app.launcher->open_file(*path);
    if (!opened) return opened.take_error();
    return OrderedJson(nullptr);
}

}  // namespace tovik
