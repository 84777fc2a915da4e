/*
 * Lets commands read JSON arguments through one view, JsonRef, whether they lie in a simdjson
 * document or an nlohmann tree. CallArgs::read tries simdjson first and falls back to nlohmann's
 * reader; root() then hands out a view of whichever holds the value. The JsonRef methods branch on
 * tree_: when it is set they read the tree, otherwise the document element. Views own nothing, so
 * they must not outlive the CallArgs or tree behind them.
 */
#include "lib/call_args.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace tovik {
namespace {

using Element = simdjson::dom::element;
using Type = simdjson::dom::element_type;

// value_of and element_of carry an element through raw bytes with memcpy, which is valid only for
// a trivially copyable type; equal sizes mean that no byte is lost or left unset.
static_assert(std::is_trivially_copyable_v<Element> && sizeof(Element) == sizeof(JsonRef::DocumentValue));

JsonRef::DocumentValue value_of(const Element& element) {
    JsonRef::DocumentValue value;
    std::memcpy(value.bytes, &element, sizeof element);
    return value;
}

Element element_of(const JsonRef::DocumentValue& value) {
    Element element;
    std::memcpy(&element, value.bytes, sizeof element);
    return element;
}

JsonRef ref_of(const Element& element) {
    return JsonRef(value_of(element));
}

// Only for a value of the kind asked.
template <class T>
T as(const Element& element) {
    T value;
    if (element.get(value) != simdjson::SUCCESS) return {};
    return value;
}

}  // namespace

JsonKind JsonRef::kind() const {
    if (tree_) {
        using T = nlohmann::json::value_t;
        switch (tree_->type()) {
            case T::boolean:
                return JsonKind::Boolean;
            case T::number_unsigned:
                return JsonKind::Unsigned;
            case T::number_integer:
                return JsonKind::Signed;
            case T::number_float:
                return JsonKind::Float;
            case T::string:
                return JsonKind::String;
            case T::array:
                return JsonKind::Array;
            case T::object:
                return JsonKind::Object;
            default:
                return JsonKind::Null;
        }
    }
    const Element element = element_of(document_);
    switch (element.type()) {
        case Type::BOOL:
            return JsonKind::Boolean;
        // simdjson reports UINT64 only for numbers above the signed range: 7 arrives as INT64,
        // 18446744073709551615 as UINT64.
        case Type::UINT64:
            return JsonKind::Unsigned;
        // nlohmann's reader makes every whole number written without "-" unsigned.
        case Type::INT64:
            return element.get_int64().value_unsafe() < 0 ? JsonKind::Signed : JsonKind::Unsigned;
        case Type::DOUBLE:
            return JsonKind::Float;
        case Type::STRING:
            return JsonKind::String;
        case Type::ARRAY:
            return JsonKind::Array;
        case Type::OBJECT:
            return JsonKind::Object;
        default:
            return JsonKind::Null;
    }
}

// The caller checks kind() first: value_unsafe does not test for an error, while the tree's get
// throws on another type. The same holds for the number and text getters below.
bool JsonRef::boolean() const {
    return tree_ ? tree_->get<bool>() : element_of(document_).get_bool().value_unsafe();
}

std::uint64_t JsonRef::unsigned_value() const {
    if (tree_) return tree_->get<std::uint64_t>();
    const Element element = element_of(document_);
    return element.type() == Type::UINT64 ? element.get_uint64().value_unsafe()
                                          : static_cast<std::uint64_t>(element.get_int64().value_unsafe());
}

// A number above the signed range wraps as nlohmann's own conversion does: 18446744073709551615
// becomes -1.
std::int64_t JsonRef::signed_value() const {
    if (tree_) return tree_->get<std::int64_t>();
    const Element element = element_of(document_);
    return element.type() == Type::UINT64 ? static_cast<std::int64_t>(element.get_uint64().value_unsafe())
                                          : element.get_int64().value_unsafe();
}

// Whole numbers are converted as well, in both forms, so a caller that accepts any number need not
// separate 2 from 2.0.
double JsonRef::float_value() const {
    return tree_ ? tree_->get<double>() : element_of(document_).get_double().value_unsafe();
}

// The view borrows the characters from the tree or the document; copy them if they must live
// longer.
std::string_view JsonRef::text() const {
    return tree_ ? std::string_view(tree_->get_ref<const std::string&>())
                 : element_of(document_).get_string().value_unsafe();
}

// The callback returns true to stop the walk, and the result tells whether one did. `visit` is
// passed through untouched as the callback's own state.
bool JsonRef::walk_elements(bool (*call)(void*, JsonRef), void* visit) const {
    if (tree_) {
        for (const nlohmann::json& element : *tree_)
            if (call(visit, JsonRef(element))) return true;
        return false;
    }
    for (const Element element : as<simdjson::dom::array>(element_of(document_)))
        if (call(visit, ref_of(element))) return true;
    return false;
}

std::size_t JsonRef::element_count() const {
    return tree_ ? tree_->size() : as<simdjson::dom::array>(element_of(document_)).size();
}

// The order differs between the forms: a tree gives its keys sorted and once each, a document
// gives them as written, repeated ones included.
bool JsonRef::walk_members(bool (*call)(void*, std::string_view, JsonRef), void* visit) const {
    if (tree_) {
        for (auto it = tree_->begin(); it != tree_->end(); ++it)
            if (call(visit, it.key(), JsonRef(*it))) return true;
        return false;
    }
    for (const simdjson::dom::key_value_pair member : as<simdjson::dom::object>(element_of(document_)))
        if (call(visit, member.key, ref_of(member.value))) return true;
    return false;
}

std::optional<JsonRef> JsonRef::find(std::string_view key) const {
    if (kind() != JsonKind::Object) return std::nullopt;
    if (tree_) {
        auto it = tree_->find(key);
        if (it == tree_->end()) return std::nullopt;
        return JsonRef(*it);
    }
    // The loop runs to the end because the last of several equal keys wins, as it does in a tree:
    // {"a":1,"a":2} gives 2 for "a".
    std::optional<JsonRef> found;
    for (const simdjson::dom::key_value_pair member : as<simdjson::dom::object>(element_of(document_)))
        if (member.key == key) found = ref_of(member.value);
    return found;
}

// Makes a copy that no longer depends on the document. It recurses once per nesting level, which
// the depth limit given to the parser in CallArgs::read bounds.
nlohmann::json JsonRef::tree() const {
    if (tree_) return *tree_;
    switch (kind()) {
        case JsonKind::Boolean:
            return boolean();
        case JsonKind::Unsigned:
            return unsigned_value();
        case JsonKind::Signed:
            return signed_value();
        case JsonKind::Float:
            return float_value();
        case JsonKind::String:
            return std::string(text());
        case JsonKind::Array: {
            nlohmann::json out = nlohmann::json::array();
            for_each_element([&](JsonRef element) {
                out.push_back(element.tree());
                return false;
            });
            return out;
        }
        case JsonKind::Object: {
            // A repeated key's last value stays, as nlohmann's reader keeps it.
            nlohmann::json out = nlohmann::json::object();
            for_each_member([&](std::string_view key, JsonRef value) {
                out[std::string(key)] = value.tree();
                return false;
            });
            return out;
        }
        default:
            return nullptr;
    }
}

// The root element points into the parser's own document, so the two must stay together at one
// address. Holding them through a unique_ptr keeps that address when the CallArgs is moved.
struct CallArgs::Document {
    simdjson::dom::parser parser;
    Element root;
};

// These are defaulted here, where Document is complete, because destroying the unique_ptr needs
// the full type.
CallArgs::CallArgs() = default;
CallArgs::CallArgs(CallArgs&&) noexcept = default;
CallArgs& CallArgs::operator=(CallArgs&&) noexcept = default;
CallArgs::~CallArgs() = default;

CallArgs::CallArgs(nlohmann::json tree) : tree_(std::move(tree)) {
    // The count stops at one past the limit, which is enough to refuse. The value is then replaced
    // by null, so root() stays usable after a refusal.
    if (nesting_depth(tree_, kMaxArgumentDepth) > kMaxArgumentDepth) {
        tree_ = nullptr;
        reading_ = Reading::TooDeep;
    }
}

CallArgs CallArgs::read(std::string_view text) {
    CallArgs out;
    auto document = std::make_unique<Document>();
    // The depth the dispatcher allows: a deeper text is refused here and only checked below.
    const bool sized = document->parser.allocate(std::max<std::size_t>(text.size(), 64), kMaxArgumentDepth) ==
                       simdjson::SUCCESS;
    // The last argument makes simdjson copy the text into a padded buffer, since it reads past the
    // end of its input and a string_view promises no spare bytes there.
    if (sized &&
        document->parser.parse(text.data(), text.size(), true).get(document->root) == simdjson::SUCCESS) {
        out.document_ = std::move(document);
        return out;
    }
    // Frees the parser's buffers before the tree is built, so the two are not held in memory
    // together.
    document.reset();
    // No callback and no exceptions: malformed text comes back as a discarded value.
    nlohmann::json tree = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (tree.is_discarded()) {
        out.reading_ = Reading::NotJson;
        return out;
    }
    // The constructor applies the depth check, so this path can still end as TooDeep.
    return CallArgs(std::move(tree));
}

JsonRef CallArgs::root() const {
    if (document_) return ref_of(document_->root);
    return JsonRef(tree_);
}

// Walks with an explicit stack, each entry holding a node and the number of containers around it.
// For [[1],2] the outer array at depth 0 gives 1, the inner one at depth 1 gives 2, and the
// scalars add nothing, so the answer is 2.
std::size_t nesting_depth(const nlohmann::json& value, std::size_t limit) {
    std::size_t deepest = 0;
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 0}};
    while (!pending.empty()) {
        // The pair is copied, not referenced, because pop_back destroys the entry.
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        if (deepest > limit) return deepest;
        for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

}  // namespace tovik
