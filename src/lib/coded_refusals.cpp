#include "lib/coded_refusals.hpp"

#include <string_view>

#include "commands/grf/grf_texts.hpp"

namespace tovik {
namespace {

struct CodedRefusal {
    std::string_view text;
    std::string_view code;
};

// grf_save_changes: the archive changed on disk since the page read it; the page asks first.
constexpr CodedRefusal kCoded[] = {
    {grf_text::kModifiedExternally, "modified_externally"},
};

}  // namespace

std::string refusal_code(const std::string& text) {
    for (const CodedRefusal& coded : kCoded)
        if (coded.text == text) return std::string(coded.code);
    return {};
}

nlohmann::json refusal_reply(const std::string& text) {
    std::string code = refusal_code(text);
    if (code.empty()) return text;
    return {{"code", code}, {"text", text}};
}

}  // namespace tovik
