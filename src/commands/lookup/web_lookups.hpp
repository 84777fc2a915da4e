// Item data and item icons from the Divine Pride service, NPC sprites from the NPC list site.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/config.hpp"
#include "lib/dispatcher.hpp"
#include "lib/http.hpp"
#include "lib/result.hpp"

namespace tovik {

inline constexpr const char* kItemServiceUserAgent = "Tovik-Quillmark/1.0";
inline constexpr const char* kBrowserUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; rv:91.0) Gecko/20100101 Firefox/91.0";
inline constexpr const char* kApiKeyRequired = "API key required";
inline constexpr const char* kResponseTooShort = "Response too short";
inline constexpr const char* kNotAPng = "Not a PNG";
// An item record, an icon and an NPC GIF are each far smaller: a longer answer is refused.
inline constexpr std::size_t kMaxLookupBodyBytes = std::size_t{4} << 20;

// The argument keys of the lookup commands; each command's row in register.cpp lists its own.
namespace lookup_arg {
inline constexpr char kUrl[] = "url";
inline constexpr char kItemId[] = "itemId";
inline constexpr char kApiKey[] = "apiKey";
}  // namespace lookup_arg

// The command bodies (register.cpp has the table): the answers below as JSON strings.
Result<OrderedJson> fetch_divine_pride_item(const Args& args, App& app);
Result<OrderedJson> fetch_divine_pride_item_icon(const Args& args, App& app);
Result<OrderedJson> fetch_npc_sprite(const Args& args, App& app);

// The item service's answer for one item, as text; the key never shows in an error.
Result<std::string> fetch_divine_pride_item(HttpClient& http, const ServiceSettings& settings,
                                            std::uint32_t item_id, const std::string& api_key);

// "data:image/png;base64," and the icon.
Result<std::string> fetch_divine_pride_item_icon(HttpClient& http, const ServiceSettings& settings,
                                                 std::uint32_t item_id);

// "data:image/gif;base64," and the image at url, which must be an NPC list address.
Result<std::string> fetch_npc_sprite(HttpClient& http, const ServiceSettings& settings,
                                     const std::string& url);

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
std::string percent_encode_query_value(const std::string& value);

}  // namespace tovik
