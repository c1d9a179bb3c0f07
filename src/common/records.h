#pragma once

#include "common/json.h"
#include "common/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The records that cross the command bridge, each with its JSON keys listed once. The store answers
// them, the bridge reads them out of requests, the client reads the answers and wispctl prints
// them; all go through the one table below, so the key names and their order (which the server
// also sees, for PendingLog) cannot drift apart.
namespace wisp {

using OptionalText = std::optional<std::string>;

// The keys an entry's JSON form is read by in place, where no record is made of it (the server's
// stage list, the cached staged list); the tables below name them too.
namespace keys {
inline constexpr char kClientLogId[] = "clientLogId";
inline constexpr char kRawText[] = "rawText";
} // namespace keys

// A staged entry, as queue_list_staged lists it.
struct LocalEntry {
    static constexpr char kRecord[] = "LocalEntry";
    std::string client_log_id;
    std::string raw_text;
    std::string source;
    OptionalText github_pr_url;
    std::string created_at;
    bool synced = false;
    bool operator==(const LocalEntry&) const = default;
};

// An entry as the export writes it: with where it stands (staged, synced or committed) and what
// it belongs to.
struct ExportedEntry {
    static constexpr char kRecord[] = "ExportedEntry";
    std::string client_log_id;
    std::string raw_text;
    std::string source;
    OptionalText github_pr_url;
    std::string created_at;
    std::string state;
    OptionalText commit_id;
    OptionalText server_id;
    OptionalText synced_at;
    OptionalText updated_at;
    bool operator==(const ExportedEntry&) const = default;
};

// A staged entry's new text and link, as the outbox keeps it for the server.
struct EntryEdit {
    static constexpr char kRecord[] = "EntryEdit";
    OptionalText github_pr_url;
    std::string raw_text;
    bool operator==(const EntryEdit&) const = default;
};

// An entry still to be sent; the server takes it unchanged as one of a batch's logs.
struct PendingLog {
    static constexpr char kRecord[] = "PendingLog";
    std::string client_log_id;
    std::string raw_text;
    std::string source;
    OptionalText github_pr_url;
    std::string created_at;
    bool operator==(const PendingLog&) const = default;
};

// A staged entry as the server lists it, for reconciliation.
struct RemoteEntry {
    static constexpr char kRecord[] = "RemoteEntry";
    std::string server_id;
    std::string client_log_id;
    std::string raw_text;
    std::string source;
    OptionalText github_pr_url;
    std::string created_at;
    bool operator==(const RemoteEntry&) const = default;
};

// The answer to staging a micro log.
struct OverlayCaptureResult {
    static constexpr char kRecord[] = "OverlayCaptureResult";
    std::string client_log_id;
    std::string raw_text;
    double latency_ms = 0;
    std::int64_t total_pending_count = 0;
    bool flushed_to_cloud = false;
    bool operator==(const OverlayCaptureResult&) const = default;
};

// A pending change of an entry the server already holds.
struct OutboxItem {
    static constexpr char kRecord[] = "OutboxItem";
    std::int64_t id = 0;
    std::string op; // "update" or "delete"
    std::string client_log_id;
    std::string payload; // JSON text, as the store wrote it
    std::int64_t attempts = 0;
    bool operator==(const OutboxItem&) const = default;
};

struct NewCommit {
    static constexpr char kRecord[] = "NewCommit";
    std::string id;
    std::string summary;
    std::string commit_type;
    OptionalText domain;
    std::vector<std::string> client_log_ids;
    bool operator==(const NewCommit&) const = default;
};

struct NewProof {
    static constexpr char kRecord[] = "NewProof";
    std::string id;
    std::string kind; // "link", "github_pr" or "file"
    OptionalText url;
    OptionalText file_path;
    OptionalText file_name;
    bool operator==(const NewProof&) const = default;
};

struct LocalProof {
    static constexpr char kRecord[] = "LocalProof";
    std::string id;
    std::string kind;
    OptionalText url;
    OptionalText file_path;
    OptionalText file_name;
    OptionalText artifact_id;
    bool operator==(const LocalProof&) const = default;
};

struct LocalCommit {
    static constexpr char kRecord[] = "LocalCommit";
    std::string id;
    std::string summary;
    std::string commit_type;
    OptionalText domain;
    std::string created_at;
    std::string status; // "pending" or "synced"
    OptionalText short_hash;
    OptionalText last_error;
    std::vector<std::string> client_log_ids;
    std::vector<LocalProof> proofs;
    bool operator==(const LocalCommit&) const = default;
};

// An entry of a commit, as the History page shows it.
struct HistoryEntry {
    static constexpr char kRecord[] = "HistoryEntry";
    std::string client_log_id;
    std::string raw_text;
    OptionalText github_pr_url;
    std::string created_at;
    bool operator==(const HistoryEntry&) const = default;
};

// A commit on the History page: the stored commit with the texts of its entries (those still in
// the queue: a published commit's entries have left it).
struct HistoryCommit {
    static constexpr char kRecord[] = "HistoryCommit";
    std::string id;
    std::string summary;
    std::string commit_type;
    OptionalText domain;
    std::string created_at;
    std::string status; // "pending" or "synced"
    OptionalText short_hash;
    OptionalText last_error;
    std::vector<HistoryEntry> entries;
    std::vector<LocalProof> proofs;
    bool operator==(const HistoryCommit&) const = default;
};

// One page of the History, newest first; `more` when older commits match too.
struct HistoryPage {
    static constexpr char kRecord[] = "HistoryPage";
    std::vector<HistoryCommit> commits;
    bool more = false;
    bool operator==(const HistoryPage&) const = default;
};

// The signed-in device's credentials, as the keychain item holds them.
struct StoredCredentials {
    static constexpr char kRecord[] = "StoredCredentials";
    std::string api_url; // base address of the API server that issued the key
    std::string api_key;
    std::string handle;
    bool operator==(const StoredCredentials&) const = default;
};

namespace records {

template <typename R, typename M> struct Field {
    const char* key;
    M R::*member;
};

template <typename R, typename M> constexpr Field<R, M> field(const char* key, M R::*member) {
    return {key, member};
}

template <typename T> using Tag = std::type_identity<T>;

// A JSON integer that is zero or more, as a command's limit is: the bridge rejects a negative one.
struct Count {
    std::int64_t value = 0;
    operator std::int64_t() const { return value; }
    bool operator==(const Count&) const = default;
};

} // namespace records

// ---- the JSON keys, in the order every record is written ----

constexpr auto record_fields(records::Tag<ExportedEntry>) {
    using records::field;
    using R = ExportedEntry;
    return std::tuple{field(keys::kClientLogId, &R::client_log_id),
                      field(keys::kRawText, &R::raw_text),
                      field("source", &R::source),
                      field("githubPrUrl", &R::github_pr_url),
                      field("createdAt", &R::created_at),
                      field("state", &R::state),
                      field("commitId", &R::commit_id),
                      field("serverId", &R::server_id),
                      field("syncedAt", &R::synced_at),
                      field("updatedAt", &R::updated_at)};
}

constexpr auto record_fields(records::Tag<EntryEdit>) {
    using records::field;
    using R = EntryEdit;
    return std::tuple{field("githubPrUrl", &R::github_pr_url), field(keys::kRawText, &R::raw_text)};
}

constexpr auto record_fields(records::Tag<LocalEntry>) {
    using records::field;
    using R = LocalEntry;
    return std::tuple{field(keys::kClientLogId, &R::client_log_id),
                      field(keys::kRawText, &R::raw_text),
                      field("source", &R::source),
                      field("githubPrUrl", &R::github_pr_url),
                      field("createdAt", &R::created_at),
                      field("synced", &R::synced)};
}

constexpr auto record_fields(records::Tag<PendingLog>) {
    using records::field;
    using R = PendingLog;
    return std::tuple{field(keys::kClientLogId, &R::client_log_id), field(keys::kRawText, &R::raw_text),
                      field("source", &R::source), field("githubPrUrl", &R::github_pr_url),
                      field("createdAt", &R::created_at)};
}

constexpr auto record_fields(records::Tag<RemoteEntry>) {
    using records::field;
    using R = RemoteEntry;
    return std::tuple{field("serverId", &R::server_id),        field(keys::kClientLogId, &R::client_log_id),
                      field(keys::kRawText, &R::raw_text),     field("source", &R::source),
                      field("githubPrUrl", &R::github_pr_url), field("createdAt", &R::created_at)};
}

constexpr auto record_fields(records::Tag<OverlayCaptureResult>) {
    using records::field;
    using R = OverlayCaptureResult;
    return std::tuple{field(keys::kClientLogId, &R::client_log_id), field(keys::kRawText, &R::raw_text),
                      field("latencyMs", &R::latency_ms), field("totalPendingCount", &R::total_pending_count),
                      field("flushedToCloud", &R::flushed_to_cloud)};
}

constexpr auto record_fields(records::Tag<OutboxItem>) {
    using records::field;
    using R = OutboxItem;
    return std::tuple{field("id", &R::id), field("op", &R::op), field(keys::kClientLogId, &R::client_log_id),
                      field("payload", &R::payload), field("attempts", &R::attempts)};
}

constexpr auto record_fields(records::Tag<NewCommit>) {
    using records::field;
    using R = NewCommit;
    return std::tuple{field("id", &R::id), field("summary", &R::summary),
                      field("commitType", &R::commit_type), field("domain", &R::domain),
                      field("clientLogIds", &R::client_log_ids)};
}

constexpr auto record_fields(records::Tag<NewProof>) {
    using records::field;
    using R = NewProof;
    return std::tuple{field("id", &R::id), field("kind", &R::kind), field("url", &R::url),
                      field("filePath", &R::file_path), field("fileName", &R::file_name)};
}

constexpr auto record_fields(records::Tag<LocalProof>) {
    using records::field;
    using R = LocalProof;
    return std::tuple{field("id", &R::id),
                      field("kind", &R::kind),
                      field("url", &R::url),
                      field("filePath", &R::file_path),
                      field("fileName", &R::file_name),
                      field("artifactId", &R::artifact_id)};
}

constexpr auto record_fields(records::Tag<LocalCommit>) {
    using records::field;
    using R = LocalCommit;
    return std::tuple{field("id", &R::id),
                      field("summary", &R::summary),
                      field("commitType", &R::commit_type),
                      field("domain", &R::domain),
                      field("createdAt", &R::created_at),
                      field("status", &R::status),
                      field("shortHash", &R::short_hash),
                      field("lastError", &R::last_error),
                      field("clientLogIds", &R::client_log_ids),
                      field("proofs", &R::proofs)};
}

constexpr auto record_fields(records::Tag<HistoryEntry>) {
    using records::field;
    using R = HistoryEntry;
    return std::tuple{field(keys::kClientLogId, &R::client_log_id), field(keys::kRawText, &R::raw_text),
                      field("githubPrUrl", &R::github_pr_url), field("createdAt", &R::created_at)};
}

constexpr auto record_fields(records::Tag<HistoryCommit>) {
    using records::field;
    using R = HistoryCommit;
    return std::tuple{field("id", &R::id),
                      field("summary", &R::summary),
                      field("commitType", &R::commit_type),
                      field("domain", &R::domain),
                      field("createdAt", &R::created_at),
                      field("status", &R::status),
                      field("shortHash", &R::short_hash),
                      field("lastError", &R::last_error),
                      field("entries", &R::entries),
                      field("proofs", &R::proofs)};
}

constexpr auto record_fields(records::Tag<HistoryPage>) {
    using records::field;
    using R = HistoryPage;
    return std::tuple{field("commits", &R::commits), field("more", &R::more)};
}

constexpr auto record_fields(records::Tag<StoredCredentials>) {
    using records::field;
    using R = StoredCredentials;
    return std::tuple{field("apiUrl", &R::api_url), field("apiKey", &R::api_key),
                      field("handle", &R::handle)};
}

template <typename T>
concept Record = requires {
    record_fields(records::Tag<T>{});
};

namespace records {

template <typename T> struct IsList : std::false_type {};
template <typename T> struct IsList<std::vector<T>> : std::true_type {};
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

// Calls `visit(key, member)` for each field of `record`, in key order.
template <typename R, typename Visit> void for_each_field(R& record, Visit&& visit) {
    std::apply([&](const auto&... f) { (visit(f.key, record.*(f.member)), ...); },
               record_fields(Tag<std::remove_const_t<R>>{}));
}

// A record's JSON object, keys in the table's order. The keys are distinct by construction, so each
// goes in without a search: the ordered map looks every key up before it inserts, which for lists
// of thousands of records costs more than building the values.
template <typename R, typename ValueOf> Json record_object(R& record, ValueOf&& value_of) {
    Json out = Json::object();
    auto& fields = out.get_ref<Json::object_t&>();
    fields.reserve(std::tuple_size_v<decltype(record_fields(Tag<std::remove_const_t<R>>{}))>);
    for_each_field(record, [&](const char* key, auto& member) {
        fields.Json::object_t::Container::emplace_back(key, value_of(member));
    });
    return out;
}

// The JSON of a value: a copy of it, or, given a value that is no longer needed (an rvalue), its
// texts moved in rather than copied.
template <typename M> Json json_of(M&& value) {
    using V = std::remove_cvref_t<M>;
    constexpr bool take = !std::is_lvalue_reference_v<M>;
    // A part of `value`, passed on as `value` was: moved from a value being taken, else copied.
    const auto pass = [](auto& part) -> decltype(auto) {
        if constexpr (take)
            return std::move(part);
        else
            return std::as_const(part);
    };
    if constexpr (IsOptional<V>::value) {
        return value ? json_of(pass(*value)) : Json(nullptr);
    } else if constexpr (std::is_same_v<V, Count>) {
        return Json(value.value);
    } else if constexpr (IsList<V>::value) {
        Json out = Json::array();
        out.get_ref<Json::array_t&>().reserve(value.size());
        for (auto& item : value)
            out.push_back(json_of(pass(item)));
        return out;
    } else if constexpr (Record<V>) {
        return record_object(value, [&](auto& member) { return json_of(pass(member)); });
    } else {
        return Json(pass(value));
    }
}

template <typename M> Json value_json(const M& value) {
    return json_of(value);
}

// The same for a value that is no longer needed: its texts are moved into the JSON, not copied.
template <typename M>
requires(!std::is_lvalue_reference_v<M>) Json moved_json(M&& value) {
    return json_of(std::move(value));
}

// The reader, as a field of type M asks it: a call made through it is checked only for the
// fields that make it, so a reader needs only the calls its records' fields make.
template <typename M, typename Reader> Reader& reader_for(Reader& in) {
    return in;
}

// Fills a record from a reader of its fields. The reader answers each kind of value by key and
// keeps its own account of the first failure (the bridge's Args; JsonFields below):
//   string, string_or_null, integer, number, boolean, strings, and list<T> for a list of records;
//   a command's arguments also take count, strings_or_null and record<T> for a nested record.
template <Record T, typename Reader> T read_fields(Reader& in) {
    T out;
    for_each_field(out, [&](const char* key, auto& member) {
        using M = std::remove_reference_t<decltype(member)>;
        if constexpr (std::is_same_v<M, std::string>)
            member = in.string(key);
        else if constexpr (std::is_same_v<M, OptionalText>)
            member = in.string_or_null(key);
        else if constexpr (std::is_same_v<M, bool>)
            member = in.boolean(key);
        else if constexpr (std::is_same_v<M, std::int64_t>)
            member = in.integer(key);
        else if constexpr (std::is_same_v<M, double>)
            member = in.number(key);
        else if constexpr (std::is_same_v<M, std::vector<std::string>>)
            member = in.strings(key);
        else if constexpr (std::is_same_v<M, Count>)
            member = Count{reader_for<M>(in).count(key)};
        else if constexpr (std::is_same_v<M, std::optional<std::vector<std::string>>>)
            member = reader_for<M>(in).strings_or_null(key);
        else if constexpr (Record<M>)
            member = reader_for<M>(in).template record<M>(key);
        else
            member = in.template list<typename M::value_type>(key);
    });
    return out;
}

} // namespace records

// nlohmann's hook: `Json j = record;` writes the keys in the table's order, a text absent as null.
template <Record T> void to_json(Json& j, const T& record) {
    j = records::value_json(record);
}

// Reads one record out of a JSON object, strictly: a missing key (a null one only where the value
// may be null) or a value of the wrong type fails with a short text naming it, e.g.
// "Missing rawText in LocalEntry.". Keys the record does not know are passed over.
class JsonFields {
public:
    JsonFields(const Json& j, const char* what) : m_json(j), m_what(what) {
        if (!j.is_object())
            m_error = std::string("Expected ") + what + " to be an object.";
    }

    std::string string(const char* key) {
        const Json* v = find(key);
        if (!v)
            return {};
        if (!v->is_string()) {
            bad(key, "a string");
            return {};
        }
        return v->get<std::string>();
    }
    OptionalText string_or_null(const char* key) {
        const Json* v = find(key, true);
        if (!v || v->is_null())
            return std::nullopt;
        if (!v->is_string()) {
            bad(key, "a string or null");
            return std::nullopt;
        }
        return v->get<std::string>();
    }
    std::int64_t integer(const char* key) {
        const Json* v = find(key);
        if (!v)
            return 0;
        if (!v->is_number_integer()) {
            bad(key, "an integer");
            return 0;
        }
        return v->get<std::int64_t>();
    }
    double number(const char* key) {
        const Json* v = find(key);
        if (!v)
            return 0;
        if (!v->is_number()) {
            bad(key, "a number");
            return 0;
        }
        return v->get<double>();
    }
    bool boolean(const char* key) {
        const Json* v = find(key);
        if (!v)
            return false;
        if (!v->is_boolean()) {
            bad(key, "a boolean");
            return false;
        }
        return v->get<bool>();
    }
    std::vector<std::string> strings(const char* key) {
        std::vector<std::string> out;
        const Json* v = find(key);
        if (!v)
            return out;
        if (!v->is_array()) {
            bad(key, "an array of strings");
            return out;
        }
        out.reserve(v->size());
        for (const auto& item : *v) {
            if (!item.is_string()) {
                bad(key, "an array of strings");
                return {};
            }
            out.push_back(item.get<std::string>());
        }
        return out;
    }
    template <Record T> std::vector<T> list(const char* key);

    bool ok() const { return m_error.empty(); }
    Error error() const { return fail(m_error); }

private:
    const Json* find(const char* key, bool may_be_absent = false) {
        if (!m_error.empty())
            return nullptr;
        auto it = m_json.find(key);
        if (it == m_json.end()) {
            if (!may_be_absent)
                m_error = std::string("Missing ") + key + " in " + m_what + ".";
            return nullptr;
        }
        return &*it;
    }
    void bad(const char* key, const char* expected) {
        m_error = std::string("Expected ") + key + " in " + m_what + " to be " + expected + ".";
    }

    const Json& m_json;
    const char* m_what;
    std::string m_error;
};

template <Record T> Result<T> read_record(const Json& j) {
    JsonFields in(j, T::kRecord);
    T out = records::read_fields<T>(in);
    if (!in.ok())
        return in.error();
    return out;
}

// A JSON array of records, all or nothing: the first element that does not read fails the list.
template <Record T> Result<std::vector<T>> read_records(const Json& j) {
    if (!j.is_array())
        return fail(std::string("Expected a list of ") + T::kRecord + ".");
    std::vector<T> out;
    out.reserve(j.size());
    for (const auto& item : j) {
        auto r = read_record<T>(item);
        if (!r)
            return r.take_error();
        out.push_back(std::move(r).value());
    }
    return out;
}

template <Record T> std::vector<T> JsonFields::list(const char* key) {
    const Json* v = find(key);
    if (!v)
        return {};
    if (!v->is_array()) {
        bad(key, "an array");
        return {};
    }
    auto r = read_records<T>(*v);
    if (!r) {
        m_error = r.error();
        return {};
    }
    return std::move(r).value();
}

} // namespace wisp
