#pragma once

#include "bridge/request.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wisp::bridge {

// Typed reading of a request's arguments, in the order a command lists them. The first missing
// or mistyped key is remembered; later reads return empty values and the command answers
// rejection() instead of running:
//
//     Args a(request);
//     auto id = a.string("clientLogId");
//     auto link = a.string_or_null("githubPrUrl");
//     if (!a.ok()) return a.rejection();
class Args {
public:
    explicit Args(const Request& request);

    std::string string(const char* key);
    // Absent counts as null.
    std::optional<std::string> string_or_null(const char* key);
    // A JSON integer that is zero or more.
    std::int64_t count(const char* key);
    // Any JSON integer.
    std::int64_t integer(const char* key);
    bool boolean(const char* key);
    std::vector<std::string> strings(const char* key);
    // A JSON object, to be read further with record().
    Json object(const char* key);
    // A JSON array of objects.
    std::vector<Json> objects(const char* key);

    // Reads the fields of a nested record (an element of objects(), or object()). `what` names the
    // record in the rejection, e.g. "remote[2]". Same first-failure rule as the top-level readers.
    std::string field_string(const Json& record, const std::string& what, const char* key);
    std::optional<std::string> field_string_or_null(const Json& record, const std::string& what,
                                                    const char* key);
    std::vector<std::string> field_strings(const Json& record, const std::string& what, const char* key);

    bool ok() const { return !m_failed; }
    Response rejection() const { return Response::rejected(m_message); }

    // The bridge's rejection texts, also used by the dispatcher.
    static std::string missing_message(const std::string& command, const std::string& key);
    static std::string invalid_message(const std::string& command, const std::string& key,
                                       const std::string& expected);
    static std::string not_found_message(const std::string& command);

private:
    const Json* find(const Json& object, const char* key) const;
    void reject_missing(const std::string& key);
    void reject_invalid(const std::string& key, const char* expected);

    const Request& m_request;
    bool m_failed = false;
    std::string m_message;
};

} // namespace wisp::bridge
