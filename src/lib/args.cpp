/*
 * Turns the JSON arguments of one call into C++ values, throwing ArgError through fail when one
 * does not decode. The typed getters fetch a value through required or optional, both of which run
 * check_declared first, then test its kind before reading it. Helpers such as unsigned_fault and
 * map_fault return the reason as text instead of throwing, so the getter that knows the argument's
 * key can add it to the message.
 */
#include "lib/args.hpp"

#include <algorithm>

#include "lib/value_text.hpp"

namespace tovik {
namespace {

std::string bytes_payload_text(const std::string& command, const std::string& key) {
    return "command " + command + " expected a value for key " + key +
           " but the IPC call used a bytes payload";
}

std::string missing_key_text(const std::string& command, const std::string& key) {
    return "command " + command + " missing required key " + key;
}

std::string undeclared_key_text(const std::string& command, const std::string& key) {
    return "command `" + command + "` reads the argument `" + key + "`, which its table row does not declare";
}

}  // namespace

void Args::fail(const std::string& key, const std::string& reason) const {
    throw ArgError("invalid args `" + key + "` for command `" + command_ + "`: " + reason);
}

// With a null declared_ list the check is off. The exception is a logic_error, not an ArgError, so
// a handler for bad arguments does not catch it.
void Args::check_declared(const std::string& key) const {
    if (declared_ && std::find(declared_->begin(), declared_->end(), key) == declared_->end())
        throw std::logic_error(undeclared_key_text(command_, key));
}

std::optional<JsonRef> Args::optional(const std::string& key) const {
    check_declared(key);
    // A bytes payload has no named values, so an optional key counts as absent here, while
    // required fails the call.
    if (bytes_payload_) return std::nullopt;
    std::optional<JsonRef> found = args_.find(key);
    if (found && found->is_null()) return std::nullopt;
    return found;
}

JsonRef Args::required(const std::string& key) const {
    check_declared(key);
    if (bytes_payload_) fail(key, bytes_payload_text(command_, key));
    // Unlike optional, this lets a JSON null through, so the getter's own kind test decides: text,
    // for example, fails a null as an invalid type.
    if (std::optional<JsonRef> found = args_.find(key)) return *found;
    fail(key, missing_key_text(command_, key));
}

std::string Args::text(const std::string& key) const {
    const JsonRef v = required(key);
    if (v.kind() != JsonKind::String) fail(key, invalid_type_text(v, "a string"));
    return std::string(v.text());
}

namespace {

// Checks an integer against [0, max]; returns the reason text on failure.
std::optional<std::string> unsigned_fault(JsonRef v, std::uint64_t max, const char* expected) {
    if (!v.is_integer()) return invalid_type_text(v, expected);
    // Tested before unsigned_value is read, so a negative never reaches the range comparison. For
    // u32, -1 stops here and 4294967296 at the next line, since max is 4294967295; both give the
    // invalid value text.
    if (v.kind() == JsonKind::Signed && v.signed_value() < 0) return invalid_value_text(v, expected);
    if (v.unsigned_value() > max) return invalid_value_text(v, expected);
    return std::nullopt;
}

}  // namespace

std::uint32_t Args::u32(const std::string& key) const {
    const JsonRef v = required(key);
    if (auto fault = unsigned_fault(v, 0xFFFFFFFFull, "u32")) fail(key, *fault);
    return static_cast<std::uint32_t>(v.unsigned_value());
}

std::optional<std::vector<std::uint32_t>> Args::optional_u32s(const std::string& key) const {
    const std::optional<JsonRef> v = optional(key);
    if (!v) return std::nullopt;
    if (v->kind() != JsonKind::Array) fail(key, invalid_type_text(*v, "a sequence"));
    std::vector<std::uint32_t> out;
    out.reserve(v->element_count());
    v->for_each_element([&](JsonRef item) {
        // A bad element fails the whole call under the array's key; its index is not reported.
        if (auto fault = unsigned_fault(item, 0xFFFFFFFFull, "u32")) fail(key, *fault);
        out.push_back(static_cast<std::uint32_t>(item.unsigned_value()));
        // False asks for the next element.
        return false;
    });
    return out;
}

std::optional<std::uint64_t> Args::optional_u64(const std::string& key) const {
    const std::optional<JsonRef> v = optional(key);
    if (!v) return std::nullopt;
    // The maximum is the full 64-bit range, so only a non-integer or a negative can fail.
    if (auto fault = unsigned_fault(*v, ~0ull, "u64")) fail(key, *fault);
    return v->unsigned_value();
}

std::optional<bool> Args::optional_flag(const std::string& key) const {
    const std::optional<JsonRef> v = optional(key);
    if (!v) return std::nullopt;
    if (v->kind() != JsonKind::Boolean) fail(key, invalid_type_text(*v, "a boolean"));
    return v->boolean();
}

std::optional<double> Args::optional_number(const std::string& key) const {
    const std::optional<JsonRef> v = optional(key);
    if (!v) return std::nullopt;
    switch (v->kind()) {
        case JsonKind::Float:
            return v->float_value();
        case JsonKind::Unsigned:
            // Integers above 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
            return static_cast<double>(v->unsigned_value());
        case JsonKind::Signed:
            return static_cast<double>(v->signed_value());
        default:
            fail(key, invalid_type_text(*v, "f64"));
    }
}

std::vector<std::string> Args::texts(const std::string& key) const {
    const JsonRef v = required(key);
    if (v.kind() != JsonKind::Array) fail(key, invalid_type_text(v, "a sequence"));
    std::vector<std::string> out;
    out.reserve(v.element_count());
    v.for_each_element([&](JsonRef item) {
        if (item.kind() != JsonKind::String) fail(key, invalid_type_text(item, "a string"));
        out.emplace_back(item.text());
        return false;
    });
    return out;
}

namespace {

std::optional<std::string> map_fault(JsonRef v, std::map<std::string, std::string>& out) {
    if (v.kind() != JsonKind::Object) return invalid_type_text(v, "a map");
    std::optional<std::string> fault;
    v.for_each_distinct_member([&](std::string_view key, JsonRef value) {
        if (value.kind() != JsonKind::String) {
            fault = invalid_type_text(value, "a string");
            // True ends the walk, so the first bad member is the one reported.
            return true;
        }
        // The end hint saves a search when keys come in ascending order; in another order the map
        // still sorts them correctly.
        out.emplace_hint(out.end(), std::string(key), std::string(value.text()));
        return false;
    });
    return fault;
}

}  // namespace

std::map<std::string, std::string> Args::text_map(const std::string& key) const {
    std::map<std::string, std::string> out;
    // Entries read before a fault are dropped with `out`, as fail throws.
    if (auto fault = map_fault(required(key), out)) fail(key, *fault);
    return out;
}

std::optional<std::map<std::string, std::string>> Args::optional_text_map(const std::string& key) const {
    const std::optional<JsonRef> v = optional(key);
    // Absent or null gives nullopt, whereas an empty object gives an empty map, so callers can
    // tell them apart.
    if (!v) return std::nullopt;
    std::map<std::string, std::string> out;
    if (auto fault = map_fault(*v, out)) fail(key, *fault);
    return out;
}

}  // namespace tovik
