/*
 * Decides whether a feed document offers a newer release and, if so, turns it into a Release.
 * parse_release_feed reads the JSON, ranks its version against the current one through
 * compare_versions, and goes on to the other members only when the feed's version is higher.
 * Versions are split into a numeric core and pre-release ids before comparing, and dates are
 * checked field by field and rewritten by format_feed_date. Failures in the document come back as
 * errors that begin with the same prefix.
 */
#include "lib/release_feed.hpp"

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "lib/base64.hpp"

namespace tovik {

namespace {

constexpr const char* kInvalidFeed = "The update feed is not a valid release description: ";

// parse_version lets out only versions with exactly three core numbers, and compare indexes them
// without checking.
struct Version {
    std::vector<std::uint64_t> core;      // major, minor, patch
    std::vector<std::string> prerelease;  // empty for a release
};

bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Empty parts are kept and there is at least one part, so "1..2" gives "1", "" and "2", and the
// callers can refuse the empty one.
std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Nineteen digits reach at most 9999999999999999999, which is below 2^64, so stoull cannot throw.
// A leading zero is refused, but "0" itself is accepted.
std::optional<std::uint64_t> number(std::string_view text) {
    if (!all_digits(text) || (text.size() > 1 && text[0] == '0') || text.size() > 19) return std::nullopt;
    return std::stoull(std::string(text));
}

// "v1.2.3-rc.1+b-5" gives the core 1, 2, 3 and the ids "rc" and "1". The '+' part is cut first so
// that a '-' inside it is not taken for the start of a pre-release.
std::optional<Version> parse_version(std::string_view text) {
    if (!text.empty() && text[0] == 'v') text.remove_prefix(1);
    text = text.substr(0, text.find('+'));  // build metadata takes no part in the order
    Version version;
    size_t dash = text.find('-');
    for (std::string_view part : split(text.substr(0, dash), '.')) {
        std::optional<std::uint64_t> n = number(part);
        if (!n) return std::nullopt;
        version.core.push_back(*n);
    }
    if (version.core.size() != 3) return std::nullopt;
    if (dash != std::string_view::npos) {
        for (std::string_view id : split(text.substr(dash + 1), '.')) {
            // A bare trailing dash, as in "1.2.3-", ends here, since split returns one empty part
            // for it.
            if (id.empty()) return std::nullopt;
            version.prerelease.emplace_back(id);
        }
    }
    return version;
}

// Numeric ids rank below textual ones. Two numeric ids are compared by length and then by digits,
// so "9" ranks below "10" and an id too long for an integer needs no conversion.
int compare_prerelease_ids(const std::string& a, const std::string& b) {
    bool a_num = all_digits(a), b_num = all_digits(b);
    if (a_num && b_num) {
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    if (a_num != b_num) return a_num ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

int compare(const Version& a, const Version& b) {
    for (size_t i = 0; i < 3; ++i)
        if (a.core[i] != b.core[i]) return a.core[i] < b.core[i] ? -1 : 1;
    // A release ranks above its pre-releases.
    if (a.prerelease.empty() || b.prerelease.empty())
        return a.prerelease.empty() == b.prerelease.empty() ? 0 : (a.prerelease.empty() ? 1 : -1);
    // The first differing id decides; when one list is a prefix of the other, the longer ranks
    // higher, so "rc.1" is below "rc.1.1".
    for (size_t i = 0; i < a.prerelease.size() && i < b.prerelease.size(); ++i)
        if (int c = compare_prerelease_ids(a.prerelease[i], b.prerelease[i])) return c;
    if (a.prerelease.size() == b.prerelease.size()) return 0;
    return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

// Reads exactly `digits` decimal digits at text[at].
std::optional<int> fixed_digits(std::string_view text, size_t at, size_t digits) {
    // The length test comes first because substr throws when at lies past the end.
    if (at + digits > text.size() || !all_digits(text.substr(at, digits))) return std::nullopt;
    return std::stoi(std::string(text.substr(at, digits)));
}

bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the table directly; format_feed_date tests it before
// calling.
int days_in_month(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

// A missing member and a null both give nullopt and leave ok alone; another type clears ok. The
// flag is never set back to true, so one flag can serve several calls and be tested once after
// them.
std::optional<std::string> optional_text(const nlohmann::json& doc, const char* key, bool& ok) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) ok = false;
    return ok ? std::optional<std::string>(it->get<std::string>()) : std::nullopt;
}

}  // namespace

std::optional<int> compare_versions(std::string_view a, std::string_view b) {
    std::optional<Version> va = parse_version(a), vb = parse_version(b);
    if (!va || !vb) return std::nullopt;
    return compare(*va, *vb);
}

Result<std::string> format_feed_date(std::string_view t) {
    const Error invalid = make_error(std::string(kInvalidFeed) + "`pub_date` is not an RFC 3339 date");
    std::optional<int> year = fixed_digits(t, 0, 4), month = fixed_digits(t, 5, 2),
                       day = fixed_digits(t, 8, 2), hour = fixed_digits(t, 11, 2),
                       minute = fixed_digits(t, 14, 2), second = fixed_digits(t, 17, 2);
    // The digit checks run first: a parsed second means at least 19 characters, so the separator
    // positions can be read without further length tests.
    if (!year || !month || !day || !hour || !minute || !second || t[4] != '-' || t[7] != '-' ||
        (t[10] != 'T' && t[10] != 't' && t[10] != ' ') || t[13] != ':' || t[16] != ':')
        return invalid;
    if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month) || *hour > 23 ||
        *minute > 59 || *second > 59)
        return invalid;
    // The fixed part, such as "2025-03-01T14:05:09", is 19 characters long; an optional fraction
    // and the offset follow.
    size_t at = 19;
    std::string fraction;
    if (at < t.size() && t[at] == '.') {
        size_t start = ++at;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at;
        if (at == start) return invalid;
        fraction = std::string(t.substr(start, at - start));
        // Extra digits are cut, not rounded. With the zeros then stripped, ".500" becomes "5" and
        // ".000" becomes "0".
        if (fraction.size() > 9) fraction.resize(9);  // nanoseconds are the finest part kept
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (fraction.empty()) fraction = "0";
    std::string offset;
    if (at < t.size() && (t[at] == 'Z' || t[at] == 'z') && at + 1 == t.size()) {
        offset = "+00:00:00";
    } else {
        if (at >= t.size() || (t[at] != '+' && t[at] != '-')) return invalid;
        std::optional<int> oh = fixed_digits(t, at + 1, 2), om = fixed_digits(t, at + 4, 2);
        // The parsed minutes guarantee that t[at + 3] exists, and the offset must end the text, so
        // trailing characters are refused.
        if (!oh || !om || t[at + 3] != ':' || at + 6 != t.size() || *oh > 23 || *om > 59) return invalid;
        // A zero offset is written with a plus sign: "-00:00" becomes "+00:00:00".
        bool negative = t[at] == '-' && (*oh != 0 || *om != 0);
        char text[32];
        std::snprintf(text, sizeof text, "%c%02d:%02d:00", negative ? '-' : '+', *oh, *om);
        offset = text;
    }
    char head[96];
    // The hour is the one field without padding, so 09:05:07 is written 9:05:07. The closing dot
    // leads into the fraction, which has at least one digit.
    std::snprintf(head, sizeof head, "%04d-%02d-%02d %d:%02d:%02d.", *year, *month, *day, *hour, *minute,
                  *second);
    return std::string(head) + fraction + " " + offset;
}

Result<std::optional<Release>> parse_release_feed(std::string_view document,
                                                  std::string_view current_version) {
    // With exceptions turned off, malformed JSON yields a discarded value, which is tested next.
    nlohmann::json doc = nlohmann::json::parse(document, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return make_error(std::string(kInvalidFeed) + "not a JSON object");
    auto required_text = [&](const char* key) -> Result<std::string> {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_string())
            return make_error(std::string(kInvalidFeed) + "`" + key + "` must be a text");
        return it->get<std::string>();
    };
    Result<std::string> version = required_text("version");
    if (!version) return version.take_error();
    std::optional<int> order = compare_versions(*version, current_version);
    if (!order) return make_error(std::string(kInvalidFeed) + "`version` is not a semantic version");
    // An equal or lower version ends here without an error, so the remaining members of such a
    // feed are not checked.
    if (*order <= 0) return std::optional<Release>{};

    Release release;
    release.version = *version;
    // The stored version drops the "v" that parse_version also skips.
    if (!release.version.empty() && release.version[0] == 'v') release.version.erase(0, 1);
    bool ok = true;
    release.notes = optional_text(doc, "notes", ok);
    std::optional<std::string> pub_date = optional_text(doc, "pub_date", ok);
    if (!ok) return make_error(std::string(kInvalidFeed) + "`notes` and `pub_date` must be texts or null");
    if (pub_date) {
        Result<std::string> date = format_feed_date(*pub_date);
        if (!date) return date.take_error();
        release.date = *date;
    }
    Result<std::string> url = required_text("url");
    if (!url) return url.take_error();
    release.url = *url;
    Result<std::string> signature = required_text("signature");
    if (!signature) return signature.take_error();
    // This removes the feed's own Base64 layer. The result is the text of the signature file,
    // whose signature lines are Base64 in their turn and are not examined here.
    std::optional<std::string> signature_file = standard_base64_decode(*signature);
    if (!signature_file) return make_error(std::string(kInvalidFeed) + "`signature` is not Base64");
    release.signature = *signature_file;
    return std::optional<Release>(std::move(release));
}

}  // namespace tovik
