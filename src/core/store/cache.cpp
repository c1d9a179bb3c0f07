/*
 * Keeps one row of text per key: set() inserts it or overwrites the text and time of the row
 * already there, and get() reads the text back without looking at its age.
 */
#include "store/cache.h"

namespace wisp::cache {

Result<OptionalText> get(db::Connection& db, const std::string& key) {
    auto st = db.prepare("SELECT json FROM cache_workspace WHERE key = ?1");
    if (!st)
        return st.take_error();
    st->bind(1, key);
    auto row = st->step();
    if (!row)
        return row.take_error();
    // A missing key is a success with an empty optional, not an error.
    if (!*row)
        return OptionalText();
    return OptionalText(st->text(0));
}

Status set(db::Connection& db, const std::string& key, const std::string& json, const std::string& now) {
    auto written =
        db.execute("INSERT INTO cache_workspace (key, json, updated_at) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET json = excluded.json, updated_at = excluded.updated_at",
                   key, json, now);
    if (!written)
        return written.take_error();
    return {};
}

} // namespace wisp::cache
