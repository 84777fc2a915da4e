// The three web lookups against a loopback HTTPS server standing in for the item service,
// its image host and the NPC list site.
#include "commands/lookup/web_lookups.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "lib/base64.hpp"
#include "lib/command_worker.hpp"
#include "lib/dispatcher.hpp"
#include "platform/http_curl.hpp"
#include "platform/posix_services.hpp"
#include "support/loopback_https.hpp"
#include "support/run_invoke.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using nlohmann::json;
using test::LoopbackHttps;

// One canned reply to a GET. The path is handed to httplib, which treats it as a regular
// expression, so `/.*` answers for any path. The body is a std::string because it may hold NUL
// bytes; such a body has to be built with an explicit length.
struct Route {
    Route(std::string path, int status, std::string body, std::string content_type, std::string location = {})
        : path(std::move(path)),
          status(status),
          body(std::move(body)),
          content_type(std::move(content_type)),
          location(std::move(location)) {}
    std::string path;
    int status;
    std::string body;
    std::string content_type;
    std::string location;  // sent as Location when not empty; "{HOST}" is the server
};

// has_referer tells a missing header from one sent empty, since get_header_value returns an empty
// string for both.
struct SeenRequest {
    std::string target, user_agent, referer;
    bool has_referer = false;
};

// Fills in the server's address, whose port is known only at run time. With host h:1, `{HOST}/a`
// becomes `h:1/a`; the 6 is the length of the placeholder. The search resumes at the start of the
// inserted text, so a host that itself contained `{HOST}` would loop forever.
std::string with_host(std::string text, const std::string& host) {
    for (size_t at = 0; (at = text.find("{HOST}", at)) != std::string::npos;) text.replace(at, 6, host);
    return text;
}

// Points all three services at one loopback server, so a route is told apart by its path and not
// by its host. The app holds pointers to config and http, which is why a test can still change a
// timeout or a host after SetUp and have the next call use it.
class LookupTest : public ::testing::Test {
   protected:
    void SetUp() override {
        config.services.divine_pride_host = server.host();
        config.services.divine_pride_image_host = server.host();
        config.services.npc_list_host = server.host();
        config.services.http_timeout_ms = 5000;
        fake.app.config = &config;
        fake.app.http = &http;
    }

    // Registers the routes; call it before the lookup that needs them. Each handler copies its
    // route, because the vector is usually a temporary that is gone by the time a request arrives.
    void serve(const std::vector<Route>& routes) {
        for (const Route& route : routes) {
            server.server().Get(
                route.path, [this, route](const httplib::Request& req, httplib::Response& res) {
                    {
                        // httplib runs handlers on its own threads, so the list is guarded. The
                        // request is recorded before the reply is filled in, so it is already in
                        // the list when the client has its answer.
                        std::lock_guard<std::mutex> lock(seen_lock);
                        seen.push_back({req.target, req.get_header_value("User-Agent"),
                                        req.get_header_value("Referer"), req.has_header("Referer")});
                    }
                    res.status = route.status;
                    // A Location without the placeholder passes through unchanged, which lets a
                    // route redirect to a relative path as well as to a full address.
                    if (!route.location.empty())
                        res.set_header("Location", with_host(route.location, server.host()));
                    res.set_content(route.body, route.content_type.c_str());
                });
        }
    }

    // Arguments may contain `{HOST}`, which is replaced before the command sees them.
    CallOutcome call(const std::string& name, const std::string& args) {
        return test::call(fake.app, name, with_host(args, server.host()));
    }

    LoopbackHttps server;
    test::FakeApp fake;
    AppConfig config = default_config();
    // Built with the test server's CA file; a client without it rejects the server's certificate,
    // as CertificatesAreChecked shows.
    CurlHttpClient http{LoopbackHttps::ca_file()};
    std::mutex seen_lock;
    std::vector<SeenRequest> seen;
};

// The flag decides how the payload is written. A success is JSON, so a text answer carries its own
// quotes: the body `[]` comes back as the string `"[]"`, not as a parsed array. An error is bare
// text without quotes.
struct AnswerCase {
    const char* label;
    const char* command;
    const char* args;
    std::vector<Route> routes;
    bool ok;
    std::string payload;  // JSON text when ok, else the error text; "{HOST}" is the server
};

// Uses WithParamInterface instead of TestWithParam because LookupTest already derives from
// ::testing::Test, and a second copy of that base would be ambiguous.
class LookupAnswerTest : public LookupTest, public ::testing::WithParamInterface<AnswerCase> {};

// Rows with an empty route list expect the command to fail by itself. If such a lookup did reach
// the server, httplib would answer 404 and the payload would no longer match.
TEST_P(LookupAnswerTest, AnswersAsTheServiceReplies) {
    const AnswerCase& c = GetParam();
    serve(c.routes);
    CallOutcome outcome = call(c.command, c.args);
    EXPECT_TRUE(outcome.handled);
    EXPECT_EQ(outcome.ok, c.ok) << outcome.payload;
    EXPECT_EQ(outcome.payload, with_host(c.payload, server.host()));
}

// The length of 10 covers six signature bytes and four more, two of them NUL. Without it the
// string would end at the first NUL, after 7 bytes. Ten bytes encode to 16 base64 characters
// ending in `==`.
const std::string kGif89 = std::string("GIF89a\x01\x00\x01\x00", 10);
const std::string kGif87 = std::string("GIF87a\x01\x00\x01\x00", 10);
const std::string kNpcPath = "/dev/npclist/i/1_ETC_01.gif";
// The rows below keep c_str() pointers into this string, so it must outlive them; at namespace
// scope it lasts for the whole run.
const std::string kNpcArgs = R"({"url":"https://{HOST}/dev/npclist/i/1_ETC_01.gif"})";
const char* kRefused = "Refused URL: only https://{HOST}/dev/npclist/ addresses are fetched";

// The rows sit at the edges of each check. An icon needs 4 bytes: 3 are too short, while 4 JPEG
// bytes are long enough but not a PNG. A sprite needs 6, and the error quotes just those 6, so
// `<!DOCTYPE` shows as `<!DOCT`; if they are not valid UTF-8 the whole quote becomes `?`. Item
// bodies are converted to UTF-8: byte e9 under ISO-8859-1 becomes c3 a9, and a stray ff becomes
// the replacement character. The redirect leaving the list has a valid GIF at its target, so the
// address alone explains that failure.
INSTANTIATE_TEST_SUITE_P(
    Lookups, LookupAnswerTest,
    ::testing::Values(
        AnswerCase{"item_body_as_text",
                   "fetch_divine_pride_item",
                   R"({"itemId":501,"apiKey":"k"})",
                   {{"/api/database/Item/501", 200, R"({"id":501})", "application/json"}},
                   true,
                   R"("{\"id\":501}")"},
        AnswerCase{"item_largest_id",
                   "fetch_divine_pride_item",
                   R"({"itemId":4294967295,"apiKey":"k"})",
                   {{"/api/database/Item/4294967295", 200, "[]", "application/json"}},
                   true,
                   R"("[]")"},
        AnswerCase{"item_declared_charset",
                   "fetch_divine_pride_item",
                   R"({"itemId":0,"apiKey":"k"})",
                   {{"/api/database/Item/0", 200, "caf\xe9", "text/plain; charset=ISO-8859-1"}},
                   true,
                   "\"caf\xc3\xa9\""},
        AnswerCase{"item_malformed_utf8",
                   "fetch_divine_pride_item",
                   R"({"itemId":1,"apiKey":"k"})",
                   {{"/api/database/Item/1", 200, "a\xff", "application/json"}},
                   true,
                   "\"a\xef\xbf\xbd\""},
        AnswerCase{"item_not_found",
                   "fetch_divine_pride_item",
                   R"({"itemId":1,"apiKey":"k"})",
                   {{"/api/database/Item/1", 404, "no", "text/plain"}},
                   false,
                   "HTTP 404 Not Found"},
        AnswerCase{"item_empty_key",
                   "fetch_divine_pride_item",
                   R"({"itemId":1,"apiKey":""})",
                   {},
                   false,
                   "API key required"},
        AnswerCase{"icon_png",
                   "fetch_divine_pride_item_icon",
                   R"({"itemId":501})",
                   {{"/images/items/item/501.png", 200, "\x89PNG", "image/png"}},
                   true,
                   R"("data:image/png;base64,iVBORw==")"},
        AnswerCase{"icon_too_short",
                   "fetch_divine_pride_item_icon",
                   R"({"itemId":501})",
                   {{"/images/items/item/501.png", 200, "\x89PN", "image/png"}},
                   false,
                   "Response too short"},
        AnswerCase{"icon_jpeg",
                   "fetch_divine_pride_item_icon",
                   R"({"itemId":501})",
                   {{"/images/items/item/501.png", 200, "\xff\xd8\xff\xe0", "image/jpeg"}},
                   false,
                   "Not a PNG"},
        AnswerCase{"icon_html_page",
                   "fetch_divine_pride_item_icon",
                   R"({"itemId":501})",
                   {{"/images/items/item/501.png", 200, "<!DOCTYPE html>", "text/html"}},
                   false,
                   "Not a PNG"},
        AnswerCase{"icon_not_found",
                   "fetch_divine_pride_item_icon",
                   R"({"itemId":501})",
                   {{"/images/items/item/501.png", 404, "", "text/plain"}},
                   false,
                   "HTTP 404 Not Found"},
        AnswerCase{"icon_unknown_status",
                   "fetch_divine_pride_item_icon",
                   R"({"itemId":501})",
                   {{"/images/items/item/501.png", 599, "", "text/plain"}},
                   false,
                   "HTTP 599 <unknown status code>"},
        AnswerCase{"icon_redirect_followed",
                   "fetch_divine_pride_item_icon",
                   R"({"itemId":7})",
                   {{"/images/items/item/7.png", 302, "", "text/plain", "https://{HOST}/moved/7.png"},
                    {"/moved/7.png", 200, "\x89PNG", "image/png"}},
                   true,
                   R"("data:image/png;base64,iVBORw==")"},
        AnswerCase{"npc_gif89a",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 200, kGif89, "image/gif"}},
                   true,
                   R"("data:image/gif;base64,R0lGODlhAQABAA==")"},
        AnswerCase{"npc_gif87a",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 200, kGif87, "image/gif"}},
                   true,
                   R"("data:image/gif;base64,R0lGODdhAQABAA==")"},
        AnswerCase{"npc_empty_body",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 200, "", "image/gif"}},
                   false,
                   "Response too short (0 bytes) \u2014 npclist may not support direct image links"},
        AnswerCase{"npc_five_bytes",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 200, "GIF89", "image/gif"}},
                   false,
                   "Response too short (5 bytes) \u2014 npclist may not support direct image links"},
        AnswerCase{"npc_html_page",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 200, "<!DOCTYPE html><html>", "text/html"}},
                   false,
                   "Not a GIF (got \"<!DOCT\")"},
        AnswerCase{"npc_nul_first",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 200, std::string("\0ABCDEF", 7), "image/gif"}},
                   false,
                   "Not a GIF (got \"\\0ABCDE\")"},
        AnswerCase{"npc_escapes",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 200, "\"\\\t\x7f\r\n", "image/gif"}},
                   false,
                   "Not a GIF (got \"\\\"\\\\\\t\\u{7f}\\r\\n\")"},
        AnswerCase{"npc_not_utf8",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 200, "GIF\xff\xfe\xfd", "image/gif"}},
                   false,
                   "Not a GIF (got \"?\")"},
        AnswerCase{"npc_not_found",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 404, "", "text/plain"}},
                   false,
                   "HTTP 404 Not Found"},
        AnswerCase{"npc_redirect_inside_list",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 301, "", "text/plain", "/dev/npclist/npc/31.gif"},
                    {"/dev/npclist/npc/31.gif", 200, kGif89, "image/gif"}},
                   true,
                   R"("data:image/gif;base64,R0lGODlhAQABAA==")"},
        AnswerCase{"npc_redirect_outside_list",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 302, "", "text/plain", "/elsewhere.gif"},
                    {"/elsewhere.gif", 200, kGif89, "image/gif"}},
                   false,
                   "error sending request for url (https://{HOST}/dev/npclist/i/1_ETC_01.gif): redirect to a "
                   "refused "
                   "address"},
        AnswerCase{"npc_redirect_other_host",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 302, "", "text/plain", "https://localhost:1/dev/npclist/i/x.gif"}},
                   false,
                   "error sending request for url (https://{HOST}/dev/npclist/i/1_ETC_01.gif): redirect to a "
                   "refused "
                   "address"},
        AnswerCase{"npc_redirect_plain_http",
                   "fetch_npc_sprite",
                   kNpcArgs.c_str(),
                   {{kNpcPath, 302, "", "text/plain", "http://{HOST}/dev/npclist/i/x.gif"}},
                   false,
                   "error sending request for url (https://{HOST}/dev/npclist/i/1_ETC_01.gif): redirect to a "
                   "refused "
                   "address"},
        AnswerCase{"npc_plain_http",
                   "fetch_npc_sprite",
                   R"({"url":"http://{HOST}/dev/npclist/i/a.gif"})",
                   {},
                   false,
                   kRefused},
        AnswerCase{"npc_other_host",
                   "fetch_npc_sprite",
                   R"({"url":"https://example.org/dev/npclist/i/a.gif"})",
                   {},
                   false,
                   kRefused},
        AnswerCase{"npc_other_path",
                   "fetch_npc_sprite",
                   R"({"url":"https://{HOST}/admin/a.gif"})",
                   {},
                   false,
                   kRefused},
        AnswerCase{"npc_dot_segments",
                   "fetch_npc_sprite",
                   R"({"url":"https://{HOST}/dev/npclist/../admin"})",
                   {},
                   false,
                   kRefused},
        AnswerCase{"npc_encoded_dot_segments",
                   "fetch_npc_sprite",
                   R"({"url":"https://{HOST}/dev/npclist/%2e%2E/admin"})",
                   {},
                   false,
                   kRefused},
        AnswerCase{"npc_user_info",
                   "fetch_npc_sprite",
                   R"({"url":"https://{HOST}@example.org/dev/npclist/a.gif"})",
                   {},
                   false,
                   kRefused},
        AnswerCase{"npc_not_an_address", "fetch_npc_sprite", R"({"url":"npclist"})", {}, false, kRefused}),
    [](const auto& info) { return std::string(info.param.label); });

// The catch-all route would answer any HTTPS request with a valid GIF and record it. The empty
// list at the end therefore shows that the address was turned down before a request went out, not
// that fetching it failed.
TEST_F(LookupTest, RefusedAddressesAreNeverRequested) {
    serve({{"/.*", 200, kGif89, "image/gif"}});
    for (const char* url : {"http://{HOST}/dev/npclist/i/a.gif", "https://{HOST}/other/a.gif",
                            "https://{HOST}/dev/npclist/./../a.gif", "file:///etc/passwd"}) {
        CallOutcome outcome = call("fetch_npc_sprite", std::string(R"({"url":")") + url + "\"}");
        EXPECT_FALSE(outcome.ok) << url;
    }
    EXPECT_TRUE(seen.empty());
}

// The path registers the route and has no query, because httplib matches on the path alone. The
// expected target is the full request line target with its query. An empty referer means the
// header must be absent, not blank.
struct HeaderCase {
    const char* command;
    const char* args;
    std::string path;
    std::string expected_target;
    std::string user_agent;
    std::optional<std::string> referer;  // "{HOST}" is the server
};

class LookupHeaderTest : public LookupTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(LookupHeaderTest, SendsItsAddressUserAgentAndReferer) {
    const HeaderCase& c = GetParam();
    // One body is used for all commands. It starts with the PNG signature, so the sprite lookup
    // rejects it as a GIF; that does not matter here, since the headers have been recorded by then
    // and the outcome is not checked.
    serve({{c.path, 200, "\x89PNG" + kGif89, "image/gif"}});
    CallOutcome outcome = call(c.command, c.args);
    // An ASSERT, because the lines below index the first element. A lookup that failed before
    // sending anything stops here and prints its error.
    ASSERT_EQ(seen.size(), 1u) << outcome.payload;
    EXPECT_EQ(seen[0].target, c.expected_target);
    EXPECT_EQ(seen[0].user_agent, c.user_agent);
    EXPECT_EQ(seen[0].has_referer, c.referer.has_value());
    if (c.referer) {
        EXPECT_EQ(seen[0].referer, with_host(*c.referer, server.host()));
    }
}

// The first key shows the percent-encoding: the space becomes %20, `&` %26, `=` %3D, `/` %2F, and
// é its two UTF-8 bytes %C3%A9. Left as they are, `&` and `=` would split the query into other
// parameters. A key of three spaces is not empty and is sent as %20%20%20, whereas an empty one is
// refused in the answer table.
INSTANTIATE_TEST_SUITE_P(
    Lookups, LookupHeaderTest,
    ::testing::Values(HeaderCase{"fetch_divine_pride_item", R"({"itemId":501,"apiKey":"a b&c=d/é"})",
                                 "/api/database/Item/501",
                                 "/api/database/Item/501?apiKey=a%20b%26c%3Dd%2F%C3%A9&server=iRO",
                                 kItemServiceUserAgent, std::nullopt},
                      HeaderCase{"fetch_divine_pride_item", R"({"itemId":0,"apiKey":"   "})",
                                 "/api/database/Item/0", "/api/database/Item/0?apiKey=%20%20%20&server=iRO",
                                 kItemServiceUserAgent, std::nullopt},
                      HeaderCase{"fetch_divine_pride_item_icon", R"({"itemId":501})",
                                 "/images/items/item/501.png", "/images/items/item/501.png",
                                 kBrowserUserAgent, "https://{HOST}/"},
                      HeaderCase{"fetch_npc_sprite", R"({"url":"https://{HOST}/dev/npclist/npc/31.gif"})",
                                 "/dev/npclist/npc/31.gif", "/dev/npclist/npc/31.gif", kBrowserUserAgent,
                                 "https://{HOST}/dev/npclist/"}),
    [](const auto& info) { return test::case_name(info.param.command, info.index); });

// 512 shifted left by 20 is 536,870,912 bytes, or 512 MiB: 128 times the 4 MiB named in the error
// text, so a client that ignored the limit would be plain to see.
constexpr std::size_t kEndless = std::size_t{512} << 20;

struct BodyLimitCase {
    const char* command;
    const char* args;
    std::string path;
    std::string head;  // what the body starts with, so only its length is wrong
    bool sized;        // sent with a Content-Length, else chunked
};

class LookupBodyLimitTest : public LookupTest, public ::testing::WithParamInterface<BodyLimitCase> {};

// A body far past the limit, with or without a declared length, is refused; the client stops
// reading, so the server gets to send only a little more than the limit.
TEST_P(LookupBodyLimitTest, StopsReadingPastTheLimit) {
    const BodyLimitCase& c = GetParam();
    // Shared with the server's thread, which may still be writing when the test ends.
    auto sent = std::make_shared<std::atomic<std::size_t>>(0);
    server.server().Get(c.path, [sent, c](const httplib::Request&, httplib::Response& res) {
        // Writes until the client stops taking data (or an end far past any limit).
        auto pump = [sent, head = c.head](httplib::DataSink& sink) {
            // The first chunk begins with the expected signature, so the content check gives no
            // reason to refuse the body. It is then padded to 65,536 bytes; 64 such chunks make 4
            // MiB.
            std::string chunk = *sent == 0 ? head : "";
            chunk.resize(std::size_t{64} << 10, 'x');
            while (*sent < kEndless) {
                // A failed write means the client has closed the connection. Returning false ends
                // the response, and the chunk that failed is not counted.
                if (!sink.write(chunk.data(), chunk.size())) return false;
                *sent += chunk.size();
            }
            return true;
        };
        // The sized reply announces its full length before the body. The chunked one announces
        // nothing, so there the excess shows only as the bytes come in.
        if (c.sized)
            res.set_content_provider(kEndless, "application/octet-stream",
                                     [pump](size_t, size_t, httplib::DataSink& sink) { return pump(sink); });
        else
            res.set_chunked_content_provider("application/octet-stream",
                                             [pump](size_t, httplib::DataSink& sink) {
                                                 if (!pump(sink)) return false;
                                                 // Reached only if the client took all 512 MiB.
                                                 // done() sends the closing chunk; without it httplib
                                                 // would go on asking for more data.
                                                 sink.done();
                                                 return true;
                                             });
    });
    CallOutcome outcome = call(c.command, c.args);
    EXPECT_FALSE(outcome.ok);
    // Of the three lookups, just the item one has a query, and the error quotes it with the key
    // replaced. The other addresses end at the path.
    EXPECT_EQ(
        outcome.payload,
        "error sending request for url (https://" + server.host() + c.path +
            (std::string(c.command) == "fetch_divine_pride_item" ? "?apiKey=[redacted]&server=iRO" : "") +
            "): the answer is larger than 4 MiB; reading stopped there");
    // The counter holds what the server handed to its socket, which runs ahead of what the client
    // read because of buffering on both sides. Eight times the limit, 32 MiB, leaves room for that
    // and is still a sixteenth of the full body.
    EXPECT_LT(sent->load(), kMaxLookupBodyBytes * 8);
}

// The item lookup runs both chunked and sized; the icon and the sprite take one form each.
INSTANTIATE_TEST_SUITE_P(
    Lookups, LookupBodyLimitTest,
    ::testing::Values(BodyLimitCase{"fetch_divine_pride_item", R"({"itemId":7,"apiKey":"k"})",
                                    "/api/database/Item/7", "{", false},
                      BodyLimitCase{"fetch_divine_pride_item", R"({"itemId":7,"apiKey":"k"})",
                                    "/api/database/Item/7", "{", true},
                      BodyLimitCase{"fetch_divine_pride_item_icon", R"({"itemId":7})",
                                    "/images/items/item/7.png", "\x89PNG", false},
                      BodyLimitCase{"fetch_npc_sprite", R"({"url":"https://{HOST}/dev/npclist/npc/7.gif"})",
                                    "/dev/npclist/npc/7.gif", "GIF89a", true}),
    [](const auto& info) { return test::case_name(info.param.command, info.index); });

// The limit itself is allowed: only a byte past it fails.
TEST_F(LookupTest, ABodyOfExactlyTheLimitIsRead) {
    std::string icon = "\x89PNG";
    // resize keeps the four signature bytes and pads up to the limit, so the two icons differ by a
    // single trailing byte and length alone decides between them.
    icon.resize(kMaxLookupBodyBytes, 'x');
    serve({{"/images/items/item/1.png", 200, icon, "image/png"},
           {"/images/items/item/2.png", 200, icon + "x", "image/png"}});
    CallOutcome at_limit = call("fetch_divine_pride_item_icon", R"({"itemId":1})");
    // Must stop here on failure, because the next step parses the payload as JSON and an error
    // text would throw. The message is cut to 200 characters since the encoded icon runs to more
    // than five million.
    ASSERT_TRUE(at_limit.ok) << at_limit.payload.substr(0, 200);
    EXPECT_EQ(json::parse(at_limit.payload).get<std::string>(),
              "data:image/png;base64," + standard_base64_encode(icon));
    CallOutcome past = call("fetch_divine_pride_item_icon", R"({"itemId":2})");
    EXPECT_FALSE(past.ok);
    EXPECT_NE(past.payload.find("larger than 4 MiB"), std::string::npos) << past.payload;
}

// Without a client each lookup answers an error, as every other command body does.
TEST_F(LookupTest, WithoutAClientEachLookupFails) {
    fake.app.http = nullptr;
    for (const char* command :
         {"fetch_divine_pride_item", "fetch_divine_pride_item_icon", "fetch_npc_sprite"}) {
        // One argument object carries the fields of all three commands, so none of them can fail
        // first over a missing argument.
        CallOutcome outcome =
            call(command, R"({"itemId":1,"apiKey":"k","url":"https://{HOST}/dev/npclist/a.gif"})");
        EXPECT_TRUE(outcome.handled) << command;
        EXPECT_FALSE(outcome.ok) << command;
        EXPECT_EQ(outcome.payload, kNoHttpClient) << command;
    }
}

// Network failures quote the address, with the key replaced.
TEST_F(LookupTest, NetworkErrorsNeverShowTheKey) {
    config.services.http_timeout_ms = 300;
    server.server().Get("/api/database/Item/1", [this](const httplib::Request&, httplib::Response& res) {
        // The handler waits here without answering until the client's 300 ms have run out.
        server.hold();
        res.set_content("{}", "application/json");
    });
    const std::string key = "s3cr3t-k3y";
    CallOutcome timed_out = call("fetch_divine_pride_item", R"({"itemId":1,"apiKey":")" + key + "\"}");
    // Released right after the call and before the checks, so the server's thread is not left
    // waiting whatever they find.
    server.release();
    EXPECT_FALSE(timed_out.ok);
    // The words after the address are libcurl's own text for its error code, so these expectations
    // depend on how the installed libcurl phrases it.
    EXPECT_EQ(timed_out.payload,
              "error sending request for url (https://" + server.host() +
                  "/api/database/Item/1?apiKey=[redacted]&server=iRO): Timeout was reached");

    // Nothing listens on this port, so the connection is refused instead of timing out, which
    // gives a second kind of network error. The new host takes effect because the app reads config
    // through a pointer.
    config.services.divine_pride_host = "127.0.0.1:" + std::to_string(test::closed_loopback_port());
    CallOutcome refused = call("fetch_divine_pride_item", R"({"itemId":1,"apiKey":")" + key + "\"}");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.payload,
              "error sending request for url (https://" + config.services.divine_pride_host +
                  "/api/database/Item/1?apiKey=[redacted]&server=iRO): Couldn't connect to server");
    // The key consists of characters that percent-encoding leaves alone, so searching for its
    // plain form would also find it inside an encoded address.
    EXPECT_EQ(refused.payload.find(key), std::string::npos);
}

// The same stall for a lookup whose address has no query, so the error quotes the address in full.
TEST_F(LookupTest, TimeOutEndsTheRequest) {
    config.services.http_timeout_ms = 300;
    server.server().Get("/images/items/item/1.png", [this](const httplib::Request&, httplib::Response& res) {
        server.hold();
        res.set_content("\x89PNG", "image/png");
    });
    CallOutcome outcome = call("fetch_divine_pride_item_icon", R"({"itemId":1})");
    server.release();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, "error sending request for url (https://" + server.host() +
                                   "/images/items/item/1.png): Timeout was reached");
}

// A lookup the site trickles runs beside the command queue: a Generate the page sends after it
// is answered first, while the lookup still loads.
TEST_F(LookupTest, ATrickledLookupHoldsNoOtherCommand) {
    server.server().Get("/images/items/item/1.png", [](const httplib::Request&, httplib::Response& res) {
        // httplib calls this again and again until done(). Each call waits 300 ms and sends one of
        // six bytes, and the seventh call ends the body, so the answer takes about 2.1 seconds:
        // slow, yet within the fixture's limit of 5000 ms. The counter lives in the lambda, hence
        // mutable.
        res.set_chunked_content_provider("image/png", [sent = 0](size_t, httplib::DataSink& sink) mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (sent == 6) {
                sink.done();
                return true;
            }
            return sink.write(&"\x89PNG\r\n"[sent++], 1);
        });
    });
    test::TempDir dir;
    fake.resources.dir_ = dir.path();
    ThreadTaskRunner tasks;
    fake.app.tasks = &tasks;
    std::mutex answered_lock;
    std::vector<std::string> answered;
    // The callback copies the name, since the parameter is gone when the answer arrives, but
    // refers to the list and its lock, which must outlive every command. A failure appends its
    // error text, so `generate: ...` would not equal the expected `generate` and the mismatch
    // shows the reason.
    auto answer = [&](std::string name) {
        return [&, name](bool ok, const std::string& payload) {
            std::lock_guard<std::mutex> hold(answered_lock);
            answered.push_back(name + (ok ? "" : ": " + payload));
        };
    };
    const json npcs = {{"npc_id_start", 10000},
                       {"append", false},
                       {"npcs", {{{"sprite_name", "guard"}, {"npc_name", "Guard"}, {"npc_id", 0}}}}};
    {
        // The lookup is submitted first. If it kept the worker busy until it finished, its answer
        // would come first and the order checked at the end would be reversed.
        CommandWorker worker([&](BridgeCall& call) { serve_bridge_call(command_table(), fake.app, call); });
        worker.submit({"fetch_divine_pride_item_icon", json{{"itemId", 1}}, "", false, answer("lookup")});
        worker.submit({"generate_npc", json{{"params", npcs}}, "", false, answer("generate")});
        // Polls up to 200 times at 50 ms, about 10 seconds, and leaves as soon as both answers are
        // in. If one never comes, the loop still ends and the final comparison fails.
        for (int waited = 0; waited < 200; ++waited) {
            {
                // The inner block frees the lock before the sleep; held through it, the lock would
                // keep the callbacks from adding their answers.
                std::lock_guard<std::mutex> hold(answered_lock);
                if (answered.size() == 2) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        worker.stop(std::chrono::seconds(10));
    }
    // A lookup may still be running on its own thread if the wait ran out. Joining makes sure no
    // callback touches the list while it is compared or after it is destroyed.
    tasks.join_all();
    EXPECT_EQ(answered, (std::vector<std::string>{"generate", "lookup"}));
}

// Without the test's CA file the server's certificate is not trusted.
TEST_F(LookupTest, CertificatesAreChecked) {
    serve({{"/images/items/item/1.png", 200, "\x89PNG", "image/png"}});
    // Built without a CA file, unlike the fixture's client. The route exists and would answer, but
    // the TLS handshake fails before any HTTP request is sent, so nothing is recorded.
    CurlHttpClient system_store;
    fake.app.http = &system_store;
    CallOutcome outcome = call("fetch_divine_pride_item_icon", R"({"itemId":1})");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload,
              "error sending request for url (https://" + server.host() +
                  "/images/items/item/1.png): SSL peer certificate or SSH remote key was not OK");
    EXPECT_TRUE(seen.empty());
}

// Runs the same lookups from settings passed as JSON, so the hosts and the CA file have to be
// given again here. A success prints the JSON payload and a newline to standard output and exits
// with 0; a failure prints the bare error text to standard error and exits with 1.
TEST_F(LookupTest, ThroughTheHeadlessRunner) {
    serve({{kNpcPath, 200, kGif89, "image/gif"}, {"/api/database/Item/501", 404, "", "text/plain"}});
    nlohmann::json settings{{"npc_list_host", server.host()},
                            {"divine_pride_host", server.host()},
                            {"ca_file", LoopbackHttps::ca_file()}};
    test::InvokeRun sprite =
        test::run_invoke(settings, "fetch_npc_sprite", with_host(kNpcArgs, server.host()));
    EXPECT_EQ(sprite.exit_code, 0) << sprite.err;
    EXPECT_EQ(sprite.out, "\"data:image/gif;base64,R0lGODlhAQABAA==\"\n");
    test::InvokeRun item =
        test::run_invoke(settings, "fetch_divine_pride_item", R"({"itemId":501,"apiKey":"k"})");
    EXPECT_EQ(item.exit_code, 1);
    EXPECT_EQ(item.err, "HTTP 404 Not Found\n");
}

}  // namespace
}  // namespace tovik
