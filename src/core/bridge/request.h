#pragma once

#include "common/json.h"
#include "common/result.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace wisp::bridge {

// The next piece of a body read as the command goes; an empty piece ends it. A piece stays valid
// until the next call.
using BodySource = std::function<Result<std::string_view>()>;

// One call from a window (or wispctl) to the core.
struct Request {
    std::string command;
    Json args = Json::object();                 // camelCase arguments
    std::optional<std::string> body;            // raw bytes, for proof_file_store only
    std::map<std::string, std::string> headers; // lower-case names, for raw-body calls
    std::string window;                         // label of the calling window ("main", "quick", "" for none)
    BodySource body_source = {};                // or the same read piece by piece (wispctl, in-process)
};

// The answer: a JSON value, raw bytes, a command's own error text, or the bridge's rejection
// (unknown command, missing or mistyped argument) made before any command ran.
class Response {
public:
    enum class Kind { Value, Bytes, Error, Rejected };

    static Response value(Json v) { return Response(Kind::Value, std::move(v), {}); }
    static Response null() { return value(nullptr); }
    static Response bytes(std::string b) { return Response(Kind::Bytes, nullptr, std::move(b)); }
    static Response error(std::string message) { return Response(Kind::Error, nullptr, std::move(message)); }
    static Response rejected(std::string message) {
        return Response(Kind::Rejected, nullptr, std::move(message));
    }

    Kind kind() const { return m_kind; }
    bool ok() const { return m_kind == Kind::Value || m_kind == Kind::Bytes; }
    const Json& json() const { return m_json; }
    // The value itself, for a caller done with the response: a list may hold thousands of records.
    Json take_json() && { return std::move(m_json); }
    // Raw bytes for Kind::Bytes, the message for Kind::Error and Kind::Rejected.
    const std::string& text() const { return m_text; }

private:
    Response(Kind kind, Json json, std::string text)
        : m_kind(kind), m_json(std::move(json)), m_text(std::move(text)) {}

    Kind m_kind;
    Json m_json;
    std::string m_text;
};

} // namespace wisp::bridge
