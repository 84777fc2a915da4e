// check_for_update and install_update against a loopback HTTPS server standing in for the
// update feed and the package host; the program file lives in a temporary install folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "lib/updater.hpp"
#include "platform/http_curl.hpp"
#include "signing_key.hpp"
#include "support/loopback_https.hpp"
#include "support/run_invoke.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using test::LoopbackHttps;
using test::SigningKey;

// What check_for_update answers when there is nothing newer, and equally when the feed or the
// settings cannot be used.
constexpr const char* kNothingOffered = R"({"available":false,"version":null,"notes":null,"date":null})";
const std::string kOldProgram = "#!/bin/sh\necho old\n";
// A script that can really be run: it echoes its arguments, which lets the headless runner's test
// see from the output that the new program was started, and with what.
const std::string kNewProgram = "#!/bin/sh\necho \"restarted $*\"\n";

// Stands in for the running program. A restart just records the path, so the test process goes on
// and can look at the install folder afterwards. `file` is open to the tests, which may point it
// elsewhere.
class RecordingProgram : public ProgramControl {
   public:
    std::filesystem::path file;
    std::vector<std::filesystem::path> restarts;
    Result<std::filesystem::path> program_file() override { return file; }
    Result<void> restart(const std::filesystem::path& program_file) override {
        restarts.push_back(program_file);
        return {};
    }
};

// Builds the feed's document. `signature` is the raw signature text and is encoded here; `extra`
// must be empty or begin with a comma. Nothing is escaped, so the texts must need no JSON
// escaping.
std::string release_json(const std::string& version, const std::string& url, const std::string& signature,
                         const std::string& extra = "") {
    return "{\"version\":\"" + version + "\",\"url\":\"" + url + "\",\"signature\":\"" +
           standard_base64_encode(signature) + "\"" + extra + "}";
}

// Ties an app to a loopback HTTPS server and a temporary install folder. A test registers what the
// server answers, runs a command through test::call, and then compares the answer, the program
// file, the recorded restarts and the folder's contents.
class UpdateTest : public ::testing::Test {
   protected:
    void SetUp() override {
        // The updater fills the three placeholders itself. The result has to be equal to
        // feed_path, or the request misses the handler that feed() registers.
        config.services.updater.endpoints = {server.url("/updates/{{target}}/{{arch}}/{{current_version}}")};
        config.services.updater.pubkey = SigningKey::first().pubkey_setting();
        program.file = install.path() / "tovik";
        test::write_file(program.file, kOldProgram);
        ::chmod(program.file.c_str(), 0751);
        // The app holds plain pointers to members of this fixture, so a test can change `config`
        // or `program` after set-up and the next command sees it.
        fake.app.config = &config;
        fake.app.http = &http;
        fake.app.program = &program;
    }

    void feed(int status, const std::string& body) {
        // The status and body are captured by copy because the handler runs later, on a request,
        // when this method has long returned.
        server.server().Get(feed_path, [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    }

    // Offers 0.2.0 whose package is served bytes, signed as the signature says.
    void offer_package(const std::string& served, const std::string& signature, int package_status = 200) {
        // The feed answers 200 whatever `package_status` says, so a failing status concerns the
        // download alone.
        feed(200, release_json("0.2.0", server.url("/packages/tovik"), signature));
        server.server().Get("/packages/tovik", [=](const httplib::Request&, httplib::Response& res) {
            res.status = package_status;
            res.set_content(served, "application/octet-stream");
        });
    }

    // The names come in the directory's own order, which is not fixed; compare lists of one name,
    // or put them in a set first. Hidden entries are included, so a left-over download folder
    // shows up.
    std::vector<std::string> install_folder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(install.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    LoopbackHttps server;
    test::FakeApp fake;
    AppConfig config = default_config();
    // The client gets the server's CA file, since the certificate of a loopback server is not one
    // the system would accept.
    CurlHttpClient http{LoopbackHttps::ca_file()};
    RecordingProgram program;
    test::TempDir install;
    // 0.1.0 is the version the app reports as running, which is why 0.2.0 is newer throughout
    // these tests.
    const std::string feed_path = "/updates/linux/" + update_arch() + "/0.1.0";
};

TEST(UpdateCommandTable, BothRunAsTasks) {
    for (const char* name : {"check_for_update", "install_update"}) {
        const Command* command = command_table().find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->runs, Runs::Task) << name;
    }
}

struct CheckCase {
    const char* label;
    int status;
    std::string body;
    std::string answer;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test beside the one UpdateTest already has.
class CheckForUpdateTest : public UpdateTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckForUpdateTest, AnswersWhatTheFeedOffers) {
    feed(GetParam().status, GetParam().body);
    CallOutcome outcome = test::call(fake.app, "check_for_update", "{}");
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.payload, GetParam().answer);
}

// The package address and the signature "s" are placeholders that the check does not act on: it
// offers the version without fetching or verifying anything. v0.2.0 is answered as 0.2.0. A 500 or
// a page that is not JSON gives the same successful answer as no update.
INSTANTIATE_TEST_SUITE_P(
    Feeds, CheckForUpdateTest,
    ::testing::Values(
        CheckCase{"no_content", 204, "", kNothingOffered},
        CheckCase{"same_version", 200, release_json("0.1.0", "https://h/p", "s"), kNothingOffered},
        CheckCase{"older_version", 200, release_json("0.0.9", "https://h/p", "s"), kNothingOffered},
        CheckCase{
            "newer_with_notes_and_date", 200,
            release_json("0.2.0", "https://h/p", "s",
                         R"(,"notes":"Fixes","pub_date":"2025-03-01T14:05:09Z")"),
            R"({"available":true,"version":"0.2.0","notes":"Fixes","date":"2025-03-01 14:05:09.0 +00:00:00"})"},
        CheckCase{"newer_without_notes_and_date", 200, release_json("v0.2.0", "https://h/p", "s"),
                  R"({"available":true,"version":"0.2.0","notes":null,"date":null})"},
        CheckCase{"feed_error_status", 500, "oops", kNothingOffered},
        CheckCase{"feed_not_json", 200, "<html>", kNothingOffered}),
    [](const auto& info) { return std::string(info.param.label); });

// The feed does offer a newer release, so an answer of nothing can come only from the setting that
// was broken.
TEST_F(UpdateTest, UnusableSettingsOfferNothing) {
    feed(200, release_json("0.2.0", "https://h/p", "s"));
    // A port where nothing listens, an endpoint over plain HTTP, no endpoint at all, and another
    // `pubkey`. The check refuses the last one too, although its answer shows nothing of the key.
    std::vector<std::function<void(UpdaterSettings&)>> breaks{
        [&](UpdaterSettings& s) {
            s.endpoints = {"https://127.0.0.1:" + std::to_string(test::closed_loopback_port()) + "/u"};
        },
        [&](UpdaterSettings& s) { s.endpoints = {"http://" + server.host() + feed_path}; },
        [](UpdaterSettings& s) { s.endpoints.clear(); },
        [](UpdaterSettings& s) { s.pubkey = "bm90IGEga2V5"; },
    };
    for (auto& broken : breaks) {
        // The good settings are put back after each round, so that one thing is broken at a time.
        UpdaterSettings saved = config.services.updater;
        broken(config.services.updater);
        CallOutcome outcome = test::call(fake.app, "check_for_update", "{}");
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.payload, kNothingOffered);
        config.services.updater = saved;
    }
}

TEST_F(UpdateTest, InstallsAVerifiedPackageAndRestarts) {
    offer_package(kNewProgram, SigningKey::first().sign(kNewProgram));
    CallOutcome outcome = test::call(fake.app, "install_update", "{}");
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    EXPECT_EQ(outcome.payload, "null");
    EXPECT_EQ(test::read_file(program.file), kNewProgram);
    struct stat installed {};
    ASSERT_EQ(::stat(program.file.c_str(), &installed), 0);
    // The new file must take over the old one's mode. 0751 was set at set-up because it differs
    // from the common 0755, so a default mode would be noticed. The mask removes the file type
    // bits.
    EXPECT_EQ(installed.st_mode & 07777, 0751u);
    EXPECT_EQ(program.restarts, std::vector<std::filesystem::path>{program.file});
    // One name left means the download's temporary folder is gone.
    EXPECT_EQ(install_folder(), std::vector<std::string>{"tovik"});
}

// `arrange` spoils one thing before the install. `error` is a function, not a text, because some
// messages contain the server's address, which is known only once the fixture exists; it is called
// after the install.
struct RefusalCase {
    const char* label;
    std::function<void(UpdateTest&)> arrange;
    std::function<std::string(UpdateTest&)> error;
};

// The using declarations make the fixture's protected members public, so that the table's lambdas,
// which are outside the class, can reach them. The lambdas take an UpdateTest because RefusalCase
// is declared before this class; casting down is valid since the test passes itself.
class InstallRefusalTest : public UpdateTest, public ::testing::WithParamInterface<RefusalCase> {
   public:
    using UpdateTest::config;
    using UpdateTest::feed;
    using UpdateTest::feed_path;
    using UpdateTest::offer_package;
    using UpdateTest::program;
    using UpdateTest::server;
};

TEST_P(InstallRefusalTest, LeavesTheProgramAsItWas) {
    GetParam().arrange(*this);
    CallOutcome outcome = test::call(fake.app, "install_update", "{}");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, GetParam().error(*this));
    // Read from the install folder and not from program.file, because one of the cases points that
    // at a folder that does not exist.
    EXPECT_EQ(test::read_file(install.path() / "tovik"), kOldProgram);
    EXPECT_TRUE(program.restarts.empty());
    EXPECT_EQ(install_folder(), std::vector<std::string>{"tovik"});
}

// For messages that do not depend on the server. The text is copied into the lambda, which
// outlives the call.
auto fixed(const std::string& text) {
    return [text](UpdateTest&) { return text; };
}

INSTANTIATE_TEST_SUITE_P(
    Installs, InstallRefusalTest,
    ::testing::Values(
        RefusalCase{"signed_with_another_key",
                    [](UpdateTest& t) {
                        // The signature is genuine and fits the bytes, but the updater holds the
                        // first key. This has its own message, apart from bytes that do not match.
                        static_cast<InstallRefusalTest&>(t).offer_package(
                            kNewProgram, SigningKey::second().sign(kNewProgram));
                    },
                    fixed(kWrongSigningKey)},
        RefusalCase{"tampered_package",
                    [](UpdateTest& t) {
                        // The right key this time, but it signed the package without the added
                        // line, so the bytes served no longer match.
                        static_cast<InstallRefusalTest&>(t).offer_package(
                            kNewProgram + "rm -rf /\n", SigningKey::first().sign(kNewProgram));
                    },
                    fixed(kSignatureMismatch)},
        RefusalCase{"package_not_found",
                    [](UpdateTest& t) {
                        // Body and signature are both good here; the status alone must stop the
                        // install.
                        static_cast<InstallRefusalTest&>(t).offer_package(
                            kNewProgram, SigningKey::first().sign(kNewProgram), 404);
                    },
                    fixed("Download request failed with status: 404 Not Found")},
        RefusalCase{"package_over_the_bound",
                    [](UpdateTest& t) {
                        auto& self = static_cast<InstallRefusalTest&>(t);
                        self.feed(200, release_json("0.2.0", self.server.url("/packages/tovik"),
                                                    SigningKey::first().sign(kNewProgram)));
                        // Announced past the bound: refused before a byte of it is kept.
                        self.server.server().Get(
                            "/packages/tovik", [](const httplib::Request&, httplib::Response& res) {
                                // The length announced is one byte over the bound, the smallest
                                // size that must be refused.
                                res.set_content_provider(kMaxPackageBytes + 1, "application/octet-stream",
                                                         [](size_t, size_t, httplib::DataSink& sink) {
                                                             static const std::string block(64 << 10, 'x');
                                                             return sink.write(block.data(), block.size());
                                                         });
                            });
                    },
                    [](UpdateTest& t) {
                        return "error sending request for url (" +
                               static_cast<InstallRefusalTest&>(t).server.url("/packages/tovik") +
                               "): the answer is larger than 256 MiB; reading stopped there";
                    }},
        RefusalCase{"package_over_http",
                    [](UpdateTest& t) {
                        // The refusal must come from the scheme: the expected message is about
                        // HTTPS, not about a failed connection, so nothing has to listen at this
                        // address.
                        static_cast<InstallRefusalTest&>(t).feed(
                            200, release_json("0.2.0", "http://127.0.0.1/p",
                                              SigningKey::first().sign(kNewProgram)));
                    },
                    fixed(kPackageNotHttps)},
        RefusalCase{"nothing_offered",
                    [](UpdateTest& t) { static_cast<InstallRefusalTest&>(t).feed(204, ""); },
                    fixed("No update available")},
        RefusalCase{"feed_unreachable",
                    [](UpdateTest& t) {
                        // The same condition leaves check_for_update answering that nothing is
                        // offered. An install was asked for by the user, so here the failure is
                        // reported.
                        static_cast<InstallRefusalTest&>(t).config.services.updater.endpoints = {
                            "https://127.0.0.1:" + std::to_string(test::closed_loopback_port()) + "/u"};
                    },
                    [](UpdateTest& t) {
                        // Reads the endpoint back from the settings, since `arrange` has replaced
                        // it with one whose port is chosen at run time.
                        return "error sending request for url (" +
                               static_cast<InstallRefusalTest&>(t).config.services.updater.endpoints[0] +
                               "): Couldn't connect to server";
                    }},
        RefusalCase{"feed_over_http",
                    [](UpdateTest& t) {
                        static_cast<InstallRefusalTest&>(t).config.services.updater.endpoints = {
                            "http://127.0.0.1/u"};
                    },
                    fixed(kEndpointNotHttps)},
        RefusalCase{"install_folder_missing",
                    [](UpdateTest& t) {
                        auto& self = static_cast<InstallRefusalTest&>(t);
                        self.offer_package(kNewProgram, SigningKey::first().sign(kNewProgram));
                        // The feed and the package are good, so the failure can come only from the
                        // folder. The package has nowhere to go, and the real program beside it
                        // stays untouched.
                        self.program.file = self.program.file.parent_path() / "missing" / "tovik";
                    },
                    fixed("Failed to install the update: No such file or directory")}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// A package of a few MiB, served in pieces without a length, as a legacy or a hashed signature
// signs it. While it downloads, it lies in a folder of the user's own beside the program.
TEST_F(UpdateTest, StreamsAPackageOfSomeMiBToAPrivateFile) {
    // "exit 0" ends the script before the filler that follows. The filler is lines of changing
    // numbers, so a lost, repeated or swapped piece alters the contents. The total is a little
    // over 3 MiB plus 12345 bytes, not a multiple of the 256 KiB pieces sent below, which leaves a
    // short last piece.
    std::string package = kNewProgram + "exit 0\n";
    for (std::size_t i = 0; package.size() < (std::size_t{3} << 20) + 12345; ++i)
        package += std::to_string(i * 2654435761u) + '\n';
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy" : "hashed");
        test::write_file(program.file, kOldProgram);
        std::vector<std::string> seen_while_loading;
        unsigned folder_mode = 0;
        feed(200,
             release_json("0.2.0", server.url("/packages/tovik"), SigningKey::first().sign(package, legacy)));
        server.server().Get("/packages/tovik", [&](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
                    // A chunked body carries no length, so the end must be announced with done();
                    // the client cannot know the size in advance.
                    if (offset == package.size()) {
                        sink.done();
                        return true;
                    }
                    // Looks once, in the middle of the transfer. In pieces of 256 KiB the first
                    // offset past half is 1,835,008, after seven of them, so the download is
                    // certainly still unfinished.
                    if (offset > package.size() / 2 && seen_while_loading.empty()) {
                        seen_while_loading = install_folder();
                        for (const auto& entry : std::filesystem::directory_iterator(install.path()))
                            if (entry.path().filename() != "tovik") {
                                // lstat does not follow links: a symbolic link standing in for the
                                // folder would fail the S_ISDIR check below.
                                struct stat folder {};
                                ::lstat(entry.path().c_str(), &folder);
                                folder_mode = folder.st_mode;
                            }
                    }
                    std::size_t n = std::min<std::size_t>(256 << 10, package.size() - offset);
                    return sink.write(package.data() + offset, n);
                });
        });
        CallOutcome outcome = test::call(fake.app, "install_update", "{}");
        ASSERT_TRUE(outcome.ok) << outcome.payload;
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of package.
        EXPECT_TRUE(test::read_file(program.file) == package);
        EXPECT_EQ(install_folder(), std::vector<std::string>{"tovik"});
        // The program itself and the one folder of the download.
        ASSERT_EQ(seen_while_loading.size(), 2u);
        EXPECT_TRUE(S_ISDIR(folder_mode));
        EXPECT_EQ(folder_mode & 07777, 0700u);
    }
}

// Cut by the updater's own bound, low-speed window and time limit, lowered here: a body without
// a length that passes the bound, one that stalls, and one trickled at 100 bytes a second, above
// the low-speed cut-off. None leaves a file.
TEST_F(UpdateTest, CutsAPackagePastTheBoundStalledOrTrickled) {
    // Built directly instead of going through the command, because the limits to be lowered are
    // members of the Updater.
    Result<Updater> updater = build_updater(config);
    ASSERT_TRUE(updater) << updater.error();
    updater->max_package_bytes = 1 << 20;
    updater->package_time_limit = std::chrono::seconds(3);
    // Shared with the server's thread, which may still be in the handler when the test ends.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    server.server().Get("/packages/long", [](const httplib::Request&, httplib::Response& res) {
        // This body has no end of its own. It stops when the client hangs up and the write fails.
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            static const std::string block(64 << 10, 'x');
            return sink.write(block.data(), block.size());
        });
    });
    server.server().Get("/packages/stalled", [ended](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream", [ended](size_t offset, httplib::DataSink& sink) {
                // The silence lasts up to 100 times 50 ms, 5 seconds. That is longer than both the
                // 1 second low-speed window and the 3 second limit, so it is the client that gives
                // up first.
                if (offset > 0) {
                    // One byte, then silence until the client has gone or the test ends.
                    for (int i = 0; i < 100 && !*ended && sink.is_writable(); ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return false;
                }
                return sink.write("#", 1);
            });
    });
    server.server().Get("/packages/trickled", [ended](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [ended](size_t, httplib::DataSink& sink) {
                                             // Ten bytes every 100 ms make the 100 bytes a second.
                                             std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                             return !*ended && sink.write("#!/bin/sh\n", 10);
                                         });
    });
    struct Case {
        const char* path;
        std::string error;
        // One second is below the 3 second limit for the whole package, so a stalled transfer is
        // cut by the low-speed window and reports curl's time-out. Were it longer, the limit's own
        // message would come first.
        std::chrono::seconds low_speed_time = std::chrono::seconds(1);
    };
    // The trickle under the real low-speed window, which it passes whatever the machine's load.
    for (const Case& c : {Case{"/packages/long", "the answer is larger than 1 MiB; reading stopped there"},
                          Case{"/packages/stalled", "Timeout was reached"},
                          Case{"/packages/trickled",
                               "the package did not arrive within 3 seconds, far longer than it takes on a "
                               "working connection; the update server or the connection is too slow, "
                               "try again later",
                               kLowSpeedTime}}) {
        SCOPED_TRACE(c.path);
        updater->low_speed_time = c.low_speed_time;
        // The release is put together by hand, so no feed is asked and the transfer is the one
        // thing that can go wrong.
        Release release;
        release.version = "0.2.0";
        release.url = server.url(c.path);
        release.signature = SigningKey::first().sign(kNewProgram);
        Result<void> installed = updater_download_and_install(*updater, release, http, program.file);
        ASSERT_FALSE(installed);
        EXPECT_EQ(installed.error(), "error sending request for url (" + release.url + "): " + c.error);
        EXPECT_EQ(test::read_file(program.file), kOldProgram);
        EXPECT_EQ(install_folder(), std::vector<std::string>{"tovik"});
    }
    *ended = true;
}

// The headless runner reads the settings file, checks, installs and starts the new program
// with the arguments it was given.
TEST_F(UpdateTest, ThroughTheHeadlessRunner) {
    // The runner is a separate process and shares nothing with the fixture's app. `ca_file` lets
    // it accept the loopback server, and `install_path` points it at the test's program file.
    nlohmann::json settings{{"ca_file", LoopbackHttps::ca_file()},
                            {"updater",
                             {{"endpoints", config.services.updater.endpoints},
                              {"pubkey", config.services.updater.pubkey},
                              {"install_path", program.file.string()}}}};
    feed(200, release_json("0.2.0", server.url("/packages/tovik"), SigningKey::first().sign(kNewProgram),
                           R"(,"notes":"Fixes","pub_date":"2025-03-01T14:05:09Z")"));
    server.server().Get("/packages/tovik", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kNewProgram, "application/octet-stream");
    });

    test::InvokeRun check = test::run_invoke(settings, "check_for_update", "{}");
    EXPECT_EQ(check.exit_code, 0) << check.err;
    EXPECT_EQ(
        check.out,
        "{\"available\":true,\"version\":\"0.2.0\",\"notes\":\"Fixes\",\"date\":\"2025-03-01 14:05:09.0 "
        "+00:00:00\"}\n");

    test::InvokeRun installed = test::run_invoke(settings, "install_update", "{}");
    EXPECT_EQ(installed.exit_code, 0) << installed.err;
    // The output comes from the new script's echo, so it shows both that the new program ran and
    // that it got the runner's arguments. These 26 characters end at the @; what follows it is not
    // compared.
    EXPECT_EQ(installed.out.substr(0, 26), "restarted install_update @");
    EXPECT_EQ(test::read_file(program.file), kNewProgram);
}

// The runner in the background with TOVIK_SETTINGS, its output dropped; killed when asked or
// when the object goes.
class BackgroundRunner {
   public:
    BackgroundRunner(const std::filesystem::path& settings, const std::string& command) {
        std::vector<std::string> env{"TOVIK_SETTINGS=" + settings.string()};
        // Copies the environment without any TOVIK_SETTINGS already in it, so the child finds a
        // single entry, the one above.
        for (char** at = environ; *at; ++at)
            if (std::string_view(*at).rfind("TOVIK_SETTINGS=", 0) != 0) env.emplace_back(*at);
        // The pointers are taken after `env` is complete, since adding to it could move the
        // strings. posix_spawn needs the null at the end to find where the list stops.
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = TOVIK_BINARY_DIR "/tovik-invoke", name = command, args = "{}";
        char* argv[] = {program.data(), name.data(), args.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
        // After a failed spawn the pid must not be relied on; -1 makes started() false and kill()
        // do nothing.
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A copy would own the same process, and both would kill and reap it.
    BackgroundRunner(const BackgroundRunner&) = delete;
    BackgroundRunner& operator=(const BackgroundRunner&) = delete;
    ~BackgroundRunner() { kill(); }
    bool started() const { return pid_ > 0; }
    // SIGKILL gives the runner no chance to tidy up, which is how its download folder is left
    // behind. Waiting for it means that the process is gone when this returns. The guard allows a
    // second call, from the destructor for instance, and matters for another reason: ::kill with
    // -1 addresses all processes the user may signal.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

   private:
    pid_t pid_ = -1;
};

// Downloads killed part way leave their folders; the next start (the splash page's check) and
// the next install remove them, and never the folder of a download still under way in another
// instance, nor a folder of another name.
TEST_F(UpdateTest, KilledDownloadsAreSweptAndALiveOneIsKept) {
    // The settings file gets a folder of its own so that it does not appear among the names in the
    // install folder.
    test::TempDir settings_dir;
    const nlohmann::json settings{{"ca_file", LoopbackHttps::ca_file()},
                                  {"updater",
                                   {{"endpoints", config.services.updater.endpoints},
                                    {"pubkey", config.services.updater.pubkey},
                                    {"install_path", program.file.string()}}}};
    const std::filesystem::path settings_file = settings_dir.path() / "settings.json";
    test::write_file(settings_file, settings.dump());
    // The feed offers a package that keeps coming, well above the low-speed cut-off, until the
    // test ends or the client goes; then a whole one.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto whole = std::make_shared<std::atomic<bool>>(false);
    const std::string endless =
        release_json("0.2.0", server.url("/packages/endless"), SigningKey::first().sign(kNewProgram));
    const std::string signed_one =
        release_json("0.2.0", server.url("/packages/tovik"), SigningKey::first().sign(kNewProgram));
    // `whole` is read at each request, so setting it later switches the offer for runners started
    // from then on, while a download already under way is not disturbed.
    server.server().Get(feed_path, [=](const httplib::Request&, httplib::Response& res) {
        res.set_content(*whole ? signed_one : endless, "application/json");
    });
    server.server().Get("/packages/endless", [ended](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [ended](size_t, httplib::DataSink& sink) {
                                             // 4096 bytes every 20 ms, at most about 200 KB a
                                             // second: slow enough to stay small while the test
                                             // runs.
                                             static const std::string block(4096, '#');
                                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                             return !*ended && sink.write(block.data(), block.size());
                                         });
    });
    server.server().Get("/packages/tovik", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kNewProgram, "application/octet-stream");
    });
    // Of the downloads' naming but holding a file of the user's, and of another program's.
    std::filesystem::create_directory(install.path() / ".tovik.update-backup");
    test::write_file(install.path() / ".tovik.update-backup" / "notes.txt", "mine");
    std::filesystem::create_directory(install.path() / ".other.update-abcdef");

    // Starts a download and waits until its folder holds part of the package: the folder's name.
    std::set<std::string> seen{"tovik", ".tovik.update-backup", ".other.update-abcdef"};
    // A new folder is recognised by not being in `seen`, so this must start one download at a
    // time. It waits for a file with some bytes in it, since the folder alone would not show that
    // the transfer had begun. It polls 1000 times at 10 ms, about 10 seconds, and returns an empty
    // name if the runner did not start or nothing arrived.
    auto start_download = [&](std::unique_ptr<BackgroundRunner>& runner) -> std::string {
        runner = std::make_unique<BackgroundRunner>(settings_file, "install_update");
        if (!runner->started()) return {};
        for (int i = 0; i < 1000; ++i) {
            for (const std::string& name : install_folder()) {
                if (seen.count(name)) continue;
                std::error_code error;
                // Uses the forms that report through `error` instead of throwing, because another
                // process owns these folders and may change or remove them between the listing and
                // the look inside.
                for (std::filesystem::directory_iterator it(install.path() / name, error), end;
                     !error && it != end; it.increment(error))
                    if (it->file_size(error) > 0 && !error) {
                        seen.insert(name);
                        return name;
                    }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    };
    // As a set, since the order of the listing is not fixed.
    auto folder = [&] {
        std::vector<std::string> names = install_folder();
        return std::set<std::string>(names.begin(), names.end());
    };
    const std::set<std::string> others{"tovik", ".tovik.update-backup", ".other.update-abcdef"};

    // A live download, then one killed: each download's start sweeps the killed one before it.
    std::unique_ptr<BackgroundRunner> killed, live;
    const std::string live_folder = start_download(live);
    ASSERT_FALSE(live_folder.empty());
    std::set<std::string> expected = others;
    expected.insert(live_folder);
    // The first round leaves its killed folder behind. The second start must remove it, so the
    // folder then holds the second one and not both. The live download's folder has to survive
    // each time.
    for (int i = 0; i < 2; ++i) {
        const std::string killed_folder = start_download(killed);
        ASSERT_FALSE(killed_folder.empty());
        killed->kill();
        std::set<std::string> left = expected;
        left.insert(killed_folder);
        EXPECT_EQ(folder(), left) << i;
    }
    // A check downloads nothing, yet it clears away the folder left by the last killed runner, and
    // again spares the live one.
    test::InvokeRun check = test::run_invoke(settings, "check_for_update", "{}");
    EXPECT_EQ(check.exit_code, 0) << check.err;
    EXPECT_EQ(folder(), expected);

    // One more killed download, so that the install below has something to sweep.
    ASSERT_FALSE(start_download(killed).empty());
    killed->kill();
    *whole = true;
    // Runs while the live download is still going: the program file is replaced and the other
    // instance's folder stays.
    test::InvokeRun installed = test::run_invoke(settings, "install_update", "{}");
    EXPECT_EQ(installed.exit_code, 0) << installed.err;
    EXPECT_EQ(test::read_file(program.file), kNewProgram);
    EXPECT_EQ(folder(), expected);

    // With its process gone the folder loses its protection, and the next check removes it. What
    // remains was not made by a download, including the folder that has the downloads' naming but
    // holds a user's file.
    live->kill();
    check = test::run_invoke(settings, "check_for_update", "{}");
    EXPECT_EQ(check.exit_code, 0) << check.err;
    EXPECT_EQ(folder(), others);
    *ended = true;
}

// The misspelt member, `endpoint` for `endpoints`, ends the run with exit code 2 before the
// command gives an answer. The message is searched for from its colon on, because what stands
// before it is not part of this check.
TEST(UpdateSettingsTest, ABadSettingsFileStopsTheRunner) {
    test::InvokeRun run =
        test::run_invoke({{"updater", {{"endpoint", "https://x"}}}}, "check_for_update", "{}");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find(": unknown setting `updater.endpoint`\n"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tovik
