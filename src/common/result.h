#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace wisp {

// The error side of a Result. Its message is the text in every case; its kind says what a caller
// may do with it, because callers treat them differently:
//  - Bare: a text for logs and records (a transport failure, a command's error text, a store
//    error). Screens fall back to a fixed text of their own ("Sync failed") instead of showing it.
//  - Shown: a text meant for the user ("Sign-in was denied in the browser.").
//  - Api: the server answered a non-success status; `status` holds it and the message reads
//    "Wisp API answered <status> on <path>".
//  - Transport: the server was not reached or its answer did not arrive whole, in words for the
//    user ("The server did not answer within 30 s."): shown, because "Sync failed" alone leaves a
//    certificate or proxy fault a mystery.
struct Error {
    enum class Kind { Bare, Shown, Api, Transport };

    std::string message;
    Kind kind = Kind::Bare;
    int status = 0; // the server's status for Api, else 0

    static Error bare(std::string text) { return Error{std::move(text), Kind::Bare, 0}; }
    // Keeps the text of an error passed on, whatever it was, as a bare text.
    static Error bare(const Error& error) { return bare(error.message); }
    static Error shown(std::string text) { return Error{std::move(text), Kind::Shown, 0}; }
    static Error transport(std::string text) { return Error{std::move(text), Kind::Transport, 0}; }
    static Error api(int status, const std::string& path) {
        return Error{"Wisp API answered " + std::to_string(status) + " on " + path, Kind::Api, status};
    }

    bool is_api() const { return kind == Kind::Api; }
    bool is_api_status(int code) const { return kind == Kind::Api && status == code; }
    bool is_transport() const { return kind == Kind::Transport; }
    // The message a screen may show, or none for a bare text.
    std::optional<std::string> shown_message() const {
        if (kind == Kind::Bare)
            return std::nullopt;
        return message;
    }
    std::string message_or(const std::string& fallback) const {
        return kind == Kind::Bare ? fallback : message;
    }
};

inline Error fail(std::string message) {
    return Error::bare(std::move(message));
}

// A value or an Error. Failures are values: nothing throws across a module boundary.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_data); }
    const T& value() const& { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // The error's text.
    const std::string& error() const { return failure().message; }
    // The whole error: its text, kind and status.
    const Error& failure() const { return std::get<1>(m_data); }
    // Passes the error on to a Result of another type.
    Error take_error() const { return failure(); }

private:
    std::variant<T, Error> m_data;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return m_error->message; }
    const Error& failure() const { return *m_error; }
    Error take_error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

} // namespace wisp
