/*
 * Maps the sync controller's state to what the status chip draws, in two steps: sync_facts copies
 * the state into a plain struct, and sync_chip picks phase, text and tooltip from that struct
 * alone. The first matching condition returns, so being offline hides a run or a failure, and
 * waiting changes get their own phase only when nothing else applies.
 */
#include "client/server/sync_chip.h"
#include "client/texts.h"

#include "client/server/sync_controller.h"

namespace wisp::client {

SyncFacts sync_facts(const SyncController& controller) {
    SyncFacts facts;
    facts.online = controller.online();
    facts.running = controller.in_flight();
    facts.failed = !facts.running && controller.status() == SyncController::Status::Failed;
    if (facts.failed && controller.last_failure())
        facts.failure_message = controller.last_failure()->shown_message();
    // A count that has not been read yet is taken as 0, so the chip shows nothing waiting until
    // the first reading.
    facts.waiting = controller.waiting_count().value_or(0);
    return facts;
}

SyncChip sync_chip(const SyncFacts& facts) {
    const std::int64_t n = facts.waiting;
    if (!facts.online) {
        const QString tip = ui_text(sync_texts::kOfflineTip);
        if (n > 0)
            return {SyncPhase::Offline, ui_text(sync_texts::kOfflineWaiting, int(n)), std::nullopt, tip,
                    true};
        return {SyncPhase::Offline, ui_text(sync_texts::kOffline), std::nullopt, tip, true};
    }
    if (facts.running)
        return {SyncPhase::Syncing, ui_text(sync_texts::kSyncing), std::nullopt, {}, false};
    if (facts.failed) {
        std::optional<QString> message;
        // An empty message is treated as none.
        if (facts.failure_message && !facts.failure_message->empty())
            message = QString::fromStdString(*facts.failure_message);
        return {SyncPhase::Error, ui_text(sync_texts::kSyncError), message, message.value_or(QString()),
                true};
    }
    if (n > 0)
        return {SyncPhase::Waiting, ui_text(sync_texts::kWaiting, int(n)), std::nullopt, {}, false};
    return {SyncPhase::Online, ui_text(sync_texts::kOnline), std::nullopt, {}, false};
}

} // namespace wisp::client
