#pragma once

#include "common/result.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace wisp::client {

// Why an operation of the UI layer failed. Three kinds, because callers treat them differently:
//  - an API error: the server answered a non-success status; it carries the status and the
//    message "Wisp API answered <status> on <path>";
//  - a message: a failure meant to be shown (a parse error, "Sign-in was denied in the browser.");
//  - a bare text: a transport failure or a core command's error text; views fall back to a fixed
//    text of their own ("Sign-in failed. Try again.", "Sync failed") instead of showing it.
class Failure {
public:
    enum class Kind { Api, Message, Bare };

    static Failure api(int status, const std::string& path) {
        return Failure(Kind::Api, status, "Wisp API answered " + std::to_string(status) + " on " + path);
    }
    static Failure message(std::string text) { return Failure(Kind::Message, 0, std::move(text)); }
    static Failure bare(std::string text) { return Failure(Kind::Bare, 0, std::move(text)); }
    static Failure bare(const Error& error) { return bare(error.message); }

    Kind kind() const { return m_kind; }
    bool is_api() const { return m_kind == Kind::Api; }
    bool is_api_status(int status) const { return m_kind == Kind::Api && m_status == status; }
    int status() const { return m_status; } // 0 unless an API error

    // The text in every case (a bare text included), e.g. for a record of the last error.
    const std::string& text() const { return m_text; }
    // The message to show, or none for a bare text.
    std::optional<std::string> message() const {
        if (m_kind == Kind::Bare)
            return std::nullopt;
        return m_text;
    }
    std::string message_or(const std::string& fallback) const {
        return m_kind == Kind::Bare ? fallback : m_text;
    }

private:
    Failure(Kind kind, int status, std::string text)
        : m_kind(kind), m_status(status), m_text(std::move(text)) {}

    Kind m_kind;
    int m_status;
    std::string m_text;
};

// A value or a Failure.
template <typename T> class [[nodiscard]] Outcome {
public:
    Outcome(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Outcome(Failure failure) : m_data(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_data); }
    const T& value() const& { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Failure& failure() const { return std::get<1>(m_data); }

private:
    std::variant<T, Failure> m_data;
};

template <> class [[nodiscard]] Outcome<void> {
public:
    Outcome() = default;
    Outcome(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    const Failure& failure() const { return *m_failure; }

private:
    std::optional<Failure> m_failure;
};

// For places that keep only a text (the data cache): the value, or the failure's text.
template <typename T> Result<T> to_result(Outcome<T> outcome) {
    if (!outcome)
        return fail(outcome.failure().text());
    return std::move(outcome).value();
}

} // namespace wisp::client
