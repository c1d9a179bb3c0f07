/*
 * Exposes the sync controller as two dispatcher commands: one asks for a run, the other reports
 * how runs stand. Both handlers work on the same controller, so a caller can take the run number
 * from the first answer and look for it in the second.
 */
#include "client/server/sync_remote.h"

#include "bridge/dispatcher.h"
#include "client/server/sync_controller.h"

namespace wisp::client {

namespace {

Json nullable_text(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

// Why a request started nothing, in the words wispctl prints.
std::optional<std::string> refusal(const SyncController& controller) {
    // Offline is no reason: a request from wispctl tries the server all the same.
    if (!controller.credentials())
        return std::string("Wisp is not signed in.");
    return std::nullopt;
}

} // namespace

Json remote_sync_status(const SyncController& controller) {
    const auto& settled = controller.last_settled();
    Json out = Json::object();
    out["run"] = controller.current_run();
    out["inFlight"] = controller.in_flight();
    out["settledRun"] = settled.run;
    // False with settledRun 0 means that no run has settled yet, not that one failed.
    out["succeeded"] = settled.ok;
    out["result"] = settled.result ? Json(*settled.result) : Json(nullptr);
    out["message"] = settled.failure ? nullable_text(settled.failure->shown_message()) : Json(nullptr);
    return out;
}

void add_remote_sync_commands(bridge::Dispatcher& dispatcher, SyncController& controller) {
    SyncController* target = &controller;
    dispatcher.add(kRemoteSyncRequest, [target](const bridge::Request&) {
        const bool started = target->request_sync();
        Json out = Json::object();
        out["started"] = started;
        // Read after the request, because starting a run raises the number: from 4, a started run
        // answers 5.
        out["run"] = target->current_run();
        // A refused request during a run gets a null reason, since the caller can follow that run
        // instead.
        out["reason"] = started || target->in_flight() ? Json(nullptr) : nullable_text(refusal(*target));
        return bridge::Response::value(std::move(out));
    });
    dispatcher.add(kRemoteSyncStatus, [target](const bridge::Request&) {
        return bridge::Response::value(remote_sync_status(*target));
    });
}

} // namespace wisp::client
