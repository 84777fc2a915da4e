// The value of a one-line YAML scalar as rAthena writes them: single- or double-quoted
// names are unquoted, and a trailing " #" comment outside quotes is dropped.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

// `text` is what follows the key on its line; `after_blank` tells whether the character
// before it was a space or tab (a "#" right at its start then opens a comment). Text that
// is not a well-formed quoted scalar counts as plain: it loses only its comment.
struct YamlScalar {
    std::string value;
    bool quoted = false;
};
YamlScalar read_yaml_scalar(std::string_view text, bool after_blank);

inline std::string yaml_scalar_value(std::string_view text, bool after_blank) {
    return read_yaml_scalar(text, after_blank).value;
}

}  // namespace tovik
