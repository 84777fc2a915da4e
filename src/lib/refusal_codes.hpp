// The codes of the refusals the page tells apart (Error::code), declared once for both sides: the
// build lists them for the page (tovik-command-list), whose bridge gives them as REFUSAL_CODES.
#pragma once

#include <string_view>

namespace tovik::refusal_code {

// The archive changed on disk since the page read it: the page asks whether to save anyway.
inline constexpr char kModifiedExternally[] = "modified_externally";

inline constexpr std::string_view kAll[] = {kModifiedExternally};

}  // namespace tovik::refusal_code
