#pragma once

#include "client/core_api.h"
#include "client/server/sync.h"
#include "common/json.h"
#include "common/result.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <string>
#include <vector>

namespace wisp::client {

namespace publish_messages {
inline constexpr char kEntryNotOnServer[] = "An entry of this commit is not on the server yet.";
inline constexpr char kNoStoredCopy[] = "A file proof has no stored copy.";
// Recorded for a failure that carries no message of its own (a core command's bare text).
inline constexpr char kCommitFailed[] = "Commit failed";
} // namespace publish_messages

// The server's form of one proof: {kind "url", url} for every kind but "file" (a pull request
// included), {kind "file", artifactId} for an uploaded file.
Json url_proof(const LocalProof& proof);
Json file_proof(const std::string& artifact_id);

// The commit create request: type, domain (left out when absent or empty), summary trimmed,
// stagedLogIds, proofs (left out when there are none).
Json commit_request(const LocalCommit& commit, const std::vector<std::string>& staged_log_ids,
                    const Json& proofs);

// Publishes one commit for the run's firm: resolves its entries to server ids, uploads the file
// proofs that have no artifact yet (recording each artifact id at once, so a later attempt never
// uploads it again) and creates the commit. Yields the server's short hash.
QCoro::Task<Result<std::string>> publish_commit(RunContext& context, LocalCommit commit);

// Publishes the pending commits oldest first, marking each synced or failed; the first failure
// ends the publishing and is the result, and the later commits wait. Yields the count published.
QCoro::Task<Result<std::int64_t>> publish_pending(RunContext& context);

} // namespace wisp::client
