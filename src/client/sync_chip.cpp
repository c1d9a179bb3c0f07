/*
 * Condenses the sync controller's state into a few facts, then picks the chip's phase, label and
 * tooltip from those facts alone. The first matching case wins: offline, running, failed, waiting,
 * online.
 */
#include "client/sync_chip.h"

#include "client/sync_controller.h"

namespace wisp::client {

SyncFacts sync_facts(const SyncController& controller) {
    SyncFacts facts;
    facts.online = controller.online();
    facts.running = controller.in_flight();
    // A run in progress hides the previous failure, so a retry shows as syncing rather than as an
    // error.
    facts.failed = !facts.running && controller.status() == SyncController::Status::Failed;
    if (facts.failed && controller.last_failure())
        facts.failure_message = controller.last_failure()->shown_message();
    // A count that cannot be had is shown as nothing waiting.
    facts.waiting = controller.waiting_count().value_or(0);
    return facts;
}

SyncChip sync_chip(const SyncFacts& facts) {
    const std::int64_t n = facts.waiting;
    // Tested first, so being offline hides a failure or a run; with 3 waiting the label is
    // "Offline, 3 waiting".
    if (!facts.online) {
        const QString tip = QStringLiteral("The system reports no network. Wisp still tries the server "
                                           "once a minute, and when you press Retry.");
        if (n > 0)
            return {SyncPhase::Offline, QStringLiteral("Offline, %1 waiting").arg(n), std::nullopt, tip,
                    true};
        return {SyncPhase::Offline, QStringLiteral("Offline"), std::nullopt, tip, true};
    }
    if (facts.running)
        return {SyncPhase::Syncing, QStringLiteral("Syncing"), std::nullopt, {}, false};
    if (facts.failed) {
        std::optional<QString> message;
        // An empty message counts as none, which leaves the tooltip empty too.
        if (facts.failure_message && !facts.failure_message->empty())
            message = QString::fromStdString(*facts.failure_message);
        return {SyncPhase::Error, QStringLiteral("Sync error"), message, message.value_or(QString()), true};
    }
    if (n > 0)
        return {SyncPhase::Waiting, QStringLiteral("%1 waiting").arg(n), std::nullopt, {}, false};
    return {SyncPhase::Online, QStringLiteral("Online"), std::nullopt, {}, false};
}

} // namespace wisp::client
