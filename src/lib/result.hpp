// A small value-or-error type: command bodies and helpers return errors as text values (with a
// code where the page must tell the refusal apart); the platform's file access returns OS error
// numbers the same way.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tovik {

// A system call on a file that failed: its error number and the file (the path's own bytes),
// so that a boundary that knows how the user names the file can say what happened in words.
struct FileFailure {
    int os_code = 0;
    std::string file;
    bool writing = false;
};

struct Error {
    std::string text;
    // Set where a refusal the page must tell apart is raised (refusal_codes.hpp); the
    // bridge's reply then carries it beside the text. Empty for every other error.
    std::string code;
    std::optional<FileFailure> failure = {};
};

inline Error make_error(std::string text, std::string code = {}) {
    return Error{std::move(text), std::move(code)};
}

namespace result_detail {
inline const std::string& shown(const Error& error) {
    return error.text;
}
template <class E>
const E& shown(const E& error) {
    return error;
}
}  // namespace result_detail

template <class T, class E = Error>
class [[nodiscard]] Result {
   public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // The error's text (or the error itself when it is not an Error).
    const auto& error() const { return result_detail::shown(std::get<1>(v_)); }
    E take_error() { return std::get<1>(std::move(v_)); }

   private:
    std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
   public:
    Result() = default;
    Result(E error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const auto& error() const { return result_detail::shown(*error_); }
    E take_error() { return std::move(*error_); }

   private:
    std::optional<E> error_;
};

}  // namespace tovik
