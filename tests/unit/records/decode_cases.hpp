// One table-driven check for every received record: a case is a JSON text and what its
// decoding gives, either the record's encoded form (defaults filled) or the whole error text.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "commands/records/rows.hpp"

namespace tovik::test {

using Outcome = std::string (*)(JsonRef);

struct DecodeCase {
    const char* label;
    Outcome decode;
    const char* json;
    const char* expected;  // the encoded record on success, else the error text
};

inline std::ostream& operator<<(std::ostream& os, const DecodeCase& c) {
    return os << c.label;
}

// Decodes, and on success checks that the encoded form decodes back to an equal record.
template <class R>
std::string outcome(JsonRef value) {
    Result<R> decoded = decode_record<R>(value);
    if (!decoded) return decoded.error();
    std::string encoded = encode_value(*decoded).dump();
    Result<R> again = decode_record<R>(nlohmann::json::parse(encoded));
    if (!again || !(*again == *decoded)) return "round trip differs: " + encoded;
    return encoded;
}

class RecordDecoding : public ::testing::TestWithParam<DecodeCase> {};

}  // namespace tovik::test
