// The TOVIK_SETTINGS document: members it names replace the defaults, anything else is refused.
#include "lib/service_settings.hpp"

#include <gtest/gtest.h>

namespace tovik {
namespace {

// The settings object starts with its defaults and the document is laid over it. Members left
// unnamed keep their values, here divine_pride_host and the nested updater.install_path. The
// {{target}} in an endpoint is stored as written; it is not filled in at this stage.
TEST(ServiceSettingsTest, NamedMembersReplaceTheDefaults) {
    ServiceSettings settings;
    Result<void> applied = apply_service_settings(
        settings,
        nlohmann::json::parse(
            R"({"npc_list_host":"127.0.0.1:8443","repository_raw_host":"127.0.0.1:9443","http_timeout_ms":250,
            "updater":{"endpoints":["https://u/updates/{{target}}"],"pubkey":"k"}})"));
    ASSERT_TRUE(applied) << applied.error();
    EXPECT_EQ(settings.npc_list_host, "127.0.0.1:8443");
    EXPECT_EQ(settings.repository_raw_host, "127.0.0.1:9443");
    EXPECT_EQ(settings.divine_pride_host, "www.divine-pride.net");
    EXPECT_EQ(settings.http_timeout_ms, 250u);
    EXPECT_EQ(settings.updater.endpoints, std::vector<std::string>{"https://u/updates/{{target}}"});
    EXPECT_EQ(settings.updater.pubkey, "k");
    EXPECT_EQ(settings.updater.install_path, "");
}

// Unknown names are errors rather than being skipped, at the top level and inside `updater`, where
// the message gives the dotted path. A time-out of -1 is a number but still counts as the wrong
// type, as does a single text where `endpoints` wants a list.
TEST(ServiceSettingsTest, RefusesWhatItDoesNotKnow) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"([])", "the settings must be an object"},
        {R"({"npc_host":"x"})", "unknown setting `npc_host`"},
        {R"({"ca_file":1})", "setting `ca_file` has the wrong type"},
        {R"({"http_timeout_ms":-1})", "setting `http_timeout_ms` has the wrong type"},
        {R"({"updater":[]})", "setting `updater` must be an object"},
        {R"({"updater":{"endpoints":"https://u"}})", "setting `updater.endpoints` has the wrong type"},
        {R"({"updater":{"dialog":false}})", "unknown setting `updater.dialog`"},
    };
    for (const auto& [document, error] : cases) {
        // A fresh object for each row, so that a document refused half way cannot affect the next
        // one.
        ServiceSettings settings;
        Result<void> applied = apply_service_settings(settings, nlohmann::json::parse(document));
        ASSERT_FALSE(applied) << document;
        EXPECT_EQ(applied.error(), error);
    }
}

}  // namespace
}  // namespace tovik
