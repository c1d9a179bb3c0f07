/*
 * Runs the reminder as a chain of checks on one timer, where each check plans the next. A check
 * reads the wall clock, asks the core about the day's activity only when the reminder is due, lets
 * decide_reminder choose whether to show the notice and how long to sleep, and records the outcome
 * in m_state. start() has to come first, because until then reload() ignores settings changes
 * announced on the event bus. The notice's action takes a separate path and opens the quick bar.
 */
#include "client/settings/daily_reminder.h"
#include "client/texts.h"

#include "client/cache/change_notice.h"
#include "client/core_api.h"
#include "events/event_bus.h"
#include "platform/notifications.h"

#include <QTimeZone>

namespace wisp::client {

QString reminder_summary() {
    return ui_text(sync_texts::kReminder);
}

QString reminder_action_label() {
    return ui_text(sync_texts::kStageNow);
}

QDateTime DailyReminder::system_now() {
    // The zone is asked afresh each time: a QDateTime in plain local time would keep the offset
    // that the C library read at start.
    return QDateTime::currentDateTime().toTimeZone(QTimeZone::systemTimeZone());
}

DailyReminder::DailyReminder(CoreApi& core, EventBus& bus, platform::Notifier& notifier, Clock& clock,
                             WallClock wall, QObject* parent)
    : QObject(parent), m_core(core), m_notifier(notifier), m_clock(clock), m_wall(std::move(wall)) {
    connect(&m_notifier, &platform::Notifier::action_invoked, this, &DailyReminder::open_quick_bar);
    bus.listen(QString::fromStdString(m_core.window()), QString::fromLatin1(kLocalChangedEvent), this,
               [this](const Json& payload) {
                   const Json* scopes =
                       payload.is_object() && payload.contains("scopes") ? &payload["scopes"] : nullptr;
                   if (!scopes || !scopes->is_array())
                       return;
                   for (const Json& scope : *scopes) {
                       if (scope.is_string() && scope.get<std::string>() == kReminderScope) {
                           reload();
                           // One reload covers the whole notice, even if the scope is listed
                           // twice.
                           return;
                       }
                   }
               });
}

DailyReminder::~DailyReminder() {
    if (m_timer != 0)
        m_clock.cancel(m_timer);
}

void DailyReminder::start() {
    // Set before the call, since reload() returns at once without it.
    m_started = true;
    reload();
}

void DailyReminder::reload() {
    if (!m_started)
        return;
    // Unreadable settings leave the reminder as it was; Settings shows the error.
    if (auto loaded = load_reminder_settings(m_core))
        m_settings = *loaded;
    check();
}

void DailyReminder::check() {
    const QDateTime now = m_wall();
    bool active = false;
    const bool due = reminder_due(now, m_settings, m_state);
    if (due) {
        const auto [from, to] = local_day_span(now);
        auto answer = m_core.invoke(commands::kActivityBetween, {from, to});
        // Not knowing counts as active: a reminder about work that was logged is worse than none.
        active = !answer || !answer->is_boolean() || answer->get<bool>();
    }
    const ReminderDecision decision = decide_reminder(now, m_settings, m_state, active);
    // Updated only now because reminder_due and decide_reminder both have to see the time of the
    // previous check.
    m_state.last_check = now;
    // The day counts as handled whenever the reminder came due, even if activity kept the notice
    // from being shown.
    if (due)
        m_state.last_handled = now.date();
    m_next = decision.next;
    if (decision.fire) {
        (void)m_notifier.show({reminder_summary(), QString(), reminder_action_label()});
        emit fired();
    }
    schedule(decision.wake_in);
}

void DailyReminder::schedule(std::chrono::milliseconds delay) {
    // check() can also be called directly while a timer is pending. Without this cancel the old
    // timer would still fire and plan its own successor, leaving two chains of checks running.
    if (m_timer != 0)
        m_clock.cancel(m_timer);
    m_timer = m_clock.schedule(delay, [this] {
        // This timer has fired, so its id is cleared before check() reaches schedule(), which
        // would otherwise cancel a spent id.
        m_timer = 0;
        check();
    });
}

void DailyReminder::open_quick_bar() {
    if (m_core.window_show("quick"))
        emit quick_bar_opened();
}

} // namespace wisp::client
