/*
 * Reads and upserts single rows of local_settings, with keys and values bound as parameters.
 */
#include "store/settings.h"

#include "store/text.h"

namespace wisp::settings {

Result<OptionalText> get(db::Connection& db, const std::string& key) {
    auto st = db.prepare("SELECT value FROM local_settings WHERE key = ?1");
    if (!st)
        return st.take_error();
    st->bind(1, key);
    auto row = st->step();
    if (!row)
        return row.take_error();
    // A missing row is no error: it gives an empty optional, distinct from a stored empty text.
    if (!*row)
        return OptionalText();
    return OptionalText(st->text(0));
}

Status set(db::Connection& db, const std::string& key, const std::string& value, const std::string& now) {
    // Trimming serves this test alone, so " theme" and "theme" are two settings.
    if (text::trim(key).empty())
        return fail(kNeedsName);
    // The key is the primary key, so a second write updates the row in place.
    auto written =
        db.execute("INSERT INTO local_settings (key, value, updated_at) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
                   key, value, now);
    if (!written)
        return written.take_error();
    return {};
}

} // namespace wisp::settings
