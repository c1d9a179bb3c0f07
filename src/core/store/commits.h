#pragma once

#include "common/records.h"
#include "common/result.h"
#include "store/db.h"

#include <cstdint>
#include <string>
#include <vector>

// Commits made on this device and their proofs (tables local_commits, local_proofs).
namespace wisp::commits {

// Attaches the still-staged entries among commit.client_log_ids to a new pending commit with its
// proofs, in one transaction, and answers the stored commit.
Result<LocalCommit> create(db::Connection& db, const NewCommit& commit, const std::vector<NewProof>& proofs,
                           const std::string& now);

// One commit with its entries and proofs.
Result<LocalCommit> get(db::Connection& db, const std::string& id);
// Client log ids of the commit's entries that still exist and are not deleted, in staging order.
Result<std::vector<std::string>> entries_of(db::Connection& db, const std::string& id);
// The commit's proofs, oldest first.
Result<std::vector<LocalProof>> proofs_of(db::Connection& db, const std::string& id);

// Commits not yet published, oldest first.
Result<std::vector<LocalCommit>> list_pending(db::Connection& db);
// All commits, newest first, at most `limit`.
Result<std::vector<LocalCommit>> recent(db::Connection& db, std::int64_t limit);

// Records the publication and drops the commit's entries from the queue for good.
Status mark_synced(db::Connection& db, const std::string& id, const std::string& short_hash);
// Counts a failed publication attempt; the commit stays pending.
Status mark_failed(db::Connection& db, const std::string& id, const std::string& error);
// Records the server's artifact id of an uploaded file proof.
Status set_proof_artifact(db::Connection& db, const std::string& proof_id, const std::string& artifact_id);

inline constexpr const char* kNothingStaged = "Nothing is staged to commit.";

} // namespace wisp::commits
