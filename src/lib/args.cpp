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

bool is_integer(const nlohmann::json& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}

}  // namespace

void Args::fail(const std::string& key, const std::string& reason) const {
    throw ArgError("invalid args `" + key + "` for command `" + command_ + "`: " + reason);
}

void Args::check_declared(const std::string& key) const {
    if (declared_ && std::find(declared_->begin(), declared_->end(), key) == declared_->end())
        throw std::logic_error(undeclared_key_text(command_, key));
}

const nlohmann::json* Args::optional(const std::string& key) const {
    check_declared(key);
    if (bytes_payload_ || !args_.is_object()) return nullptr;
    auto it = args_.find(key);
    if (it == args_.end() || it->is_null()) return nullptr;
    return &*it;
}

const nlohmann::json& Args::required(const std::string& key) const {
    check_declared(key);
    if (bytes_payload_) fail(key, bytes_payload_text(command_, key));
    if (args_.is_object()) {
        auto it = args_.find(key);
        if (it != args_.end()) return *it;
    }
    fail(key, missing_key_text(command_, key));
}

std::string Args::text(const std::string& key) const {
    const nlohmann::json& v = required(key);
    if (!v.is_string()) fail(key, invalid_type_text(v, "a string"));
    return v.get<std::string>();
}

namespace {

// Checks an integer against [0, max]; returns the reason text on failure.
std::optional<std::string> unsigned_fault(const nlohmann::json& v, std::uint64_t max, const char* expected) {
    if (!is_integer(v)) return invalid_type_text(v, expected);
    if (!v.is_number_unsigned() && v.get<std::int64_t>() < 0) return invalid_value_text(v, expected);
    if (v.get<std::uint64_t>() > max) return invalid_value_text(v, expected);
    return std::nullopt;
}

}  // namespace

std::uint32_t Args::u32(const std::string& key) const {
    const nlohmann::json& v = required(key);
    if (auto fault = unsigned_fault(v, 0xFFFFFFFFull, "u32")) fail(key, *fault);
    return static_cast<std::uint32_t>(v.get<std::uint64_t>());
}

std::optional<std::vector<std::uint32_t>> Args::optional_u32s(const std::string& key) const {
    const nlohmann::json* v = optional(key);
    if (!v) return std::nullopt;
    if (!v->is_array()) fail(key, invalid_type_text(*v, "a sequence"));
    std::vector<std::uint32_t> out;
    out.reserve(v->size());
    for (const auto& item : *v) {
        if (auto fault = unsigned_fault(item, 0xFFFFFFFFull, "u32")) fail(key, *fault);
        out.push_back(static_cast<std::uint32_t>(item.get<std::uint64_t>()));
    }
    return out;
}

std::optional<std::uint64_t> Args::optional_u64(const std::string& key) const {
    const nlohmann::json* v = optional(key);
    if (!v) return std::nullopt;
    if (auto fault = unsigned_fault(*v, ~0ull, "u64")) fail(key, *fault);
    return v->get<std::uint64_t>();
}

std::optional<bool> Args::optional_flag(const std::string& key) const {
    const nlohmann::json* v = optional(key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) fail(key, invalid_type_text(*v, "a boolean"));
    return v->get<bool>();
}

std::optional<double> Args::optional_number(const std::string& key) const {
    const nlohmann::json* v = optional(key);
    if (!v) return std::nullopt;
    if (!v->is_number()) fail(key, invalid_type_text(*v, "f64"));
    return v->get<double>();
}

std::vector<std::string> Args::texts(const std::string& key) const {
    const nlohmann::json& v = required(key);
    if (!v.is_array()) fail(key, invalid_type_text(v, "a sequence"));
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const auto& item : v) {
        if (!item.is_string()) fail(key, invalid_type_text(item, "a string"));
        out.push_back(item.get<std::string>());
    }
    return out;
}

namespace {

std::optional<std::string> map_fault(const nlohmann::json& v, std::map<std::string, std::string>& out) {
    if (!v.is_object()) return invalid_type_text(v, "a map");
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it->is_string()) return invalid_type_text(*it, "a string");
        out[it.key()] = it->get<std::string>();
    }
    return std::nullopt;
}

}  // namespace

std::map<std::string, std::string> Args::text_map(const std::string& key) const {
    std::map<std::string, std::string> out;
    if (auto fault = map_fault(required(key), out)) fail(key, *fault);
    return out;
}

std::optional<std::map<std::string, std::string>> Args::optional_text_map(const std::string& key) const {
    const nlohmann::json* v = optional(key);
    if (!v) return std::nullopt;
    std::map<std::string, std::string> out;
    if (auto fault = map_fault(*v, out)) fail(key, *fault);
    return out;
}

}  // namespace tovik
