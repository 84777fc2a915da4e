// One statement and the lines its handler gives (nullopt: no handler takes it, the frame's fallback decides).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commands/describe/statements.hpp"

namespace tovik::test {

struct StatementCase {
    std::string statement;
    std::optional<std::vector<std::string>> lines;
};

inline void PrintTo(const StatementCase& c, std::ostream* os) {
    *os << "'" << c.statement << "'";
}

using Lines = std::vector<std::string>;
inline const std::optional<Lines> not_taken = std::nullopt;

class StatementSentences : public ::testing::TestWithParam<StatementCase> {};

}  // namespace tovik::test
