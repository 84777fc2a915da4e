// The update feed's release description: parsing, version order and the date form.
// Pure: text in, release or error out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace tovik {

// One release as the feed offers it.
struct Release {
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> date;  // already in the form of format_feed_date
    std::string url;                  // the package, https
    std::string signature;            // the text of its .minisig file
};

// The release a feed document offers, or nullopt when it is not newer than current_version.
// Members: "version" (semantic version, an optional leading "v"), "notes" (text or null),
// "pub_date" (RFC 3339 or null), "url" (https), "signature" (Base64 of the .minisig file).
Result<std::optional<Release>> parse_release_feed(std::string_view document,
                                                  std::string_view current_version);

// An RFC 3339 date as "2025-03-01 14:05:09.0 +00:00:00": the feed's own offset kept, the
// fraction without trailing zeros but at least one digit.
Result<std::string> format_feed_date(std::string_view rfc3339);

// <0, 0 or >0 as a is lower than, equal to or higher than b in semantic version order;
// nullopt when either is not a semantic version.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

}  // namespace tovik
