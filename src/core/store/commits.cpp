/*
 * Stores local commits with their proofs and ties queue entries to them. create() claims staged
 * entries by writing the commit's id into their rows, so a commit's entry list is not stored with
 * it but read from the queue by get(). A pending commit stays in list_pending() through any number
 * of mark_failed() calls, until mark_synced() changes its status and deletes its queue rows. The
 * functions that answer whole commits all load them through get().
 */
#include "store/commits.h"

#include "store/text.h"

namespace wisp::commits {

namespace {

// Reads every id before loading the first commit, so `ids` is finished with when get() runs its
// own queries. One commit that fails to load fails the whole list.
Result<std::vector<LocalCommit>> get_each(db::Connection& db, db::Statement& ids) {
    auto found = ids.collect<std::string>([](db::Statement& st) { return st.text(0); });
    if (!found)
        return found.take_error();
    std::vector<LocalCommit> out;
    out.reserve(found->size());
    for (const auto& id : *found) {
        auto commit = get(db, id);
        if (!commit)
            return commit.take_error();
        out.push_back(std::move(*commit));
    }
    return out;
}

} // namespace

Result<LocalCommit> create(db::Connection& db, const NewCommit& commit, const std::vector<NewProof>& proofs,
                           const std::string& now) {
    auto tx = db::Transaction::begin(db);
    if (!tx)
        return tx.take_error();
    if (commit.client_log_ids.empty())
        return fail(kNothingStaged);

    // The WHERE clause makes the claim exclusive: an entry that is deleted or already belongs to a
    // commit is left as it is. An id listed twice is claimed by its first pass and matches nothing
    // on the second.
    auto attach = db.prepare("UPDATE local_queue SET commit_local_id = ?1 "
                             "WHERE client_log_id = ?2 AND deleted = 0 AND commit_local_id IS NULL");
    if (!attach)
        return attach.take_error();
    std::int64_t attached = 0;
    for (const auto& entry : commit.client_log_ids) {
        attach->reset();
        attach->bind(1, commit.id).bind(2, entry);
        if (auto step = attach->step(); !step)
            return step.take_error();
        // Counts the rows really claimed. Of three ids, with one deleted and one in another
        // commit, `attached` ends at 1 and the commit goes ahead with that entry alone; only 0 is
        // refused.
        attached += db.changes();
    }
    if (attached == 0)
        return fail(kNothingStaged);

    // No status is given, so the row takes the column's default, which list_pending() relies on to
    // find it.
    auto inserted = db.execute("INSERT INTO local_commits (id, summary, created_at, commit_type, domain) "
                               "VALUES (?1, ?2, ?3, ?4, ?5)",
                               commit.id, text::trim(commit.summary), now, commit.commit_type, commit.domain);
    if (!inserted)
        return inserted.take_error();

    auto add_proof = db.prepare("INSERT INTO local_proofs (id, commit_local_id, kind, url, file_path, "
                                "file_name, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!add_proof)
        return add_proof.take_error();
    for (const auto& proof : proofs) {
        // The statement is reused for every proof, so it must be reset before new values are
        // bound.
        add_proof->reset();
        add_proof->bind(1, proof.id)
            .bind(2, commit.id)
            .bind(3, proof.kind)
            .bind(4, proof.url)
            .bind(5, proof.file_path)
            .bind(6, proof.file_name)
            .bind(7, now);
        if (auto step = add_proof->step(); !step)
            return step.take_error();
    }
    // Read back before the commit: a commit answered with an error is not stored, so the
    // composer's retry cannot find its entries gone.
    auto stored = get(db, commit.id);
    if (!stored)
        return stored.take_error();
    if (auto committed = tx->commit(); !committed)
        return committed.take_error();
    return stored;
}

Result<LocalCommit> get(db::Connection& db, const std::string& id) {
    LocalCommit commit;
    {
        auto st =
            db.prepare("SELECT summary, created_at, status, short_hash, last_error, commit_type, domain "
                       "FROM local_commits WHERE id = ?1");
        if (!st)
            return st.take_error();
        st->bind(1, id);
        auto row = st->step();
        if (!row)
            return row.take_error();
        // Unlike a cache lookup, an unknown id is an error here.
        if (!*row)
            return fail(db::no_row_message());
        commit.id = id;
        commit.summary = st->text(0);
        commit.created_at = st->text(1);
        commit.status = st->text(2);
        commit.short_hash = st->text_or_null(3);
        commit.last_error = st->text_or_null(4);
        commit.commit_type = st->text(5);
        commit.domain = st->text_or_null(6);
    }
    // After mark_synced() this list is empty, because the queue rows are gone; the proofs remain.
    auto entries = entries_of(db, id);
    if (!entries)
        return entries.take_error();
    commit.client_log_ids = std::move(*entries);
    auto proofs = proofs_of(db, id);
    if (!proofs)
        return proofs.take_error();
    commit.proofs = std::move(*proofs);
    return commit;
}

Result<std::vector<std::string>> entries_of(db::Connection& db, const std::string& id) {
    auto st = db.prepare(
        "SELECT client_log_id FROM local_queue WHERE commit_local_id = ?1 AND deleted = 0 ORDER BY id ASC");
    if (!st)
        return st.take_error();
    st->bind(1, id);
    return st->collect<std::string>([](db::Statement& row) { return row.text(0); });
}

Result<std::vector<LocalProof>> proofs_of(db::Connection& db, const std::string& id) {
    // create() gives all proofs of a commit the same created_at, so rowid decides their order and
    // keeps the one they were passed in.
    auto st = db.prepare("SELECT id, kind, url, file_path, file_name, artifact_id FROM local_proofs "
                         "WHERE commit_local_id = ?1 ORDER BY created_at ASC, rowid ASC");
    if (!st)
        return st.take_error();
    st->bind(1, id);
    return st->collect<LocalProof>([](db::Statement& row) {
        // Columns are read by position, so the SELECT list and these indexes must change together.
        return LocalProof{row.text(0),         row.text(1),         row.text_or_null(2),
                          row.text_or_null(3), row.text_or_null(4), row.text_or_null(5)};
    });
}

Result<std::vector<LocalCommit>> list_pending(db::Connection& db) {
    auto st = db.prepare(
        "SELECT id FROM local_commits WHERE status = 'pending' ORDER BY created_at ASC, rowid ASC");
    if (!st)
        return st.take_error();
    return get_each(db, *st);
}

// The limit is applied to the ids, so only the commits that will be answered are loaded, each with
// its own queries for entries and proofs.
Result<std::vector<LocalCommit>> recent(db::Connection& db, std::int64_t limit) {
    auto st = db.prepare("SELECT id FROM local_commits ORDER BY created_at DESC, rowid DESC LIMIT ?1");
    if (!st)
        return st.take_error();
    st->bind(1, limit);
    return get_each(db, *st);
}

Status mark_synced(db::Connection& db, const std::string& id, const std::string& short_hash) {
    // One transaction: a commit marked synced whose entries stayed behind would keep them hidden in
    // the queue for good.
    auto tx = db::Transaction::begin(db, db::Transaction::Mode::Immediate);
    if (!tx)
        return tx.take_error();
    auto published = db.execute(
        "UPDATE local_commits SET status = 'synced', short_hash = ?1, last_error = NULL WHERE id = ?2",
        short_hash, id);
    if (!published)
        return published.take_error();
    // There is no test of `deleted` here, so rows marked deleted that still carry the commit's id
    // go too.
    auto dropped = db.execute("DELETE FROM local_queue WHERE commit_local_id = ?1", id);
    if (!dropped)
        return dropped.take_error();
    return tx->commit();
}

// The status is left alone, which is what makes list_pending() offer the commit again. The error
// text replaces the previous one and stays until mark_synced() clears it.
Status mark_failed(db::Connection& db, const std::string& id, const std::string& error) {
    auto updated = db.execute(
        "UPDATE local_commits SET attempts = attempts + 1, last_error = ?1 WHERE id = ?2", error, id);
    if (!updated)
        return updated.take_error();
    return {};
}

// The number of rows changed is not looked at, so a proof id that matches nothing still answers
// success.
Status set_proof_artifact(db::Connection& db, const std::string& proof_id, const std::string& artifact_id) {
    auto updated =
        db.execute("UPDATE local_proofs SET artifact_id = ?1 WHERE id = ?2", artifact_id, proof_id);
    if (!updated)
        return updated.take_error();
    return {};
}

} // namespace wisp::commits
