#include "lib/json_read.hpp"

#include <cstdint>
#include <string>

#include "lib/text.hpp"

namespace tovik {
namespace {

using Json = nlohmann::json;

// Deeper texts go to nlohmann's reader, which does not recurse.
constexpr std::size_t kMaxPlainDepth = 128;
// Up to 18 digits a whole number fits either kind without a range check.
constexpr std::size_t kMaxPlainDigits = 18;

// The plain form: objects, arrays, strings without \u escapes, whole numbers of at most 18
// digits, true, false, null. Anything else (a fraction, an exponent, a \u escape, a mistake) is
// left to nlohmann's reader, so that its value and its refusals stay the only ones.
class PlainReader {
   public:
    explicit PlainReader(std::string_view text) : text_(text) {}

    bool read(Json& out) {
        skip_space();
        if (!value(out, 0)) return false;
        skip_space();
        return at_ == text_.size();
    }

   private:
    bool value(Json& out, std::size_t depth) {
        if (at_ >= text_.size()) return false;
        switch (text_[at_]) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                std::string text;
                if (!string(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                return literal("true", out, Json(true));
            case 'f':
                return literal("false", out, Json(false));
            case 'n':
                return literal("null", out, Json(nullptr));
            default:
                return number(out);
        }
    }

    bool object(Json& out, std::size_t depth) {
        if (depth > kMaxPlainDepth) return false;
        out = Json::object();
        Json::object_t& members = out.get_ref<Json::object_t&>();
        ++at_;
        skip_space();
        if (take('}')) return true;
        for (;;) {
            std::string key;
            if (at_ >= text_.size() || text_[at_] != '"' || !string(key)) return false;
            skip_space();
            if (!take(':')) return false;
            skip_space();
            // A repeated key takes its last value, as nlohmann's reader gives it.
            if (!value(members[std::move(key)], depth)) return false;
            skip_space();
            if (take('}')) return true;
            if (!take(',')) return false;
            skip_space();
        }
    }

    bool array(Json& out, std::size_t depth) {
        if (depth > kMaxPlainDepth) return false;
        out = Json::array();
        Json::array_t& items = out.get_ref<Json::array_t&>();
        ++at_;
        skip_space();
        if (take(']')) return true;
        for (;;) {
            if (!value(items.emplace_back(), depth)) return false;
            skip_space();
            if (take(']')) return true;
            if (!take(',')) return false;
            skip_space();
        }
    }

    // From the opening quote; the text must be UTF-8, as nlohmann's reader checks.
    bool string(std::string& out) {
        ++at_;
        std::size_t run = at_;
        bool ascii = true;
        for (;;) {
            if (at_ >= text_.size()) return false;
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c >= 0x80) ascii = false;
            if (c != '\\') {
                ++at_;
                continue;
            }
            out.append(text_, run, at_ - run);
            if (at_ + 1 >= text_.size()) return false;
            switch (text_[at_ + 1]) {
                case '"':
                case '\\':
                case '/':
                    out += text_[at_ + 1];
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return false;
            }
            at_ += 2;
            run = at_;
        }
        out.append(text_, run, at_ - run);
        ++at_;
        return ascii || is_valid_utf8(out);
    }

    // nlohmann's kinds: a whole number without a sign is unsigned, one with "-" (even "-0") signed.
    bool number(Json& out) {
        const bool negative = text_[at_] == '-';
        if (negative) ++at_;
        const std::size_t first = at_;
        std::uint64_t magnitude = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(text_[at_++] - '0');
        const std::size_t digits = at_ - first;
        if (digits == 0 || digits > kMaxPlainDigits || (digits > 1 && text_[first] == '0')) return false;
        if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) return false;
        if (negative)
            out = -static_cast<std::int64_t>(magnitude);
        else
            out = magnitude;
        return true;
    }

    bool literal(std::string_view word, Json& out, Json value) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        out = std::move(value);
        return true;
    }

    bool take(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    void skip_space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

Json read_json(std::string_view text) {
    Json out;
    if (PlainReader(text).read(out)) return out;
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace tovik
