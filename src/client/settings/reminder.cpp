#include "client/settings/reminder.h"

#include "client/core_api.h"

#include <QStringList>
#include <QTimeZone>

#include <algorithm>

namespace wisp::client {
namespace {

constexpr std::array<const char*, 7> kDayNames = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

// `date` at `time` in the same time zone as `now`, exactly as named (invalid in a gap).
QDateTime exactly_at(const QDateTime& now, QDate date, QTime time) {
    switch (now.timeSpec()) {
    case Qt::TimeZone:
        return QDateTime(date, time, now.timeZone());
    case Qt::OffsetFromUTC:
        return QDateTime(date, time, Qt::OffsetFromUTC, now.offsetFromUtc());
    case Qt::UTC:
        return QDateTime(date, time, Qt::UTC);
    case Qt::LocalTime:
        break;
    }
    return QDateTime(date, time, Qt::LocalTime);
}

// `date` at `time` in the zone of `now`; a time the clocks skip that day (the change to summer
// time) stands for the first minute after it that exists, so the reminder fires late rather than
// not at all.
QDateTime at_zone_of(const QDateTime& now, QDate date, QTime time) {
    QDateTime at = exactly_at(now, date, time);
    // The longest gap a zone has made is a whole day (Samoa, 2011).
    QDateTime minute(date, QTime(time.hour(), time.minute()));
    for (int tried = 0; !at.isValid() && tried < 26 * 60; ++tried) {
        minute = minute.addSecs(60);
        at = exactly_at(now, minute.date(), minute.time());
    }
    return at;
}

// The first moment of `date` in the zone of `now`: midnight, or the first time after it that
// exists where the day starts in a gap.
QDateTime start_of_day(const QDateTime& now, QDate date) {
    switch (now.timeSpec()) {
    case Qt::TimeZone:
        return date.startOfDay(now.timeZone());
    case Qt::OffsetFromUTC:
        return date.startOfDay(Qt::OffsetFromUTC, now.offsetFromUtc());
    case Qt::UTC:
        return date.startOfDay(Qt::UTC);
    case Qt::LocalTime:
        break;
    }
    return date.startOfDay(Qt::LocalTime);
}

QDateTime next_reminder(const QDateTime& now, const ReminderSettings& settings, const ReminderState& state) {
    if (!settings.enabled || !settings.time.isValid())
        return {};
    const QDate today = now.date();
    // Eight days: today's time may have passed, and the same weekday a week on is the last chance.
    for (int ahead = 0; ahead <= 7; ++ahead) {
        const QDate day = today.addDays(ahead);
        if (!settings.on_weekday(day.dayOfWeek()) || day == state.last_handled)
            continue;
        const QDateTime at = at_zone_of(now, day, settings.time);
        if (at > now)
            return at;
    }
    return {};
}

std::string stamp(const QDateTime& at) {
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

} // namespace

std::string reminder_days_text(const std::array<bool, 7>& days) {
    std::string text;
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (!days[i])
            continue;
        if (!text.empty())
            text += ',';
        text += kDayNames[i];
    }
    return text;
}

ReminderSettings reminder_settings_from(const std::optional<std::string>& enabled,
                                        const std::optional<std::string>& time,
                                        const std::optional<std::string>& days) {
    ReminderSettings s;
    if (enabled == "true" || enabled == "false")
        s.enabled = *enabled == "true";
    if (time) {
        const QTime t = QTime::fromString(QString::fromStdString(*time), QStringLiteral("HH:mm"));
        if (t.isValid())
            s.time = t;
    }
    if (days) {
        std::array<bool, 7> chosen{};
        bool readable = true;
        const QString text = QString::fromStdString(*days).trimmed();
        if (!text.isEmpty()) {
            for (const QString& part : text.split(QLatin1Char(','))) {
                const std::string name = part.trimmed().toLower().toStdString();
                auto it = std::find(kDayNames.begin(), kDayNames.end(), name);
                if (it == kDayNames.end()) {
                    readable = false;
                    break;
                }
                chosen[static_cast<std::size_t>(it - kDayNames.begin())] = true;
            }
        }
        if (readable)
            s.days = chosen;
    }
    return s;
}

Result<ReminderSettings> load_reminder_settings(CoreApi& core) {
    auto enabled = core.settings_get(reminder_keys::kEnabled);
    if (!enabled)
        return enabled.take_error();
    auto time = core.settings_get(reminder_keys::kTime);
    if (!time)
        return time.take_error();
    auto days = core.settings_get(reminder_keys::kDays);
    if (!days)
        return days.take_error();
    return reminder_settings_from(*enabled, *time, *days);
}

Status save_reminder_settings(CoreApi& core, const ReminderSettings& settings) {
    if (auto s = core.settings_set(reminder_keys::kTime,
                                   settings.time.toString(QStringLiteral("HH:mm")).toStdString());
        !s)
        return s;
    if (auto s = core.settings_set(reminder_keys::kDays, reminder_days_text(settings.days)); !s)
        return s;
    // Last: the switch only turns on once the time and days it goes by are stored.
    return core.settings_set(reminder_keys::kEnabled, settings.enabled ? "true" : "false");
}

bool reminder_due(const QDateTime& now, const ReminderSettings& settings, const ReminderState& state) {
    if (!settings.enabled || !settings.time.isValid() || !now.isValid())
        return false;
    const QDate today = now.date();
    if (!settings.on_weekday(today.dayOfWeek()) || state.last_handled == today)
        return false;
    // Only a time passed between two looks at the clock counts: after a start, a wake from sleep
    // or a jump of the clock past it, the time was missed.
    if (!state.last_check.isValid())
        return false;
    const QDateTime at = at_zone_of(now, today, settings.time);
    if (now < at || state.last_check >= at)
        return false;
    return at.msecsTo(now) <= std::chrono::milliseconds(kReminderGrace).count();
}

ReminderDecision decide_reminder(const QDateTime& now, const ReminderSettings& settings,
                                 const ReminderState& state, bool active_today) {
    ReminderDecision d;
    d.fire = reminder_due(now, settings, state) && !active_today;
    ReminderState after = state;
    if (reminder_due(now, settings, state))
        after.last_handled = now.date();
    d.next = next_reminder(now, settings, after);
    const std::chrono::milliseconds longest = kReminderLongestWait;
    if (!d.next.isValid()) {
        d.wake_in = longest;
    } else {
        // A timer may wake a little early; never spin on a time a few milliseconds away.
        const auto until = std::chrono::milliseconds(now.msecsTo(d.next));
        d.wake_in = std::clamp(until, std::chrono::milliseconds(100), longest);
    }
    return d;
}

std::pair<std::string, std::string> local_day_span(const QDateTime& now) {
    const QDate today = now.date();
    return {stamp(start_of_day(now, today)), stamp(start_of_day(now, today.addDays(1)))};
}

} // namespace wisp::client
