/*
 * A single query looks in both tables and always yields one row, 0 or 1. It does not filter on
 * `deleted`, so a queue row marked deleted still counts as activity.
 */
#include "store/activity.h"

namespace wisp::activity {

Result<bool> any_between(db::Connection& db, const std::string& from, const std::string& to) {
    auto st =
        db.prepare("SELECT EXISTS (SELECT 1 FROM local_queue WHERE created_at >= ?1 AND created_at < ?2) "
                   "OR EXISTS (SELECT 1 FROM local_commits WHERE created_at >= ?1 AND created_at < ?2)");
    if (!st)
        return st.take_error();
    st->bind(1, from);
    st->bind(2, to);
    auto row = st->step();
    if (!row)
        return row.take_error();
    return *row && st->integer(0) != 0;
}

} // namespace wisp::activity
