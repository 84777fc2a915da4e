// A JSON value to read from, whichever reader holds it: a call's document read by simdjson (a flat
// tape, nothing allocated per value) or an nlohmann tree that a caller built. The argument reader
// and the record decoder are written once over it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tovik {

enum class JsonKind { Null, Boolean, Unsigned, Signed, Float, String, Array, Object };

class JsonRef {
   public:
    JsonRef(const nlohmann::json& tree) : tree_(&tree) {}  // NOLINT(google-explicit-constructor)

    JsonKind kind() const;
    bool is_null() const { return kind() == JsonKind::Null; }
    bool is_integer() const {
        const JsonKind k = kind();
        return k == JsonKind::Unsigned || k == JsonKind::Signed;
    }

    // Each only for a value of its kind.
    bool boolean() const;
    std::uint64_t unsigned_value() const;
    std::int64_t signed_value() const;
    double float_value() const;
    std::string_view text() const;

    // The elements of an array, in order, as `visit(JsonRef)`; the walk stops when `visit` gives
    // true, and so does the call's result.
    template <class F>
    bool for_each_element(F&& visit) const {
        return walk_elements(
            [](void* f, JsonRef value) { return (*static_cast<std::remove_reference_t<F>*>(f))(value); },
            &visit);
    }
    std::size_t element_count() const;

    // The members of an object as `visit(std::string_view key, JsonRef value)`, as the reader
    // holds them: a tree's in ascending key order with one value a key, a document's in text
    // order with every value of a repeated key.
    template <class F>
    bool for_each_member(F&& visit) const {
        return walk_members(
            [](void* f, std::string_view key, JsonRef value) {
                return (*static_cast<std::remove_reference_t<F>*>(f))(key, value);
            },
            &visit);
    }

    // The members as nlohmann's reader gives them, whichever reader holds them: in ascending byte
    // order of their keys, a repeated key with its last value only.
    template <class F>
    bool for_each_distinct_member(F&& visit) const {
        if (tree_) return for_each_member(visit);
        std::vector<std::pair<std::string_view, JsonRef>> members;
        for_each_member([&](std::string_view key, JsonRef value) {
            members.emplace_back(key, value);
            return false;
        });
        auto by_key = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(members.begin(), members.end(), by_key))
            std::stable_sort(members.begin(), members.end(), by_key);
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
            if (visit(members[i].first, members[i].second)) return true;
        }
        return false;
    }

    // The value of `key` in an object (its last one, as nlohmann's reader keeps it); none for
    // another value.
    std::optional<JsonRef> find(std::string_view key) const;

    // The same value as an nlohmann tree (for tests and the rare reader that needs one).
    nlohmann::json tree() const;

    // A document's value, kept as simdjson's element bytes so that its header stays out of here.
    struct DocumentValue {
        alignas(8) std::byte bytes[16];
    };
    explicit JsonRef(const DocumentValue& value) : tree_(nullptr), document_(value) {}

   private:
    bool walk_elements(bool (*call)(void*, JsonRef), void* visit) const;
    bool walk_members(bool (*call)(void*, std::string_view, JsonRef), void* visit) const;

    const nlohmann::json* tree_;
    DocumentValue document_{};
};

}  // namespace tovik
