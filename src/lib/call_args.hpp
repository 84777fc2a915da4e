// A call's arguments as the dispatcher reads them: the JSON text a page or the runner sends, read
// by simdjson into one flat document (a generate list's megabytes become records with no tree
// between), or a value a caller built.
#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "lib/json_ref.hpp"

namespace tovik {

// Arguments nested deeper than this are refused before any command runs; real calls nest
// fewer than ten levels.
inline constexpr std::size_t kMaxArgumentDepth = 1000;

class CallArgs {
   public:
    enum class Reading { Read, NotJson, TooDeep };

    // JSON null.
    CallArgs();
    // A value built by the caller, refused as too deep as a read one is.
    explicit CallArgs(nlohmann::json tree);
    CallArgs(CallArgs&&) noexcept;
    CallArgs& operator=(CallArgs&&) noexcept;
    ~CallArgs();

    // The value nlohmann::json::parse gives `text`, or its refusal. A text simdjson refuses goes
    // to nlohmann's reader, whose value or refusal then stands: a byte-order mark, a number beyond
    // 64 bits, a value nested past simdjson's depth.
    static CallArgs read(std::string_view text);

    Reading reading() const { return reading_; }
    // The value; null when it was not read.
    JsonRef root() const;

   private:
    struct Document;
    std::unique_ptr<Document> document_;
    nlohmann::json tree_;
    Reading reading_ = Reading::Read;
};

// How deeply a value nests (a scalar is 0), counted without recursion and only up to limit + 1.
std::size_t nesting_depth(const nlohmann::json& value, std::size_t limit);

}  // namespace tovik
