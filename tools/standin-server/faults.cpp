/*
 * Holds the rules that change how matching requests are answered, and a bounded log of requests. A
 * rule is checked as it is read from JSON, gets its id when added to the table, and is then looked
 * up by method and path, which uses up one of its firings. Table and log each guard their state
 * with their own mutex and hand out copies, so a caller holds no reference into them after the
 * lock is released.
 */
#include "faults.h"

#include <algorithm>

namespace standin {
namespace {

constexpr std::size_t kLoggedBodyLimit = 64 * 1024;
constexpr std::size_t kLogLimit = 10000;

bool is_text_body(const std::string& contentType) {
    // A missing content type counts as text.
    return contentType.find("octet-stream") == std::string::npos;
}

} // namespace

// A star first matches nothing; on a later mismatch it takes one more character and matching
// resumes after it. For "*b" on "abb", the star takes "a", the first "b" matches, text is left
// over, so the star takes "ab" and the last "b" matches.
bool glob_match(const std::string& pattern, const std::string& text) {
    // Iterative match with one backtrack point per star; linear enough for short paths.
    std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            // Only the latest star is retried: giving an earlier one more characters can't help
            // once the part between them has matched.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // The text is used up, so what remains of the pattern must be stars, which can match nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// The first bad field ends the reading with its message. An id in the input is ignored, since the
// table assigns it.
wisp::Result<FaultRule> fault_rule_from_json(const wisp::Json& json) {
    if (!json.is_object())
        return wisp::fail("A fault rule is a JSON object.");
    FaultRule rule;
    auto method = json.find("method");
    if (method == json.end() || !method->is_string() || method->get<std::string>().empty())
        return wisp::fail("method must be a method name or \"*\".");
    rule.method = method->get<std::string>();
    // The table compares methods exactly, so "get" has to become "GET" here. The unsigned char
    // parameter keeps toupper defined for bytes above 127.
    std::transform(rule.method.begin(), rule.method.end(), rule.method.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto path = json.find("path");
    if (path == json.end() || !path->is_string() || path->get<std::string>().empty())
        return wisp::fail("path must be a path pattern.");
    rule.pattern = path->get<std::string>();

    // Reads an optional whole number. The result has two layers: the outer one fails on a wrong
    // type or range, the inner one is empty when the key is absent or null.
    auto integer = [&](const char* key, std::int64_t min,
                       std::int64_t max) -> wisp::Result<std::optional<std::int64_t>> {
        auto it = json.find(key);
        if (it == json.end() || it->is_null())
            return std::optional<std::int64_t>();
        if (!it->is_number_integer() || it->get<std::int64_t>() < min || it->get<std::int64_t>() > max)
            return wisp::fail(std::string(key) + " must be a whole number from " + std::to_string(min) +
                              " to " + std::to_string(max) + ".");
        return std::optional<std::int64_t>(it->get<std::int64_t>());
    };
    auto status = integer("status", 100, 599);
    if (!status)
        return status.take_error();
    if (*status)
        rule.status = static_cast<int>(**status);
    auto delay = integer("delayMs", 0, 600000);
    if (!delay)
        return delay.take_error();
    rule.delayMs = delay->value_or(0);
    auto partial = integer("partial", 0, 100000);
    if (!partial)
        return partial.take_error();
    if (*partial)
        rule.partial = static_cast<int>(**partial);
    auto times = integer("times", 1, 1000000);
    if (!times)
        return times.take_error();
    // An absent "times" leaves this empty, which means no limit. The minimum of 1 matters because
    // the count is lowered before it is compared with 0.
    rule.remaining = *times;
    auto drop = json.find("drop");
    if (drop != json.end() && !drop->is_null()) {
        if (!drop->is_boolean())
            return wisp::fail("drop must be true or false.");
        rule.drop = drop->get<bool>();
    }
    auto body = json.find("body");
    if (body != json.end() && !body->is_null()) {
        if (!body->is_string())
            return wisp::fail("body must be a text.");
        // Depends on the status having been read above.
        if (!rule.status)
            return wisp::fail("body needs a status to answer with.");
        rule.body = body->get<std::string>();
    }
    if (rule.status && rule.drop)
        return wisp::fail("A rule answers a status or drops the connection, not both.");
    return rule;
}

// Unset options are written as null rather than left out. The count goes out as "remaining", the
// firings left, while the reader takes it as "times".
wisp::Json to_json(const FaultRule& rule) {
    wisp::Json out{{"id", rule.id}, {"method", rule.method}, {"path", rule.pattern}};
    out["status"] = rule.status ? wisp::Json(*rule.status) : wisp::Json(nullptr);
    out["body"] = rule.body ? wisp::Json(*rule.body) : wisp::Json(nullptr);
    out["delayMs"] = rule.delayMs;
    out["partial"] = rule.partial ? wisp::Json(*rule.partial) : wisp::Json(nullptr);
    out["drop"] = rule.drop;
    out["remaining"] = rule.remaining ? wisp::Json(*rule.remaining) : wisp::Json(nullptr);
    return out;
}

std::int64_t FaultTable::add(FaultRule rule) {
    std::lock_guard lock(m_mutex);
    // Ids keep counting up after removals and clears, so an old id can't come to mean a newer
    // rule.
    rule.id = m_nextId++;
    m_rules.push_back(rule);
    return rule.id;
}

bool FaultTable::remove(std::int64_t id) {
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_rules.begin(), m_rules.end(), [&](const FaultRule& r) { return r.id == id; });
    if (it == m_rules.end())
        return false;
    m_rules.erase(it);
    return true;
}

void FaultTable::clear() {
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

std::vector<FaultRule> FaultTable::list() const {
    std::lock_guard lock(m_mutex);
    return m_rules;
}

// Rules are tried in the order they were added and only the first match fires, so an earlier broad
// rule hides later ones until it runs out.
std::optional<FaultRule> FaultTable::take(const std::string& method, const std::string& path) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        if ((it->method != "*" && it->method != method) || !glob_match(it->pattern, path))
            continue;
        // Copied before the count drops and before the erase that would invalidate the iterator.
        // With "times" 2, the first call returns a rule showing 2 remaining; the second returns
        // one showing 1, and the rule is gone.
        FaultRule fired = *it;
        if (it->remaining && --*it->remaining == 0)
            m_rules.erase(it);
        return fired;
    }
    return std::nullopt;
}

void RequestLog::add(LoggedRequest entry, std::string_view body) {
    // Records the full size, so a reader can tell when the kept text was cut or left out.
    entry.bodySize = body.size();
    if (is_text_body(entry.contentType))
        entry.body = std::string(body.substr(0, kLoggedBodyLimit));
    std::lock_guard lock(m_mutex);
    // Making room before adding keeps the log at 10000 entries or fewer.
    if (m_entries.size() >= kLogLimit)
        m_entries.pop_front();
    // Numbers are given under the lock, so they follow log order. They keep rising after a clear,
    // and a first number above 1 shows that older entries are gone.
    m_entries.emplace_back(m_nextSeq++, std::move(entry));
}

void RequestLog::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

wisp::Json RequestLog::to_json() const {
    std::lock_guard lock(m_mutex);
    wisp::Json list = wisp::Json::array();
    for (const auto& [seq, e] : m_entries) {
        list.push_back({{"seq", seq},
                        {"method", e.method},
                        {"path", e.path},
                        {"query", e.query},
                        {"body", e.body},
                        {"bodySize", e.bodySize},
                        {"contentType", e.contentType},
                        {"authorization", e.authorization},
                        {"status", e.status},
                        {"dropped", e.dropped},
                        {"delayed", e.delayed}});
    }
    return list;
}

} // namespace standin
