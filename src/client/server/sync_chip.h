#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace wisp::client {

class SyncController;

// What the sync status chip is drawn from.
struct SyncFacts {
    bool online = true;
    bool running = false;
    bool failed = false;                        // the last settled run failed
    std::optional<std::string> failure_message; // its message, when it carries one
    std::int64_t waiting = 0;
};

SyncFacts sync_facts(const SyncController& controller);

// The chip's phases, tried in this order.
enum class SyncPhase { Offline, Syncing, Error, Waiting, Online };

struct SyncChip {
    SyncPhase phase = SyncPhase::Online;
    QString text;
    // In the error phase: the failure's message (none for a failure without one); Retry is offered.
    std::optional<QString> message;
    // The chip's tooltip: the whole failure message (the line under the chip may be cut short),
    // or, offline, that the server is still tried; empty otherwise.
    QString tooltip;
    // Whether Retry is offered: after a failure, and offline (the system's reachability is advice;
    // a server it does not see may still answer).
    bool retry = false;
};

SyncChip sync_chip(const SyncFacts& facts);

} // namespace wisp::client
