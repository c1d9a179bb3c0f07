/*
 * Turns the sync controller's state and two cached values, the pending count and the credentials,
 * into the chip, the failure's message and Retry. The controller's signals and both cache
 * callbacks end in render(), which works everything out again from the controller and the stored
 * members. The sources may therefore report in any order.
 */
#include "views/main/sync_status.h"

#include "client/cache/queries.h"
#include "client/cache/readers.h"
#include "client/server/account.h"
#include "client/server/sync_controller.h"
#include "views/main/elided_label.h"
#include "views/main/texts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/chip.h"
#include "views/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wisp::views {

namespace {

// Offline leaves the switch for the neutral role at the end. Without a default case, a compiler
// that checks enum switches can point out a phase added later.
Role role_of(client::SyncPhase phase) {
    switch (phase) {
    case client::SyncPhase::Syncing:
        return Role::Accent;
    case client::SyncPhase::Error:
        return Role::Danger;
    case client::SyncPhase::Waiting:
        return Role::Warning;
    case client::SyncPhase::Online:
        return Role::Success;
    case client::SyncPhase::Offline:
        break;
    }
    return Role::Neutral;
}

} // namespace

SyncStatus::SyncStatus(WindowContext& context, client::SyncController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    // The chip with Retry at the row's end, the failure's message on a line of its own under them:
    // beside both it would keep only a few letters of the sidebar's width. Screen readers meet
    // them in the order chip, message, Retry.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 8);
    layout->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_chip = new Chip(Role::Success, this);
    row->addWidget(m_chip);
    row->addStretch(1);
    m_message = new ElidedLabel(this);
    set_look(m_message, Tone::Muted);
    set_look(m_message, TextSize::Xs);
    // Created after the message although it sits in the row above it, because the reading order
    // follows the order in which the children are made.
    m_retry = new QPushButton(ui_text(main_texts::kRetry), this);
    set_variant(m_retry, Variant::Ghost);
    row->addWidget(m_retry);
    layout->addLayout(row);
    layout->addWidget(m_message);
    // The click only asks for a sync; the chip changes when the controller's signals bring
    // render() back.
    connect(m_retry, &QPushButton::clicked, this, [this] { m_controller.request_sync(); });
    connect(&controller, &client::SyncController::status_changed, this, &SyncStatus::render);
    connect(&controller, &client::SyncController::online_changed, this, &SyncStatus::render);

    m_count = client::queries::pending_count(context.cache(), context.core(),
                                             [this](const client::CacheSnapshot& snapshot) {
                                                 // A snapshot without an integer leaves the last
                                                 // known count in place.
                                                 if (snapshot.data && snapshot.data->is_number_integer())
                                                     m_waiting = snapshot.data->get<std::int64_t>();
                                                 render();
                                             });
    m_credentials = client::queries::credentials(context.cache(), context.core(),
                                                 [this](const client::CacheSnapshot& snapshot) {
                                                     // An object means signed in, and other data, such as
                                                     // a JSON null, means signed out. A snapshot with no
                                                     // data at all changes nothing, so the row does not
                                                     // vanish while there is no answer.
                                                     if (snapshot.data)
                                                         m_signed_in = snapshot.data->is_object();
                                                     render();
                                                 });
    // Draws once even if no callback has run yet; m_signed_in is then still false and the whole
    // widget stays hidden.
    render();
}

void SyncStatus::render() {
    client::SyncFacts facts = client::sync_facts(m_controller);
    // The count comes from the cache subscription and has to be filled in before sync_chip()
    // derives the phase and texts.
    facts.waiting = m_waiting;
    const client::SyncChip chip = client::sync_chip(facts);
    m_phase = chip.phase;
    m_chip->set_text(chip.text);
    m_chip->set_role(role_of(chip.phase));
    const bool error = chip.phase == client::SyncPhase::Error;
    const QString message = chip.message.value_or(QString());
    m_message->set_full_text(message);
    // Outside the error phase the line stays hidden even if there is a message, and an error
    // without one leaves no blank line.
    m_message->setVisible(error && !message.isEmpty());
    m_chip->setToolTip(chip.tooltip);
    m_retry->setVisible(chip.retry);
    // Signed out, the whole widget hides whatever the phase, though phase() still gives the latest
    // one.
    setVisible(m_signed_in);
}

} // namespace wisp::views
