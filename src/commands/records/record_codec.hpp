// The one codec behind every record: a record is declared once as a list of fields (type,
// member, kind, default), and its struct and field table both follow from that list.
// Decoding walks a JSON object or array against the table, giving the first fault's text;
// encoding writes the fields in table order.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "lib/args.hpp"
#include "lib/parallel.hpp"
#include "lib/result.hpp"
#include "lib/text.hpp"
#include "lib/value_text.hpp"

namespace tovik {

using OrderedJson = nlohmann::ordered_json;

// A text as a JSON string value, invalid UTF-8 replaced by U+FFFD.
OrderedJson json_text(const std::string& text);

// The text of the first fault, or nothing when the value decoded.
using Fault = std::optional<std::string>;

enum class FieldKind {
    Required,       // absent: "missing field"; past the end of an array: the length error
    Defaulted,      // absent or past the end of an array: the declared default (a none leaves the key out)
    AbsentLeftOut,  // an optional value: absent is none, but an array must reach it; none leaves the key out
    AbsentIsNull,   // as AbsentLeftOut, but none is written as null
};

template <class R>
struct Field {
    std::string_view name;
    FieldKind kind;
    Fault (*decode)(JsonRef, R&);
    void (*encode)(OrderedJson&, std::string_view, const R&);
};

template <class R>
struct RecordSpec {
    std::string_view name;  // "ItemRow": expectations "struct ItemRow" and "struct ItemRow with 9 elements"
    std::span<const Field<R>> fields;
};

// Declares a record: `FIELDS(field)` expands to lines `field(type, member, Kind)` or
// `field(type, member, Kind, default)`; a field without a default starts empty (0, false, "").
// The JSON key is the member's name; a trailing "_" (a member named after a keyword) is dropped.
// Types must not contain a bare comma (use an alias).
#define TOVIK_RECORD(Name, FIELDS)                                         \
    struct Name {                                                          \
        FIELDS(TOVIK_RECORD_MEMBER)                                        \
        bool operator==(const Name&) const = default;                      \
    };                                                                     \
    inline const RecordSpec<Name>& record_spec(const Name*) {              \
        using R = Name;                                                    \
        static constexpr Field<R> fields[] = {FIELDS(TOVIK_RECORD_FIELD)}; \
        static_assert(std::size(fields) <= kMaxRecordFields);              \
        static constexpr RecordSpec<R> spec{#Name, fields};                \
        return spec;                                                       \
    }
#define TOVIK_RECORD_MEMBER(type, member, kind, ...) type member{__VA_ARGS__};
#define TOVIK_RECORD_FIELD(type, member, kind, ...) record_field<&R::member, FieldKind::kind>(#member),

inline constexpr std::size_t kMaxRecordFields = 64;  // the largest record, MobRow, has 37 fields

template <class R>
concept Record = requires {
    record_spec(static_cast<const R*>(nullptr));
};

// Field types.
Fault decode_value(JsonRef value, std::string& out);
Fault decode_value(JsonRef value, bool& out);
Fault decode_value(JsonRef value, std::uint32_t& out);
Fault decode_value(JsonRef value, std::int32_t& out);
Fault decode_value(JsonRef value, std::uint8_t& out);
template <class T>
Fault decode_value(JsonRef value, std::optional<T>& out);
template <class T>
Fault decode_value(JsonRef value, std::vector<T>& out);
template <class T>
Fault decode_value(JsonRef value, std::map<std::string, T>& out);
template <Record R>
Fault decode_value(JsonRef value, R& out);

template <class T>
Fault decode_value(JsonRef value, std::optional<T>& out) {
    if (value.is_null()) {
        out.reset();
        return std::nullopt;
    }
    T inner{};
    if (Fault fault = decode_value(value, inner)) return fault;
    out = std::move(inner);
    return std::nullopt;
}

// Many elements are decoded a chunk at a time on several threads: each element on its own, so
// the first fault in their order is the one a walk in order meets first.
constexpr std::size_t kElementsPerChunk = 512;
// Fewer are decoded in turn: threads would cost them more than they save.
constexpr std::size_t kElementsInChunks = 2 * kElementsPerChunk;

template <class F>
Fault decode_elements(std::size_t count, const F& decode_one) {
    if (count < kElementsInChunks) {
        for (std::size_t i = 0; i < count; ++i)
            if (Fault fault = decode_one(i)) return fault;
        return std::nullopt;
    }
    std::vector<Fault> faults(chunk_count(count, kElementsPerChunk));
    run_in_chunks(count, kElementsPerChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
        for (std::size_t i = begin; i < end && !faults[chunk]; ++i) faults[chunk] = decode_one(i);
    });
    for (Fault& fault : faults)
        if (fault) return std::move(fault);
    return std::nullopt;
}

template <class T>
Fault decode_value(JsonRef value, std::vector<T>& out) {
    if (value.kind() != JsonKind::Array) return invalid_type_text(value, "a sequence");
    out.clear();
    out.resize(value.element_count());
    // A short list, as most of a call's are, is decoded as it is walked: only a long one is
    // gathered first, for the chunks to take its elements by their place.
    if (out.size() < kElementsInChunks) {
        Fault fault;
        std::size_t at = 0;
        value.for_each_element([&](JsonRef element) {
            fault = decode_value(element, out[at++]);
            return fault.has_value();
        });
        return fault;
    }
    std::vector<JsonRef> elements;
    elements.reserve(out.size());
    value.for_each_element([&](JsonRef element) {
        elements.push_back(element);
        return false;
    });
    return decode_elements(elements.size(), [&](std::size_t i) { return decode_value(elements[i], out[i]); });
}

// Members in ascending byte order of their keys, a repeated key's last value only.
template <class T>
Fault decode_value(JsonRef value, std::map<std::string, T>& out) {
    if (value.kind() != JsonKind::Object) return invalid_type_text(value, "a map");
    out.clear();
    std::vector<std::pair<std::string_view, JsonRef>> members;
    value.for_each_distinct_member([&](std::string_view key, JsonRef member) {
        members.emplace_back(key, member);
        return false;
    });
    std::vector<T> items(members.size());
    if (Fault fault = decode_elements(
            members.size(), [&](std::size_t i) { return decode_value(members[i].second, items[i]); }))
        return fault;
    for (std::size_t i = 0; i < items.size(); ++i)
        out.emplace_hint(out.end(), std::string(members[i].first), std::move(items[i]));
    return std::nullopt;
}

template <class R>
std::string struct_expectation(const RecordSpec<R>& spec) {
    return "struct " + std::string(spec.name);
}

template <class R>
std::string array_expectation(const RecordSpec<R>& spec) {
    std::size_t count = spec.fields.size();
    return struct_expectation(spec) + " with " + std::to_string(count) +
           (count == 1 ? " element" : " elements");
}

template <class R>
std::optional<std::size_t> find_field(const RecordSpec<R>& spec, std::string_view key) {
    for (std::size_t index = 0; index < spec.fields.size(); ++index)
        if (spec.fields[index].name == key) return index;
    return std::nullopt;
}

// The field positions in ascending byte order of their names: the order an object's members are
// decoded in, whatever order its text gives them.
template <class R>
const std::vector<std::size_t>& fields_by_name(const RecordSpec<R>& spec) {
    static const std::vector<std::size_t> order = [&] {
        std::vector<std::size_t> positions(spec.fields.size());
        for (std::size_t k = 0; k < positions.size(); ++k) positions[k] = k;
        std::sort(positions.begin(), positions.end(),
                  [&](std::size_t a, std::size_t b) { return spec.fields[a].name < spec.fields[b].name; });
        return positions;
    }();
    return order;
}

// Fields left unfilled keep the values of a fresh record: their declared defaults. Each field
// takes its key's last value (members that name no field are skipped unread); the first field
// that fails in name order ends the decoding, as when the members are met in key order.
template <class R>
Fault decode_object(JsonRef object, const RecordSpec<R>& spec, R& out) {
    std::optional<JsonRef> given[kMaxRecordFields];
    object.for_each_member([&](std::string_view key, JsonRef value) {
        if (std::optional<std::size_t> index = find_field(spec, key)) given[*index] = value;
        return false;
    });
    for (std::size_t k : fields_by_name(spec))
        if (given[k])
            if (Fault fault = spec.fields[k].decode(*given[k], out)) return fault;
    for (std::size_t k = 0; k < spec.fields.size(); ++k)
        if (!given[k] && spec.fields[k].kind == FieldKind::Required)
            return missing_field_text(spec.fields[k].name);
    return std::nullopt;
}

template <class R>
Fault decode_array(JsonRef array, const RecordSpec<R>& spec, R& out) {
    const std::size_t length = array.element_count();
    Fault fault;
    std::size_t k = 0;
    array.for_each_element([&](JsonRef element) {
        if (k >= spec.fields.size()) return true;
        fault = spec.fields[k++].decode(element, out);
        return fault.has_value();
    });
    if (fault) return fault;
    for (; k < spec.fields.size(); ++k)
        if (spec.fields[k].kind != FieldKind::Defaulted)
            return invalid_length_text(k, array_expectation(spec));
    if (length > spec.fields.size()) return invalid_length_text(length, "fewer elements in array");
    return std::nullopt;
}

template <Record R>
Fault decode_value(JsonRef value, R& out) {
    const RecordSpec<R>& spec = record_spec(static_cast<const R*>(nullptr));
    out = R{};
    if (value.kind() == JsonKind::Object) return decode_object(value, spec, out);
    if (value.kind() == JsonKind::Array) return decode_array(value, spec, out);
    return invalid_type_text(value, struct_expectation(spec));
}

template <Record R>
Result<R> decode_record(JsonRef value) {
    R out{};
    if (Fault fault = decode_value(value, out)) return make_error(std::move(*fault));
    return out;
}

// Args::record reads every declared record.
template <Record R>
struct RecordReader<R> {
    static Fault read(JsonRef value, R& out) { return decode_value(value, out); }
};

// Encoding: the JSON form that decodes back to an equal value.
inline OrderedJson encode_value(const std::string& text) {
    return json_text(text);
}
inline OrderedJson encode_value(bool flag) {
    return flag;
}
inline OrderedJson encode_value(std::uint32_t number) {
    return number;
}
inline OrderedJson encode_value(std::int32_t number) {
    return number;
}
inline OrderedJson encode_value(std::uint8_t number) {
    return number;
}
template <class T>
OrderedJson encode_value(const std::optional<T>& value);
template <class T>
OrderedJson encode_value(const std::vector<T>& items);
template <class T>
OrderedJson encode_value(const std::map<std::string, T>& entries);
template <Record R>
OrderedJson encode_value(const R& record);

template <class T>
OrderedJson encode_value(const std::optional<T>& value) {
    return value ? encode_value(*value) : OrderedJson(nullptr);
}

template <class T>
OrderedJson encode_value(const std::vector<T>& items) {
    OrderedJson out = OrderedJson::array();
    for (const T& item : items) out.push_back(encode_value(item));
    return out;
}

template <class T>
OrderedJson encode_value(const std::map<std::string, T>& entries) {
    OrderedJson out = OrderedJson::object();
    for (const auto& [key, item] : entries) out[lossy_utf8(key)] = encode_value(item);
    return out;
}

template <Record R>
OrderedJson encode_value(const R& record) {
    OrderedJson out = OrderedJson::object();
    for (const Field<R>& spec_field : record_spec(static_cast<const R*>(nullptr)).fields)
        spec_field.encode(out, spec_field.name, record);
    return out;
}

// What the field declarations expand to.
template <class M>
struct MemberPointer;
template <class R, class T>
struct MemberPointer<T R::*> {
    using Record = R;
    using Type = T;
};

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

constexpr std::string_view json_key(std::string_view member) {
    return member.ends_with('_') ? member.substr(0, member.size() - 1) : member;
}

template <auto Member>
Fault decode_member(JsonRef value, typename MemberPointer<decltype(Member)>::Record& record) {
    return decode_value(value, record.*Member);
}

template <auto Member, FieldKind Kind>
void encode_member(OrderedJson& out, std::string_view key,
                   const typename MemberPointer<decltype(Member)>::Record& record) {
    const auto& value = record.*Member;
    if constexpr (kIsOptional<typename MemberPointer<decltype(Member)>::Type>) {
        if (value)
            out[std::string(key)] = encode_value(*value);
        else if (Kind == FieldKind::AbsentIsNull)
            out[std::string(key)] = nullptr;
    } else {
        out[std::string(key)] = encode_value(value);
    }
}

template <auto Member, FieldKind Kind>
constexpr Field<typename MemberPointer<decltype(Member)>::Record> record_field(std::string_view member) {
    static_assert((Kind != FieldKind::AbsentLeftOut && Kind != FieldKind::AbsentIsNull) ||
                      kIsOptional<typename MemberPointer<decltype(Member)>::Type>,
                  "only an optional value can be absent");
    return {json_key(member), Kind, &decode_member<Member>, &encode_member<Member, Kind>};
}

}  // namespace tovik
