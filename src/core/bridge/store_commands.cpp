// The store's commands: each reads its arguments, opens its own connection, runs one store
// operation and closes the connection before it answers.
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

Response answer(const Status& status) {
    return status ? Response::null() : Response::error(status.error());
}

// The result is the command's own and goes no further: its texts are moved into the answer (a
// list may hold thousands of entries).
template <typename T>
requires(!std::is_void_v<T>) Response answer(Result<T>&& result) {
    if (!result)
        return Response::error(result.error());
    return Response::value(records::moved_json(std::move(result).value()));
}

// Runs `work` on a fresh connection; a database that cannot be opened answers its error.
template <typename Work> Response with_db(Work&& work) {
    auto db = queue::open();
    if (!db)
        return Response::error(db.error());
    return work(*db);
}

// A header's value when it is present, not empty and only visible ASCII or tabs; else "".
std::string plain_header(const Request& r, const char* name) {
    auto it = r.headers.find(name);
    if (it == r.headers.end())
        return {};
    for (unsigned char c : it->second) {
        if (c != '\t' && (c < 0x20 || c > 0x7E))
            return {};
    }
    return it->second;
}

void add_queue_commands(Dispatcher& d) {
    d.on(kStageMicroLog, in_db([](db::Connection& db, const EntryText& a) {
             return queue::stage(db, a.client_log_id, a.raw_text, a.github_pr_url, now_iso());
         }));
    d.on(kQueueListStaged, in_db([](db::Connection& db, NoArgs) { return queue::list_staged(db); }));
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
    d.add("outbox_list", [](const Request&) {
        return with_db([](db::Connection& db) { return answer(outbox::list(db)); });
    });
    d.add("outbox_done", [](const Request& r) {
        Args a(r);
        auto id = a.integer("id");
        if (!a.ok())
            return a.rejection();
        return with_db([&](db::Connection& db) { return answer(outbox::done(db, id)); });
    });
    d.add("outbox_fail", [](const Request& r) {
        Args a(r);
        auto id = a.integer("id");
        auto error = a.string("error");
        if (!a.ok())
            return a.rejection();
        return with_db([&](db::Connection& db) { return answer(outbox::fail(db, id, error)); });
    });
}

void add_commit_commands(Dispatcher& d) {
    d.add("commit_create_local", [](const Request& r) {
        Args a(r);
        auto commit = a.record<NewCommit>("commit");
        auto proofs = a.records<NewProof>("proofs");
        if (!a.ok())
            return a.rejection();
        const auto now = now_iso();
        return with_db([&](db::Connection& db) { return answer(commits::create(db, commit, proofs, now)); });
    });
    d.add("commit_list_pending", [](const Request&) {
        return with_db([](db::Connection& db) { return answer(commits::list_pending(db)); });
    });
    d.add("commit_recent", [](const Request& r) {
        Args a(r);
        auto limit = a.count("limit");
        if (!a.ok())
            return a.rejection();
        return with_db([&](db::Connection& db) { return answer(commits::recent(db, limit)); });
    });
    d.add("commit_mark_synced", [](const Request& r) {
        Args a(r);
        auto id = a.string("id");
        auto short_hash = a.string("shortHash");
        if (!a.ok())
            return a.rejection();
        return with_db([&](db::Connection& db) {
            auto pending = commits::list_pending(db);
            if (!pending)
                return Response::error(pending.error());
            // The server holds the files now; the stored copies are no longer needed.
            const auto folder = proof_files::proofs_dir_path();
            for (const auto& commit : *pending) {
                if (commit.id != id)
                    continue;
                for (const auto& proof : commit.proofs) {
                    if (proof.file_path)
                        proof_files::remove_in(folder, *proof.file_path);
                }
            }
            return answer(commits::mark_synced(db, id, short_hash));
        });
    });
    d.add("commit_mark_failed", [](const Request& r) {
        Args a(r);
        auto id = a.string("id");
        auto error = a.string("error");
        if (!a.ok())
            return a.rejection();
        return with_db([&](db::Connection& db) { return answer(commits::mark_failed(db, id, error)); });
    });
    d.add("commit_set_proof_artifact", [](const Request& r) {
        Args a(r);
        auto proof_id = a.string("proofId");
        auto artifact_id = a.string("artifactId");
        if (!a.ok())
            return a.rejection();
        return with_db([&](db::Connection& db) {
            return answer(commits::set_proof_artifact(db, proof_id, artifact_id));
        });
    });
}

void add_settings_and_cache_commands(Dispatcher& d) {
    d.add("settings_get", [](const Request& r) {
        Args a(r);
        auto key = a.string("key");
        if (!a.ok())
            return a.rejection();
        return with_db([&](db::Connection& db) { return answer(settings::get(db, key)); });
    });
    d.add("settings_set", [](const Request& r) {
        Args a(r);
        auto key = a.string("key");
        auto value = a.string("value");
        if (!a.ok())
            return a.rejection();
        const auto now = now_iso();
        return with_db([&](db::Connection& db) { return answer(settings::set(db, key, value, now)); });
    });
    d.add("cache_get", [](const Request& r) {
        Args a(r);
        auto key = a.string("key");
        if (!a.ok())
            return a.rejection();
        return with_db([&](db::Connection& db) { return answer(cache::get(db, key)); });
    });
    d.add("cache_set", [](const Request& r) {
        Args a(r);
        auto key = a.string("key");
        auto json = a.string("json");
        if (!a.ok())
            return a.rejection();
        const auto now = now_iso();
        return with_db([&](db::Connection& db) { return answer(cache::set(db, key, json, now)); });
    });
}

void add_proof_file_commands(Dispatcher& d) {
    d.add("proof_file_store", [](const Request& r) {
        if (!r.body)
            return Response::error(proof_files::kExpectedBytes);
        const std::string name =
            text::utf8_lossy(proof_files::percent_decode(plain_header(r, "x-file-name")));
        const std::string unique = plain_header(r, "x-unique");
        auto folder = proof_files::proofs_dir();
        if (!folder)
            return Response::error(folder.error());
        return answer(proof_files::store_in(*folder, unique, name, *r.body));
    });
    d.add("proof_file_read", [](const Request& r) {
        Args a(r);
        auto path = a.string("path");
        if (!a.ok())
            return a.rejection();
        auto folder = proof_files::proofs_dir();
        if (!folder)
            return Response::error(folder.error());
        auto bytes = proof_files::read_in(*folder, path);
        if (!bytes)
            return Response::error(bytes.error());
        return Response::bytes(std::move(*bytes));
    });
    d.add("proof_file_remove", [](const Request& r) {
        Args a(r);
        auto path = a.string("path");
        if (!a.ok())
            return a.rejection();
        proof_files::remove_in(proof_files::proofs_dir_path(), path);
        return Response::null();
    });
}

} // namespace

void register_store_commands(Dispatcher& d) {
    add_queue_commands(d);
    add_outbox_commands(d);
    add_commit_commands(d);
    add_settings_and_cache_commands(d);
    add_proof_file_commands(d);
}

} // namespace wisp::bridge
