// The one codec behind every received record: a record is a table of fields (name, kind,
// default). Decoding walks a JSON object or array against it, giving the first fault's text;
// encoding writes the fields in table order, leaving absent optional values out.
#pragma once

#include <bitset>
#include <cassert>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/records/results.hpp"
#include "commands/records/rows.hpp"
#include "commands/records/value_text.hpp"
#include "lib/text.hpp"

namespace tovik {

// The text of the first fault, or nothing when the value decoded.
using Fault = std::optional<std::string>;

enum class FieldKind {
    required,   // absent: "missing field"; past the end of an array: the length error
    optional,   // an optional type without default: absent is none, but an array must reach it
    defaulted,  // absent or past the end of an array: the default
};

template <class R>
struct Field {
    std::string_view name;
    FieldKind kind;
    std::function<Fault(const nlohmann::json&, R&)> decode;
    std::function<void(R&)> fill_default;  // set for defaulted fields only
    std::function<void(OrderedJson&, const R&)> encode;
};

template <class R>
struct RecordSpec {
    std::string_view name;  // "ItemRow": expectations "struct ItemRow" and "struct ItemRow with 9 elements"
    std::vector<Field<R>> fields;
};

// Each record's table, defined beside its family (found by argument-dependent lookup).
const RecordSpec<ItemRow>& record_spec(const ItemRow*);
const RecordSpec<ItemDescription>& record_spec(const ItemDescription*);
const RecordSpec<GenerateParams>& record_spec(const GenerateParams*);
const RecordSpec<WeaponRow>& record_spec(const WeaponRow*);
const RecordSpec<GenerateWeaponsParams>& record_spec(const GenerateWeaponsParams*);
const RecordSpec<GarmentRow>& record_spec(const GarmentRow*);
const RecordSpec<GenerateGarmentsParams>& record_spec(const GenerateGarmentsParams*);
const RecordSpec<EtcRow>& record_spec(const EtcRow*);
const RecordSpec<GenerateEtcParams>& record_spec(const GenerateEtcParams*);
const RecordSpec<MobRow>& record_spec(const MobRow*);
const RecordSpec<NpcRow>& record_spec(const NpcRow*);
const RecordSpec<GenerateMobParams>& record_spec(const GenerateMobParams*);
const RecordSpec<GenerateNpcParams>& record_spec(const GenerateNpcParams*);
const RecordSpec<ShopItemEntry>& record_spec(const ShopItemEntry*);
const RecordSpec<ShopEntryDto>& record_spec(const ShopEntryDto*);
const RecordSpec<PackageItem>& record_spec(const PackageItem*);
const RecordSpec<PackageGroup>& record_spec(const PackageGroup*);
const RecordSpec<PackageEntry>& record_spec(const PackageEntry*);
const RecordSpec<GeneratePackageParams>& record_spec(const GeneratePackageParams*);
const RecordSpec<GenerateShopNpcParams>& record_spec(const GenerateShopNpcParams*);

template <class R>
concept DecodedRecord = requires { record_spec(static_cast<const R*>(nullptr)); };

// Field types.
Fault decode_value(const nlohmann::json& value, std::string& out);
Fault decode_value(const nlohmann::json& value, bool& out);
Fault decode_value(const nlohmann::json& value, std::uint32_t& out);
Fault decode_value(const nlohmann::json& value, std::int32_t& out);
Fault decode_value(const nlohmann::json& value, std::uint8_t& out);
template <class T>
Fault decode_value(const nlohmann::json& value, std::optional<T>& out);
template <class T>
Fault decode_value(const nlohmann::json& value, std::vector<T>& out);
template <class T>
Fault decode_value(const nlohmann::json& value, std::map<std::string, T>& out);
template <DecodedRecord R>
Fault decode_value(const nlohmann::json& value, R& out);

template <class T>
Fault decode_value(const nlohmann::json& value, std::optional<T>& out) {
    if (value.is_null()) {
        out.reset();
        return std::nullopt;
    }
    T inner{};
    if (Fault fault = decode_value(value, inner)) return fault;
    out = std::move(inner);
    return std::nullopt;
}

template <class T>
Fault decode_value(const nlohmann::json& value, std::vector<T>& out) {
    if (!value.is_array()) return invalid_type_text(value, "a sequence");
    out.clear();
    out.reserve(value.size());
    for (const auto& element : value) {
        T item{};
        if (Fault fault = decode_value(element, item)) return fault;
        out.push_back(std::move(item));
    }
    return std::nullopt;
}

// The JSON object keeps its members in ascending byte order of their keys.
template <class T>
Fault decode_value(const nlohmann::json& value, std::map<std::string, T>& out) {
    if (!value.is_object()) return invalid_type_text(value, "a map");
    out.clear();
    for (auto it = value.begin(); it != value.end(); ++it) {
        T item{};
        if (Fault fault = decode_value(*it, item)) return fault;
        out[it.key()] = std::move(item);
    }
    return std::nullopt;
}

template <class R>
std::string struct_expectation(const RecordSpec<R>& spec) {
    return "struct " + std::string(spec.name);
}

template <class R>
std::string array_expectation(const RecordSpec<R>& spec) {
    std::size_t count = spec.fields.size();
    return struct_expectation(spec) + " with " + std::to_string(count) + (count == 1 ? " element" : " elements");
}

template <class R>
const Field<R>* find_field(const RecordSpec<R>& spec, std::string_view key, std::size_t& index) {
    for (index = 0; index < spec.fields.size(); ++index)
        if (spec.fields[index].name == key) return &spec.fields[index];
    return nullptr;
}

template <class R>
Fault decode_object(const nlohmann::json& object, const RecordSpec<R>& spec, R& out) {
    std::bitset<64> filled;  // the largest record, MobRow, has 37 fields
    assert(spec.fields.size() <= filled.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::size_t index = 0;
        const Field<R>* field = find_field(spec, it.key(), index);
        if (!field) continue;  // members that name no field are skipped unread
        if (Fault fault = field->decode(*it, out)) return fault;
        filled.set(index);
    }
    for (std::size_t k = 0; k < spec.fields.size(); ++k)
        if (!filled[k] && spec.fields[k].kind == FieldKind::required) return missing_field_text(spec.fields[k].name);
    for (std::size_t k = 0; k < spec.fields.size(); ++k)
        if (!filled[k] && spec.fields[k].kind == FieldKind::defaulted) spec.fields[k].fill_default(out);
    return std::nullopt;
}

template <class R>
Fault decode_array(const nlohmann::json& array, const RecordSpec<R>& spec, R& out) {
    for (std::size_t k = 0; k < spec.fields.size(); ++k) {
        const Field<R>& field = spec.fields[k];
        if (k < array.size()) {
            if (Fault fault = field.decode(array[k], out)) return fault;
        } else if (field.kind == FieldKind::defaulted) {
            field.fill_default(out);
        } else {
            return invalid_length_text(k, array_expectation(spec));
        }
    }
    if (array.size() > spec.fields.size()) return invalid_length_text(array.size(), "fewer elements in array");
    return std::nullopt;
}

template <DecodedRecord R>
Fault decode_value(const nlohmann::json& value, R& out) {
    const RecordSpec<R>& spec = record_spec(static_cast<const R*>(nullptr));
    if (value.is_object()) return decode_object(value, spec, out);
    if (value.is_array()) return decode_array(value, spec, out);
    return invalid_type_text(value, struct_expectation(spec));
}

template <DecodedRecord R>
Result<R> decode_record(const nlohmann::json& value) {
    R out{};
    if (Fault fault = decode_value(value, out)) return make_error(std::move(*fault));
    return out;
}

// Encoding: the JSON form that decodes back to an equal value.
inline OrderedJson encode_value(const std::string& text) { return json_text(text); }
inline OrderedJson encode_value(bool flag) { return flag; }
inline OrderedJson encode_value(std::uint32_t number) { return number; }
inline OrderedJson encode_value(std::int32_t number) { return number; }
inline OrderedJson encode_value(std::uint8_t number) { return number; }
template <class T>
OrderedJson encode_value(const std::optional<T>& value);
template <class T>
OrderedJson encode_value(const std::vector<T>& items);
template <class T>
OrderedJson encode_value(const std::map<std::string, T>& entries);
template <DecodedRecord R>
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

template <DecodedRecord R>
OrderedJson encode_value(const R& record) {
    OrderedJson out = OrderedJson::object();
    for (const Field<R>& field : record_spec(static_cast<const R*>(nullptr)).fields) field.encode(out, record);
    return out;
}

// A member's key and value; an absent optional value leaves the key out.
template <class T>
void encode_member(OrderedJson& out, std::string_view name, const T& value) {
    out[std::string(name)] = encode_value(value);
}

template <class T>
void encode_member(OrderedJson& out, std::string_view name, const std::optional<T>& value) {
    if (value) out[std::string(name)] = encode_value(*value);
}

// Field declarations: one line per field in a record's table.
template <class R, class T>
Field<R> required_field(std::string_view name, T R::*member) {
    return {name, FieldKind::required, [member](const nlohmann::json& v, R& r) { return decode_value(v, r.*member); }, {},
            [member, name](OrderedJson& out, const R& r) { encode_member(out, name, r.*member); }};
}

template <class R, class T>
Field<R> optional_field(std::string_view name, std::optional<T> R::*member) {
    return {name, FieldKind::optional, [member](const nlohmann::json& v, R& r) { return decode_value(v, r.*member); }, {},
            [member, name](OrderedJson& out, const R& r) { encode_member(out, name, r.*member); }};
}

// `fallback` is the default value, or a default maker taking nothing.
template <class R, class T, class D>
Field<R> defaulted_field(std::string_view name, T R::*member, D fallback) {
    return {name, FieldKind::defaulted,
            [member](const nlohmann::json& v, R& r) { return decode_value(v, r.*member); },
            [member, fallback](R& r) {
                if constexpr (std::is_invocable_v<D>)
                    r.*member = fallback();
                else
                    r.*member = T(fallback);
            },
            [member, name](OrderedJson& out, const R& r) { encode_member(out, name, r.*member); }};
}

}  // namespace tovik
