#pragma once

#include "bridge/request.h"
#include "common/records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wisp::bridge {

// Typed reading of a request's arguments, in the order a command lists them. The first missing
// or mistyped key is remembered; later reads return empty values and the command answers
// rejection() instead of running. A command registered by its descriptor (common/commands.h) has
// its argument record read whole this way by the dispatcher; by hand it reads:
//
//     Args a(request);
//     auto id = a.string("clientLogId");
//     auto link = a.string_or_null("githubPrUrl");
//     auto commit = a.record<NewCommit>("commit");
//     if (!a.ok()) return a.rejection();
class Args {
public:
    explicit Args(const Request& request);

    std::string string(const char* key) { return string_in(m_request.args, {}, key); }
    // Absent counts as null.
    std::optional<std::string> string_or_null(const char* key) {
        return string_or_null_in(m_request.args, {}, key);
    }
    // A JSON integer that is zero or more.
    std::int64_t count(const char* key) { return count_in(m_request.args, {}, key); }
    // Any JSON integer.
    std::int64_t integer(const char* key) { return integer_in(m_request.args, {}, key); }
    bool boolean(const char* key) { return boolean_in(m_request.args, {}, key); }
    std::vector<std::string> strings(const char* key) { return strings_in(m_request.args, {}, key); }
    // A JSON object, to be read further with record().
    Json object(const char* key) { return object_in(m_request.args, {}, key); }

    // A record nested in the arguments, read by its own key table (common/records.h). `what` names
    // it in the rejection, e.g. "commit" gives "commit.summary". Same first-failure rule as the
    // top-level readers.
    template <Record T> T record(const Json& object, const std::string& what) {
        Nested in{*this, object, what};
        return wisp::records::read_fields<T>(in);
    }
    template <Record T> T record(const char* key) { return record<T>(object(key), key); }
    // The whole of the arguments as a command's argument record (common/commands.h), key by key
    // in its table's order.
    template <Record T> T arguments() {
        const std::string top;
        Nested in{*this, m_request.args, top};
        return wisp::records::read_fields<T>(in);
    }
    // An array of records, each named by its place, e.g. "remote[2].serverId".
    template <Record T> std::vector<T> records(const char* key) {
        return records_in<T>(m_request.args, {}, key);
    }

    bool ok() const { return !m_failed; }
    Response rejection() const { return Response::rejected(m_message); }

    // The bridge's rejection texts, also used by the dispatcher.
    static std::string missing_message(const std::string& command, const std::string& key);
    static std::string invalid_message(const std::string& command, const std::string& key,
                                       const std::string& expected);
    static std::string not_found_message(const std::string& command);

private:
    // The readers of one object's keys; `what` (empty at the top level) prefixes the key's name.
    struct Nested {
        Args& args;
        const Json& object;
        const std::string& what;
        std::string string(const char* key) { return args.string_in(object, what, key); }
        std::optional<std::string> string_or_null(const char* key) {
            return args.string_or_null_in(object, what, key);
        }
        std::int64_t integer(const char* key) { return args.integer_in(object, what, key); }
        std::int64_t count(const char* key) { return args.count_in(object, what, key); }
        bool boolean(const char* key) { return args.boolean_in(object, what, key); }
        std::vector<std::string> strings(const char* key) { return args.strings_in(object, what, key); }
        // Absent counts as null.
        std::optional<std::vector<std::string>> strings_or_null(const char* key) {
            return args.strings_or_null_in(object, what, key);
        }
        double number(const char* key) { return args.number_in(object, what, key); }
        template <Record T> T record(const char* key) {
            const Json nested = args.object_in(object, what, key);
            return args.record<T>(nested, name_in(what, key));
        }
        // A list of records inside a record, each named by its place, e.g. "commit.proofs[1].url".
        template <Record T> std::vector<T> list(const char* key) {
            return args.records_in<T>(object, what, key);
        }
    };

    std::string string_in(const Json& object, const std::string& what, const char* key);
    std::optional<std::string> string_or_null_in(const Json& object, const std::string& what,
                                                 const char* key);
    std::int64_t integer_in(const Json& object, const std::string& what, const char* key);
    std::int64_t count_in(const Json& object, const std::string& what, const char* key);
    std::optional<std::vector<std::string>> strings_or_null_in(const Json& object, const std::string& what,
                                                               const char* key);
    Json object_in(const Json& object, const std::string& what, const char* key);
    bool boolean_in(const Json& object, const std::string& what, const char* key);
    std::vector<std::string> strings_in(const Json& object, const std::string& what, const char* key);
    double number_in(const Json& object, const std::string& what, const char* key);
    // The array under `key` when every item is an object; null (and the call rejected) otherwise.
    const Json* objects_in(const Json& object, const std::string& what, const char* key);
    // The records of that array, read in place (a reconciliation's list holds thousands), each
    // named by its place.
    template <Record T>
    std::vector<T> records_in(const Json& object, const std::string& what, const char* key) {
        std::vector<T> out;
        const Json* items = objects_in(object, what, key);
        if (!items)
            return out;
        out.reserve(items->size());
        const std::string name = name_in(what, key);
        for (std::size_t i = 0; i < items->size(); ++i)
            out.push_back(record<T>((*items)[i], name + "[" + std::to_string(i) + "]"));
        return out;
    }
    static std::string name_in(const std::string& what, const char* key);

    const Json* find(const Json& object, const char* key) const;
    // The value under `key` unless the call has failed already or the key is absent or null.
    const Json* given(const Json& object, const char* key) const;
    void reject_missing(const std::string& key);
    void reject_invalid(const std::string& key, const char* expected);

    const Request& m_request;
    bool m_failed = false;
    std::string m_message;
};

} // namespace wisp::bridge
