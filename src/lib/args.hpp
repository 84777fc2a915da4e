// Takes the named arguments of one command call out of its JSON object, with the
// "invalid args" texts the pages see when a key is absent or does not decode.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/json_ref.hpp"
#include "lib/result.hpp"

namespace tovik {

// Thrown by Args when an argument fails; the dispatcher answers the call with text().
class ArgError : public std::runtime_error {
   public:
    explicit ArgError(const std::string& text) : std::runtime_error(text) {}
};

// How a record type is read from JSON: `static std::optional<std::string> read(JsonRef, R&)`
// gives the fault's text. The record codec provides it for every
// declared record, so a caller names only the type.
template <class R>
struct RecordReader;

class Args {
   public:
    // `declared`, when given, is every key the command may read: reading another is a fault of the
    // program (std::logic_error), which the command table's declaration must be fixed for.
    Args(std::string command, JsonRef args, bool bytes_payload = false,
         const std::vector<std::string>* declared = nullptr)
        : command_(std::move(command)), args_(args), bytes_payload_(bytes_payload), declared_(declared) {}

    std::string text(const std::string& key) const;
    std::uint32_t u32(const std::string& key) const;
    std::vector<std::string> texts(const std::string& key) const;
    std::optional<std::vector<std::uint32_t>> optional_u32s(const std::string& key) const;
    std::map<std::string, std::string> text_map(const std::string& key) const;
    std::optional<std::map<std::string, std::string>> optional_text_map(const std::string& key) const;
    std::optional<std::uint64_t> optional_u64(const std::string& key) const;
    std::optional<bool> optional_flag(const std::string& key) const;
    std::optional<double> optional_number(const std::string& key) const;

    // A params record of any type with a RecordReader (a null value is its reader's to answer).
    template <class R>
    R record(const std::string& key) const {
        R out{};
        if (std::optional<std::string> fault = RecordReader<R>::read(required(key), out)) fail(key, *fault);
        return out;
    }

    // Whether the key is given (null counts as not given).
    bool has(const std::string& key) const { return optional(key).has_value(); }

    const std::string& command() const { return command_; }

   private:
    JsonRef required(const std::string& key) const;
    std::optional<JsonRef> optional(const std::string& key) const;
    [[noreturn]] void fail(const std::string& key, const std::string& reason) const;
    void check_declared(const std::string& key) const;

    std::string command_;
    JsonRef args_;
    bool bytes_payload_;
    const std::vector<std::string>* declared_;
};

}  // namespace tovik
