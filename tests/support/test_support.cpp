/*
 * Wires the fakes into an App and sends test calls through the program's real command table.
 * Dialog fakes replay queued answers and record what they were asked, so a test fills the queue
 * before the call and inspects the records after it. The remaining helpers provide folders on disk
 * and names for parameterised cases.
 */
#include "support/test_support.hpp"

#include <random>

namespace tovik::test {

std::optional<std::filesystem::path> corpus_dir() {
    std::filesystem::path dir = std::filesystem::path(TOVIK_SHARED_DIR) / "corpus";
    std::error_code ec;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    if (std::filesystem::is_directory(dir, ec)) return dir;
    return std::nullopt;
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("tovik-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns false for a folder that already exists, so a name clash draws
        // new numbers and no two objects share a folder.
        if (std::filesystem::create_directory(path_, ec)) break;
    }
}

TempDir::~TempDir() {
    // An exception leaving a destructor would end the program, so removal errors are dropped.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Result<std::optional<std::vector<std::string>>> FakeDialogs::pick_files(
    const std::vector<FileFilter>& filters, bool multiple) {
    // Recorded before the error check, so failed dialogs are seen too. An error uses up no answer,
    // and running out of answers counts as a cancel.
    seen_filters.push_back(filters);
    seen_multiple.push_back(multiple);
    if (error) return make_error(*error);
    if (next_ >= answers.size()) return std::optional<std::vector<std::string>>{};
    return answers[next_++];
}

Result<std::optional<std::string>> FakeDialogs::pick_folder() {
    // Folder dialogs take from the same answer queue as file dialogs; the empty entries keep both
    // records at one element a dialog. Only the first path of an answer is used.
    seen_filters.push_back({});
    seen_multiple.push_back(false);
    if (error) return make_error(*error);
    if (next_ >= answers.size()) return std::optional<std::string>{};
    auto answer = answers[next_++];
    if (!answer || answer->empty()) return std::optional<std::string>{};
    return std::optional<std::string>{answer->front()};
}

// The App holds pointers to this object's own members, so a copy's `app` would still point into
// the original.
FakeApp::FakeApp() {
    splash.started = clock.now();
    app.config = &default_config();
    app.resources = &resources;
    app.dialogs = &dialogs;
    app.clipboard = &clipboard;
    app.launcher = &launcher;
    app.events = &events;
    app.clock = &clock;
    app.tasks = &tasks;
    app.splash = &splash;
    app.text_orders = &text_orders;
}

CallOutcome call(App& app, const std::string& name, const std::string& args_json) {
    return invoke_blocking(command_table(), app, name, nlohmann::json::parse(args_json));
}

std::string case_name(std::string_view text) {
    constexpr size_t kMaxLength = 60;
    auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    std::string name;
    for (size_t i = 0; i < text.size() && name.size() < kMaxLength; ++i) {
        const char c = text[i];
        // A sign counts only before a digit and not after a letter or digit: "+150" gives
        // "plus150", but "a-5" gives "a_5".
        const bool starts_number = i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' &&
                                   (i == 0 || !alnum(text[i - 1]));
        if (alnum(c))
            name += c;
        else if ((c == '+' || c == '-') && starts_number)
            name += c == '+' ? "plus" : "minus";
        else if (name.empty() || name.back() != '_')
            name += '_';
    }
    // A spelled-out sign can pass the limit: 59 bytes plus "minus" is 64, cut back to 60.
    if (name.size() > kMaxLength) name.resize(kMaxLength);
    return name.empty() ? "empty" : name;
}

std::string case_name(std::string_view text, size_t index) {
    return case_name(text) + "_case" + std::to_string(index);
}

}  // namespace tovik::test
