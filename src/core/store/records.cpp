/*
 * Turns the store's records into JSON objects for the command bridge, one to_json overload per
 * struct. Each overload first replaces whatever `j` held with an empty object and then assigns its
 * keys one by one. Optional fields go through nullable, so a record type has the same keys whether
 * or not a value is present. The conversion runs one way; nothing here reads a record back.
 */
#include "store/records.h"

namespace wisp {

namespace {
// An absent value becomes null, while a present but empty string stays "", so the reader can tell
// the two apart.
Json nullable(const OptionalText& v) {
    return v ? Json(*v) : Json(nullptr);
}
} // namespace

void to_json(Json& j, const LocalEntry& v) {
    j = Json::object();
    j["clientLogId"] = v.client_log_id;
    j["rawText"] = v.raw_text;
    j["source"] = v.source;
    j["githubPrUrl"] = nullable(v.github_pr_url);
    j["createdAt"] = v.created_at;
    j["synced"] = v.synced;
}

void to_json(Json& j, const PendingLog& v) {
    j = Json::object();
    j["clientLogId"] = v.client_log_id;
    j["rawText"] = v.raw_text;
    j["source"] = v.source;
    j["githubPrUrl"] = nullable(v.github_pr_url);
    j["createdAt"] = v.created_at;
}

void to_json(Json& j, const RemoteEntry& v) {
    j = Json::object();
    j["serverId"] = v.server_id;
    j["clientLogId"] = v.client_log_id;
    j["rawText"] = v.raw_text;
    j["source"] = v.source;
    j["githubPrUrl"] = nullable(v.github_pr_url);
    j["createdAt"] = v.created_at;
}

void to_json(Json& j, const OverlayCaptureResult& v) {
    j = Json::object();
    j["clientLogId"] = v.client_log_id;
    j["rawText"] = v.raw_text;
    j["latencyMs"] = v.latency_ms;
    j["totalPendingCount"] = v.total_pending_count;
    j["flushedToCloud"] = v.flushed_to_cloud;
}

void to_json(Json& j, const OutboxItem& v) {
    j = Json::object();
    j["id"] = v.id;
    j["op"] = v.op;
    j["clientLogId"] = v.client_log_id;
    // The payload is a string in the record and is written as one: a payload of {} arrives as the
    // text "{}", not as a nested object.
    j["payload"] = v.payload;
    j["attempts"] = v.attempts;
}

void to_json(Json& j, const NewCommit& v) {
    j = Json::object();
    j["id"] = v.id;
    j["summary"] = v.summary;
    j["commitType"] = v.commit_type;
    j["domain"] = nullable(v.domain);
    j["clientLogIds"] = v.client_log_ids;
}

void to_json(Json& j, const NewProof& v) {
    j = Json::object();
    j["id"] = v.id;
    j["kind"] = v.kind;
    j["url"] = nullable(v.url);
    j["filePath"] = nullable(v.file_path);
    j["fileName"] = nullable(v.file_name);
}

void to_json(Json& j, const LocalProof& v) {
    j = Json::object();
    j["id"] = v.id;
    j["kind"] = v.kind;
    j["url"] = nullable(v.url);
    j["filePath"] = nullable(v.file_path);
    j["fileName"] = nullable(v.file_name);
    j["artifactId"] = nullable(v.artifact_id);
}

void to_json(Json& j, const LocalCommit& v) {
    j = Json::object();
    j["id"] = v.id;
    j["summary"] = v.summary;
    j["commitType"] = v.commit_type;
    j["domain"] = nullable(v.domain);
    j["createdAt"] = v.created_at;
    j["status"] = v.status;
    j["shortHash"] = nullable(v.short_hash);
    j["lastError"] = nullable(v.last_error);
    j["clientLogIds"] = v.client_log_ids;
    // Starts as an array so that a commit without proofs gives [] rather than null. Proofs keep
    // the order of the vector, each written by the LocalProof overload.
    Json proofs = Json::array();
    for (const auto& p : v.proofs)
        proofs.push_back(p);
    j["proofs"] = std::move(proofs);
}

} // namespace wisp
