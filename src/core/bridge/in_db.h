#pragma once

#include "bridge/request.h"
#include "store/queue.h"

#include <type_traits>
#include <utility>

namespace wisp::bridge {

// A command's handler that runs `work(db, args)` on a connection of its own, opened for it and
// closed before the command answers; a database that cannot be opened answers its error.
template <typename Work> auto in_db(Work work) {
    return [work = std::move(work)](const auto& args) {
        auto db = queue::open();
        using Out = decltype(work(*db, args));
        if (!db) {
            if constexpr (std::is_same_v<Out, Response>)
                return Response::error(db.error());
            else
                return Out(db.take_error());
        }
        return work(*db, args);
    };
}

} // namespace wisp::bridge
