#pragma once

#include "common/records.h"
#include "common/result.h"
#include "store/db.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The staging queue (table local_queue). Time stamps are passed in, made by now_iso when the
// command starts.
namespace wisp::queue {

// A new connection to the home directory's queue.sqlite with the schema in place.
Result<db::Connection> open();
// The same in a home directory found before (for a thread, which must not read the environment
// while the main thread may change it).
Result<db::Connection> open_in(const std::filesystem::path& home);

// Stores a micro log (trimmed; an existing id is left as it is) and answers the capture result.
Result<OverlayCaptureResult> stage(db::Connection& db, const std::string& client_log_id,
                                   const std::string& raw_text, const OptionalText& github_pr_url,
                                   const std::string& now);

// Entries neither deleted nor taken by a commit, in staging order.
Result<std::vector<LocalEntry>> list_staged(db::Connection& db);
// The same list as the JSON the bridge answers, each row written as it is read: a long list is
// never held twice.
Result<Json> list_staged_json(db::Connection& db);
// How many entries list_staged() lists, without listing them.
Result<std::int64_t> count_staged(db::Connection& db);
// The listing a sync run sends, on a connection of its own: entries not yet on the server and not
// deleted (commits' entries included), oldest first, at most `limit`. The listed entries are recorded as
// sent (sent_at) in the same transaction: from then on the server may hold them before any answer
// says so, so their edits and deletions go through the outbox.
Result<std::vector<PendingLog>> list_pending_logs(std::int64_t limit, const std::string& now);

// Runs one COUNT statement.
Result<std::int64_t> count(db::Connection& db, const char* sql);
// Entries not yet on the server + outbox rows + unpublished commits, counted.
Result<std::int64_t> waiting_count(db::Connection& db);
// The same, answered without counting when the database is in the state a capture in this process
// last counted it in.
Result<std::int64_t> current_waiting_count(db::Connection& db);

// Changes a staged entry's text and link; for an entry the server holds or may hold (sent, no
// answer yet), queues the change in the outbox. Applied whole or not at all.
Status edit(db::Connection& db, const std::string& client_log_id, const std::string& raw_text,
            const OptionalText& github_pr_url, const std::string& now);
// Removes a staged entry; one the server holds is hidden and its deletion queued in the outbox.
// One that was sent without an answer yet is removed and its deletion queued too, so that the
// server drops it should it have it. Applied whole or not at all.
Status delete_entry(db::Connection& db, const std::string& client_log_id, const std::string& now);

// Marks the entries as on the server, in one transaction; answers the rows changed.
Result<std::int64_t> mark_synced(db::Connection& db, const std::vector<std::string>& client_log_ids,
                                 const std::string& now);

Result<OptionalText> server_id_of(db::Connection& db, const std::string& client_log_id);
Status set_server_id(db::Connection& db, const std::string& client_log_id, const std::string& server_id);
// set_server_id for each (client log id, server id) pair in order, in one transaction: a batch's
// worth of server ids costs one wait for the disk instead of one per entry.
Status set_server_ids(db::Connection& db, const std::vector<std::pair<std::string, std::string>>& pairs);

// Brings the queue in line with the server's list of staged entries, in one transaction.
Status reconcile(db::Connection& db, const std::vector<RemoteEntry>& remote, const std::string& now);

inline constexpr const char* kNoLongerStaged = "That entry is no longer staged.";
inline constexpr const char* kEmptyEntry = "An entry cannot be empty.";

} // namespace wisp::queue
