#pragma once

#include "client/composer/composer_state.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>

namespace wisp {
class EventBus;
}

namespace wisp::client {

class CoreApi;
class DataCache;

// How an action ended: on failure the message for the toast (the core's text, or "Try again.").
struct ActionOutcome {
    bool ok = false;
    QString message;
    std::int64_t committed = 0; // entries the commit took
};

// Where an action's refresh and notice go.
struct ComposerRoads {
    CoreApi& core;
    DataCache& cache;
    EventBus& bus;
    QString window_label;
};

// Stages the entry text with a new id and the recognised link's url; on success clears the text,
// calls `staged` (the entry is stored by then: the quick bar hides there, before any list is read
// again), refreshes the staged list and the waiting count and tells the other window. Does nothing
// (and fails without a message) unless the state can stage. The pending action covers the whole run.
QCoro::Task<ActionOutcome> stage_entry(ComposerState& state, ComposerRoads roads,
                                       std::function<void()> staged = {});

// Commits the selected listed entries (or, with none selected, the entry text staged first) with
// the type, domain and attached proofs; on success clears text and proofs, keeps type and domain,
// refreshes and tells the other window.
QCoro::Task<ActionOutcome> commit_entries(ComposerState& state, ComposerRoads roads);

// "<n> items will be sent for scoring."
QString committed_description(std::int64_t count);

} // namespace wisp::client
