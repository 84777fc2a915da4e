// Fills the "{}" places of a message pattern in order (the generators' error texts).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tovik::generate {

inline std::string fill_text(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace tovik::generate
