// A text file compiled into the program by tovik_embed (cmake/embed.cmake).
#pragma once

#include <string_view>

namespace tovik {

struct EmbeddedText {
    std::string_view name;  // the file's name without its extension
    std::string_view text;  // its bytes
};

}  // namespace tovik
