// Fakes of the platform services and small helpers shared by the unit tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/app.hpp"
#include "lib/dispatcher.hpp"
#include "platform/icu_text_order.hpp"

namespace tovik::test {

// The shared corpus folder, or nullopt when it is absent (tests then skip).
std::optional<std::filesystem::path> corpus_dir();
#define TOVIK_REQUIRE_CORPUS(var)                                  \
    auto var##_opt = ::tovik::test::corpus_dir();                  \
    if (!var##_opt) GTEST_SKIP() << "shared corpus not available"; \
    const std::filesystem::path var = *var##_opt

// A fresh empty folder under the system temp dir, removed when the object dies.
class TempDir {
   public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

   private:
    std::filesystem::path path_;
};

class FixedResources : public ResourceLocator {
   public:
    explicit FixedResources(std::optional<std::filesystem::path> dir) : dir_(std::move(dir)) {}
    Result<std::filesystem::path> resource_dir() override {
        if (!dir_) return make_error("unable to resolve the resource directory");
        return *dir_;
    }
    std::optional<std::filesystem::path> dir_;
};

class FakeDialogs : public Dialogs {
   public:
    // Each pick answers one dialog; nullopt cancels it.
    std::vector<std::optional<std::vector<std::string>>> answers;
    std::vector<std::vector<FileFilter>> seen_filters;
    std::vector<bool> seen_multiple;
    std::optional<std::string> error;
    Result<std::optional<std::vector<std::string>>> pick_files(const std::vector<FileFilter>& filters,
                                                               bool multiple) override;
    Result<std::optional<std::string>> pick_folder() override;

   private:
    size_t next_ = 0;
};

class RecordingLauncher : public Launcher {
   public:
    std::vector<std::filesystem::path> folders, files;
    Result<void> open_folder(const std::filesystem::path& folder) override {
        folders.push_back(folder);
        return {};
    }
    Result<void> open_file(const std::filesystem::path& file) override {
        files.push_back(file);
        return {};
    }
};

class RecordingClipboard : public Clipboard {
   public:
    std::vector<std::string> texts;
    Result<void> set_text(const std::string& text) override {
        texts.push_back(text);
        return {};
    }
};

class RecordingEvents : public EventSink {
   public:
    std::vector<std::pair<std::string, std::string>> sent;
    void emit(const std::string& event, const std::string& payload) override {
        sent.emplace_back(event, payload);
    }
};

class FakeClock : public Clock {
   public:
    std::chrono::steady_clock::time_point current{std::chrono::seconds(1000)};
    std::vector<std::chrono::milliseconds> sleeps;
    std::chrono::steady_clock::time_point now() override { return current; }
    void sleep_for(std::chrono::milliseconds d) override {
        sleeps.push_back(d);
        current += d;
    }
};

// Runs tasks at once on the calling thread.
class InlineTasks : public TaskRunner {
   public:
    void spawn(std::function<void()> work) override { work(); }
};

// An App wired to fakes; tests replace members as they need.
struct FakeApp {
    FakeApp();
    FixedResources resources{std::nullopt};
    FakeDialogs dialogs;
    RecordingClipboard clipboard;
    RecordingLauncher launcher;
    RecordingEvents events;
    FakeClock clock;
    InlineTasks tasks;
    SplashTiming splash;
    IcuTextOrders text_orders;
    App app;
};

// Calls a command of the program's table and returns the outcome.
CallOutcome call(App& app, const std::string& name, const std::string& args_json);

// A parameterised case's name made from a text of the case, as gtest takes it: letters and
// digits kept, a sign that starts a number spelled out ("plus", "minus"), any other run of bytes
// one underscore, at most 60 bytes; "empty" for no text.
std::string case_name(std::string_view text);
// The same with "_case" and the case's index after it, for tables whose texts differ only in
// what the name cannot show.
std::string case_name(std::string_view text, size_t index);

}  // namespace tovik::test
