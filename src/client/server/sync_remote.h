#pragma once

#include "common/json.h"

namespace wisp::bridge {
class Dispatcher;
}

namespace wisp::client {

class SyncController;

// Remote requests with which wispctl asks the running app to synchronise and follows the run.
// They join the app's command table, which its local socket serves to processes of the same user.
//
// remote_sync_request (no arguments): requests a run as "Retry" does. Answers
//   {"started": bool, "run": n, "reason": text or null}; when a run is already under way it is not
//   started again and "run" names the one under way.
// remote_sync_status (no arguments): answers {"run": n, "inFlight": bool, "settledRun": n,
//   "succeeded": bool, "result": n or null, "message": text or null}, where the last four describe
//   the latest settled run ("message" null for a failure that carries no message).
inline constexpr char kRemoteSyncRequest[] = "remote_sync_request";
inline constexpr char kRemoteSyncStatus[] = "remote_sync_status";

// Adds both requests for `controller`, which must outlive the dispatcher's use of them.
void add_remote_sync_commands(bridge::Dispatcher& dispatcher, SyncController& controller);

// The status answer for a controller (also what remote_sync_status answers).
Json remote_sync_status(const SyncController& controller);

} // namespace wisp::client
