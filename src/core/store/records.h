#pragma once

#include "common/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The store's records as they cross the command bridge. Their JSON forms keep the key order
// given here, which is also what the server receives for PendingLog.
namespace wisp {

using OptionalText = std::optional<std::string>;

// A staged entry, as queue_list_staged lists it.
struct LocalEntry {
    std::string client_log_id;
    std::string raw_text;
    std::string source;
    OptionalText github_pr_url;
    std::string created_at;
    bool synced = false;
};

// An entry that still has to be sent to the server.
struct PendingLog {
    std::string client_log_id;
    std::string raw_text;
    std::string source;
    OptionalText github_pr_url;
    std::string created_at;
};

// A staged entry as the server lists it, for reconciliation.
struct RemoteEntry {
    std::string server_id;
    std::string client_log_id;
    std::string raw_text;
    std::string source;
    OptionalText github_pr_url;
    std::string created_at;
};

// The answer to staging a micro log.
struct OverlayCaptureResult {
    std::string client_log_id;
    std::string raw_text;
    double latency_ms = 0;
    std::int64_t total_pending_count = 0;
    bool flushed_to_cloud = false;
};

// A pending change of an entry the server already holds.
struct OutboxItem {
    std::int64_t id = 0;
    std::string op;
    std::string client_log_id;
    std::string payload;
    std::int64_t attempts = 0;
};

struct NewCommit {
    std::string id;
    std::string summary;
    std::string commit_type;
    OptionalText domain;
    std::vector<std::string> client_log_ids;
};

struct NewProof {
    std::string id;
    std::string kind;
    OptionalText url;
    OptionalText file_path;
    OptionalText file_name;
};

struct LocalProof {
    std::string id;
    std::string kind;
    OptionalText url;
    OptionalText file_path;
    OptionalText file_name;
    OptionalText artifact_id;
};

struct LocalCommit {
    std::string id;
    std::string summary;
    std::string commit_type;
    OptionalText domain;
    std::string created_at;
    std::string status;
    OptionalText short_hash;
    OptionalText last_error;
    std::vector<std::string> client_log_ids;
    std::vector<LocalProof> proofs;
};

void to_json(Json& j, const LocalEntry& v);
void to_json(Json& j, const PendingLog& v);
void to_json(Json& j, const RemoteEntry& v);
void to_json(Json& j, const OverlayCaptureResult& v);
void to_json(Json& j, const OutboxItem& v);
void to_json(Json& j, const NewCommit& v);
void to_json(Json& j, const NewProof& v);
void to_json(Json& j, const LocalProof& v);
void to_json(Json& j, const LocalCommit& v);

} // namespace wisp
