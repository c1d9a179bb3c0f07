// activity_between: whether anything was staged or committed in a span of time (the daily
// reminder asks about the user's local day).
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "store/activity.h"
#include "store/queue.h"

namespace wisp::bridge {

void register_activity_commands(Dispatcher& dispatcher) {
    // {"from": time stamp, "to": time stamp} -> bool; from inclusive, to exclusive
    dispatcher.add("activity_between", [](const Request& r) {
        Args a(r);
        auto from = a.string("from");
        auto to = a.string("to");
        if (!a.ok())
            return a.rejection();
        auto db = queue::open();
        if (!db)
            return Response::error(db.error());
        auto any = activity::any_between(*db, from, to);
        if (!any)
            return Response::error(any.error());
        return Response::value(Json(*any));
    });
}

} // namespace wisp::bridge
