#pragma once

#include "common/json.h"
#include "common/result.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// A test control: what to do to the requests that match a method and a path pattern.
struct FaultRule {
    std::int64_t id = 0;
    std::string method;  // upper case, or "*"
    std::string pattern; // "*" matches any run of characters
    std::optional<int> status;
    std::optional<std::string> body; // answered as is with `status`, instead of an error document
    std::int64_t delayMs = 0;
    std::optional<int> partial;
    bool drop = false;
    std::optional<std::int64_t> remaining; // nullopt: fires for every match
};

// Whole-text glob match where "*" stands for any run of characters, "/" included.
bool glob_match(const std::string& pattern, const std::string& text);

// Reads a rule from its JSON form, checking every field.
wisp::Result<FaultRule> fault_rule_from_json(const wisp::Json& json);
wisp::Json to_json(const FaultRule& rule);

class FaultTable {
public:
    std::int64_t add(FaultRule rule);
    bool remove(std::int64_t id);
    void clear();
    std::vector<FaultRule> list() const;
    // The first matching rule with firings left, counting this firing.
    std::optional<FaultRule> take(const std::string& method, const std::string& path);

private:
    mutable std::mutex m_mutex;
    std::vector<FaultRule> m_rules;
    std::int64_t m_nextId = 1;
};

// What the admin request log keeps of one request. Never the Authorization value.
struct LoggedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::string body;
    std::string contentType;
    bool authorization = false;
    int status = 0;
    bool dropped = false;
};

class RequestLog {
public:
    void add(LoggedRequest entry);
    void clear();
    wisp::Json to_json() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::int64_t, LoggedRequest>> m_entries;
    std::int64_t m_nextSeq = 1;
};

} // namespace standin
