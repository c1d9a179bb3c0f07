#pragma once

#include "client/settings/reminder.h"
#include "client/time/clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

namespace wisp {
class EventBus;
}
namespace wisp::platform {
class Notifier;
}

namespace wisp::client {

class CoreApi;

// The local-change scope that tells the reminder its settings changed.
inline constexpr char kReminderScope[] = "reminder";

// The texts of the reminder's notice.
QString reminder_summary();
QString reminder_action_label();

// Runs the daily reminder for the whole app: looks at the wall clock at least once a minute (and
// at the reminder time), asks the core whether anything was staged or committed today when the
// time comes, shows the notice when not, and opens the quick bar when its action is chosen.
class DailyReminder : public QObject {
    Q_OBJECT
public:
    // The local time now, in the system's time zone as it is now (it may change while Wisp runs).
    using WallClock = std::function<QDateTime()>;
    static QDateTime system_now();

    DailyReminder(CoreApi& core, EventBus& bus, platform::Notifier& notifier, Clock& clock = Clock::system(),
                  WallClock wall = &DailyReminder::system_now, QObject* parent = nullptr);
    ~DailyReminder() override;

    // Reads the settings and looks at the clock for the first time. A reminder time that has
    // already passed today is not shown.
    void start();
    // Reads the settings again (they were changed in Settings) and plans from them.
    void reload();
    // Looks at the clock now: the timer's work, also callable when the system says time changed.
    void check();

    const ReminderSettings& settings() const { return m_settings; }
    // The next reminder time; invalid when the reminder is off or has no day.
    const QDateTime& next() const { return m_next; }

signals:
    // The notice was shown (or would have been, with no notification service).
    void fired();
    // The quick bar was asked to open from the notice.
    void quick_bar_opened();

private:
    void open_quick_bar();
    void schedule(std::chrono::milliseconds delay);

    CoreApi& m_core;
    platform::Notifier& m_notifier;
    Clock& m_clock;
    WallClock m_wall;
    ReminderSettings m_settings;
    ReminderState m_state;
    QDateTime m_next;
    Clock::TimerId m_timer = 0;
    bool m_started = false;
};

} // namespace wisp::client
