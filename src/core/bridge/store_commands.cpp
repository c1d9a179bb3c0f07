// The store's commands: each opens its own connection, runs one store operation and closes the
// connection before it answers. Their names, arguments and answers are in common/commands.h.
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "bridge/in_db.h"
#include "store/cache.h"
#include "store/commits.h"
#include "store/now_iso.h"
#include "store/outbox.h"
#include "store/proof_files.h"
#include "store/queue.h"
#include "store/settings.h"
#include "store/text.h"

namespace wisp::bridge {

namespace {

using namespace commands;

// A header's value when it is present, not empty and only visible ASCII or tabs; else "".
std::string plain_header(const Request& r, const char* name) {
    // Header names are kept in lower case and find() matches exactly, so `name` has to be passed
    // in lower case too.
    auto it = r.headers.find(name);
    if (it == r.headers.end())
        return {};
    // One unfit character drops the whole value, not just that character: a raw UTF-8 byte such as
    // 0xC3 is above 0x7E and gives "". Text beyond ASCII therefore has to arrive percent-encoded.
    for (unsigned char c : it->second) {
        if (c != '\t' && (c < 0x20 || c > 0x7E))
            return {};
    }
    return it->second;
}

// in_db() hands each handler an open connection that closes when the wrapper returns, so a handler
// must not keep `db` or anything that depends on it. The wrapper takes the arguments alone, so
// on() never passes these handlers the request. Where one returns a store Result directly, its
// value type must be exactly the one the command declares, or respond() does not compile.
void add_queue_commands(Dispatcher& d) {
    // now_iso() is called inside the handler, so the stamp is the time the command runs, not the
    // time it was registered.
    d.on(kStageMicroLog, in_db([](db::Connection& db, const EntryText& a) {
             return queue::stage(db, a.client_log_id, a.raw_text, a.github_pr_url, now_iso());
         }));
    // The list is already JSON, so the handler makes the Response itself. respond() passes that
    // through without comparing it with the declared answer type; a change of the JSON's shape is
    // not caught by the compiler.
    d.on(kQueueListStaged, in_db([](db::Connection& db, NoArgs) {
             auto listed = queue::list_staged_json(db);
             return listed ? Response::value(std::move(*listed)) : Response::error(listed.error());
         }));
    d.on(kQueueCountStaged, in_db([](db::Connection& db, NoArgs) { return queue::count_staged(db); }));
    // Stands outside in_db() because list_pending_logs() is called without a connection.
    d.on(kQueueListPending, [](const Limit& a) { return queue::list_pending_logs(a.limit, now_iso()); });
    d.on(kQueuePendingCount,
         in_db([](db::Connection& db, NoArgs) { return queue::current_waiting_count(db); }));
    d.on(kQueueEdit, in_db([](db::Connection& db, const EntryText& a) {
             return queue::edit(db, a.client_log_id, a.raw_text, a.github_pr_url, now_iso());
         }));
    d.on(kQueueDelete, in_db([](db::Connection& db, const EntryId& a) {
             return queue::delete_entry(db, a.client_log_id, now_iso());
         }));
    d.on(kQueueMarkSynced, in_db([](db::Connection& db, const EntryIds& a) {
             return queue::mark_synced(db, a.client_log_ids, now_iso());
         }));
    d.on(kQueueServerId, in_db([](db::Connection& db, const EntryId& a) {
             return queue::server_id_of(db, a.client_log_id);
         }));
    d.on(kQueueSetServerId, in_db([](db::Connection& db, const ServerIdPair& a) {
             return queue::set_server_id(db, a.client_log_id, a.server_id);
         }));
    // The argument records are copied into the plain pairs set_server_ids() takes, in the order
    // sent and with duplicates kept; the whole batch goes down in one call.
    d.on(kQueueSetServerIds, in_db([](db::Connection& db, const ServerIdPairs& a) {
             std::vector<std::pair<std::string, std::string>> pairs;
             pairs.reserve(a.pairs.size());
             for (const auto& p : a.pairs)
                 pairs.emplace_back(p.client_log_id, p.server_id);
             return queue::set_server_ids(db, pairs);
         }));
    d.on(kQueueReconcile, in_db([](db::Connection& db, const Reconciliation& a) {
             return queue::reconcile(db, a.remote, now_iso());
         }));
}

void add_outbox_commands(Dispatcher& d) {
    d.on(kOutboxList, in_db([](db::Connection& db, NoArgs) { return outbox::list(db); }));
    d.on(kOutboxDone, in_db([](db::Connection& db, const OutboxId& a) { return outbox::done(db, a.id); }));
    d.on(kOutboxFail,
         in_db([](db::Connection& db, const OutboxFailure& a) { return outbox::fail(db, a.id, a.error); }));
}

void add_commit_commands(Dispatcher& d) {
    d.on(kCommitCreateLocal, in_db([](db::Connection& db, const CommitDraft& a) {
             return commits::create(db, a.commit, a.proofs, now_iso());
         }));
    d.on(kCommitListPending, in_db([](db::Connection& db, NoArgs) { return commits::list_pending(db); }));
    d.on(kCommitRecent,
         in_db([](db::Connection& db, const Limit& a) { return commits::recent(db, a.limit); }));
    // The file paths come from the pending list, so it is read before mark_synced() changes the
    // commit's state. An id that is not on the list removes no files, but mark_synced() still runs
    // and its result is the answer.
    d.on(kCommitMarkSynced, in_db([](db::Connection& db, const CommitSynced& a) -> Status {
             auto pending = commits::list_pending(db);
             if (!pending)
                 return pending.take_error();
             // The server holds the files now; the stored copies are no longer needed.
             const auto folder = proof_files::proofs_dir_path();
             for (const auto& commit : *pending) {
                 if (commit.id != a.id)
                     continue;
                 // A proof need not have a stored file; one without a path is passed over.
                 for (const auto& proof : commit.proofs) {
                     if (proof.file_path)
                         proof_files::remove_in(folder, *proof.file_path);
                 }
             }
             return commits::mark_synced(db, a.id, a.short_hash);
         }));
    d.on(kCommitMarkFailed, in_db([](db::Connection& db, const CommitFailure& a) {
             return commits::mark_failed(db, a.id, a.error);
         }));
    d.on(kCommitSetProofArtifact, in_db([](db::Connection& db, const ProofArtifact& a) {
             return commits::set_proof_artifact(db, a.proof_id, a.artifact_id);
         }));
}

void add_settings_and_cache_commands(Dispatcher& d) {
    d.on(kSettingsGet, in_db([](db::Connection& db, const Key& a) { return settings::get(db, a.key); }));
    d.on(kSettingsSet, in_db([](db::Connection& db, const SettingValue& a) {
             return settings::set(db, a.key, a.value, now_iso());
         }));
    d.on(kCacheGet, in_db([](db::Connection& db, const Key& a) { return cache::get(db, a.key); }));
    d.on(kCacheSet, in_db([](db::Connection& db, const CacheValue& a) {
             return cache::set(db, a.key, a.json, now_iso());
         }));
}

// These commands work on the proofs folder alone, so none of them goes through in_db() and they
// answer even when the database cannot be opened.
void add_proof_file_commands(Dispatcher& d) {
    // The file's bytes come as the request's body, not as arguments: a handler of its own.
    d.add(kProofFileStore.name, [](const Request& r) {
        // Only the absence of both forms is refused here; a body that is present but has no bytes
        // goes on to the store.
        if (!r.body && !r.body_source)
            return Response::error(proof_files::kExpectedBytes);
        // The order matters: the header is checked while still encoded, then decoded, then made
        // valid UTF-8, since decoding can produce bytes the check would refuse. `caf%C3%A9.png`
        // passes as ASCII and its two escapes become the two bytes of one letter, while a lone
        // `%FF` becomes a byte that is not valid UTF-8.
        const std::string name =
            text::utf8_lossy(proof_files::percent_decode(plain_header(r, "x-file-name")));
        const std::string unique = plain_header(r, "x-unique");
        auto folder = proof_files::proofs_dir();
        if (!folder)
            return Response::error(folder.error());
        // A whole body wins over a source when both are set. add() does not convert results as
        // on() does, so respond() is called by hand, with the answer type written out here rather
        // than taken from the command's descriptor.
        if (!r.body)
            return respond<std::string>(proof_files::store_from(*folder, unique, name, r.body_source));
        return respond<std::string>(proof_files::store_in(*folder, unique, name, *r.body));
    });
    // Answers raw bytes.
    d.on(kProofFileRead, [](const FilePath& a) {
        // proofs_dir() can fail and is checked before the read, unlike the plain path that removal
        // uses.
        auto folder = proof_files::proofs_dir();
        if (!folder)
            return Response::error(folder.error());
        auto bytes = proof_files::read_in(*folder, a.path);
        if (!bytes)
            return Response::error(bytes.error());
        // Built by hand because a returned Result would be turned into a JSON value instead of raw
        // bytes.
        return Response::bytes(std::move(*bytes));
    });
    // Answers null however the removal went, so the caller cannot tell from it whether a file was
    // there.
    d.on(kProofFileRemove, [](const FilePath& a) {
        proof_files::remove_in(proof_files::proofs_dir_path(), a.path);
        return Status{};
    });
}

} // namespace

// The order of the groups shows only in names(). Command names must differ across the groups,
// since a later add() of the same name would replace the earlier handler without an error.
void register_store_commands(Dispatcher& d) {
    add_queue_commands(d);
    add_outbox_commands(d);
    add_commit_commands(d);
    add_settings_and_cache_commands(d);
    add_proof_file_commands(d);
}

} // namespace wisp::bridge
