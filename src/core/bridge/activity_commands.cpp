// activity_between: whether anything was staged or committed in a span of time (the daily
// reminder asks about the user's local day).
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "bridge/in_db.h"
#include "store/activity.h"
#include "store/queue.h"

namespace wisp::bridge {

void register_activity_commands(Dispatcher& dispatcher) {
    dispatcher.on(commands::kActivityBetween, in_db([](db::Connection& db, const TimeSpan& a) {
                      return activity::any_between(db, a.from, a.to);
                  }));
}

} // namespace wisp::bridge
