#pragma once

#include "common/json.h"
#include "common/result.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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
    std::string body; // text bodies only, cut at a limit; see bodySize
    std::size_t bodySize = 0;
    std::string contentType;
    bool authorization = false;
    int status = 0;
    bool dropped = false;
    bool delayed = false; // held back by a rule's delayMs before it was handled
};

// The newest requests, oldest first; the oldest entries go once the log is full.
class RequestLog {
public:
    // Keeps a short copy of the body: no binary bodies, texts cut at 64 KiB.
    void add(LoggedRequest entry, std::string_view body);
    void clear();
    wisp::Json to_json() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::pair<std::int64_t, LoggedRequest>> m_entries;
    std::int64_t m_nextSeq = 1;
};

} // namespace standin
