// Rows merged into a client table closed by a brace line, as real client tables are written:
// their last row often has no comma, and the closing brace often no line feed.
#pragma once

#include <string>
#include <string_view>

#include "commands/output/output.hpp"

namespace tovik::output {

// insert_before_last_brace, and then, when what the merge kept ends in a row value (a number, a
// quoted string or a closing brace or bracket), a "," after it so the first new row is separated.
// For CutRule::TrailingBraceLines a text whose closing brace is followed by other white space than one line
// feed (a blank line, "\r\n", nothing) is first given that line feed, so the brace is cut.
std::string merge_table_rows(const ExistingText& existing, std::string_view header_line,
                             std::string_view rows, CutRule rule);

}  // namespace tovik::output
