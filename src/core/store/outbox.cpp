/*
 * Lists the unsent changes by id and records the outcome of each: success removes the row, while
 * failure leaves it in place, so the next listing returns it again.
 */
#include "store/outbox.h"

namespace wisp::outbox {

Result<std::vector<OutboxItem>> list(db::Connection& db) {
    auto st = db.prepare("SELECT id, op, client_log_id, payload, attempts FROM local_outbox ORDER BY id ASC");
    if (!st)
        return st.take_error();
    return st->collect<OutboxItem>([](db::Statement& row) {
        return OutboxItem{row.integer(0), row.text(1), row.text(2), row.text(3), row.integer(4)};
    });
}

Status done(db::Connection& db, std::int64_t id) {
    // Immediate takes the write lock before the read, so no other connection can change the row
    // between reading its op and deleting it.
    auto tx = db::Transaction::begin(db, db::Transaction::Mode::Immediate);
    if (!tx)
        return tx.take_error();

    // A read that fails must fail the whole settling: taken as "no row", it would drop a deletion's
    // outbox row and leave the entry hidden in the queue for good.
    std::optional<std::pair<std::string, std::string>> row_read;
    auto st = db.prepare("SELECT op, client_log_id FROM local_outbox WHERE id = ?1");
    if (!st)
        return st.take_error();
    st->bind(1, id);
    auto row = st->step();
    if (!row)
        return row.take_error();
    if (*row)
        row_read.emplace(st->text(0), st->text(1));

    auto removed = db.execute("DELETE FROM local_outbox WHERE id = ?1", id);
    if (!removed)
        return removed.take_error();
    // An 'update' leaves its queue entry alone. For a deletion the entry may already be gone, if
    // it was sent but never marked synced; the DELETE then matches nothing and the commit still
    // goes ahead.
    if (row_read && row_read->first == "delete") {
        auto confirmed = db.execute("DELETE FROM local_queue WHERE client_log_id = ?1", row_read->second);
        if (!confirmed)
            return confirmed.take_error();
    }
    return tx->commit();
}

Status fail(db::Connection& db, std::int64_t id, const std::string& error) {
    // A single statement needs no explicit transaction; last_error holds just the latest message.
    auto updated = db.execute(
        "UPDATE local_outbox SET attempts = attempts + 1, last_error = ?1 WHERE id = ?2", error, id);
    if (!updated)
        return updated.take_error();
    return {};
}

} // namespace wisp::outbox
