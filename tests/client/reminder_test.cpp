// The daily reminder's rule: given the local time now, the settings, the last look at the clock
// and the day already dealt with, and whether anything was staged today: fire or not, and the next
// reminder time. Times carry their UTC offset, so a change of time zone is a change of offset.
#include "client/settings/reminder.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <tuple>

namespace wisp::client {
namespace {

using namespace std::chrono_literals;

constexpr int kBerlin = 3600; // the offsets of two time zones, in seconds east of UTC
constexpr int kLondon = 0;

// 2026-12-14 is a Monday.
QDateTime at(int day_of_month, const char* time, int offset = kBerlin) {
    return QDateTime(QDate(2026, 12, day_of_month),
                     QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm:ss.zzz")),
                     Qt::OffsetFromUTC, offset);
}

ReminderSettings on() {
    ReminderSettings s;
    s.enabled = true;
    return s; // 17:30, Monday to Friday
}

struct Case {
    const char* name;
    ReminderSettings settings;
    QDateTime now;
    QDateTime last_check;
    QDate handled;
    bool active_today;
    bool fire;
    QDateTime next;
};

TEST(ReminderRule, Table) {
    ReminderSettings off = on();
    off.enabled = false;
    ReminderSettings no_days = on();
    no_days.days = {};
    ReminderSettings weekend = on();
    weekend.days = {false, false, false, false, false, true, true};
    const QDate monday(2026, 12, 14);

    const Case cases[] = {
        {"before the time",
         on(),
         at(14, "17:00:00.000"),
         at(14, "16:59:00.000"),
         {},
         false,
         false,
         at(14, "17:30:00.000")},
        {"the timer wakes at the time",
         on(),
         at(14, "17:30:00.020"),
         at(14, "17:29:10.000"),
         {},
         false,
         true,
         at(15, "17:30:00.000")},
        {"something was staged today",
         on(),
         at(14, "17:30:00.020"),
         at(14, "17:29:10.000"),
         {},
         true,
         false,
         at(15, "17:30:00.000")},
        {"a wake a minute late still counts",
         on(),
         at(14, "17:31:30.000"),
         at(14, "17:29:10.000"),
         {},
         false,
         true,
         at(15, "17:30:00.000")},
        {"started after the time: not late",
         on(),
         at(14, "17:30:05.000"),
         {},
         {},
         false,
         false,
         at(15, "17:30:00.000")},
        {"woke from sleep long after the time",
         on(),
         at(14, "19:02:00.000"),
         at(14, "17:20:00.000"),
         {},
         false,
         false,
         at(15, "17:30:00.000")},
        {"the clock was put forward past the time",
         on(),
         at(14, "18:00:00.000"),
         at(14, "17:00:00.000"),
         {},
         false,
         false,
         at(15, "17:30:00.000")},
        {"already looked after the time",
         on(),
         at(14, "17:30:40.000"),
         at(14, "17:30:01.000"),
         {},
         false,
         false,
         at(15, "17:30:00.000")},
        {"the clock was put back after it fired", on(), at(14, "17:30:20.000"), at(14, "17:29:50.000"),
         monday, false, false, at(15, "17:30:00.000")},
        {"a handled day yesterday does not hold today", on(), at(15, "17:30:01.000"), at(15, "17:29:50.000"),
         monday, false, true, at(16, "17:30:00.000")},
        {"Friday's next is Monday",
         on(),
         at(18, "17:30:01.000"),
         at(18, "17:29:50.000"),
         {},
         false,
         true,
         at(21, "17:30:00.000")},
        {"not a chosen day",
         on(),
         at(19, "17:30:01.000"),
         at(19, "17:29:50.000"),
         {},
         false,
         false,
         at(21, "17:30:00.000")},
        {"weekend only, on a Monday",
         weekend,
         at(14, "17:30:01.000"),
         at(14, "17:29:50.000"),
         {},
         false,
         false,
         at(19, "17:30:00.000")},
        {"off", off, at(14, "17:30:01.000"), at(14, "17:29:50.000"), {}, false, false, {}},
        {"on with no day", no_days, at(14, "17:30:01.000"), at(14, "17:29:50.000"), {}, false, false, {}},
        // Moving west at 17:25 Berlin (16:25 UTC): Berlin's 17:30 never comes; London's does.
        {"moved west: the time by the new zone",
         on(),
         at(14, "16:26:00.000", kLondon),
         at(14, "17:25:00.000"),
         {},
         false,
         false,
         at(14, "17:30:00.000", kLondon)},
        {"moved west: fires at the new zone's time",
         on(),
         at(14, "17:30:01.000", kLondon),
         at(14, "17:29:30.000", kLondon),
         {},
         false,
         true,
         at(15, "17:30:00.000", kLondon)},
        // Fired in Berlin, then moved west: London's 17:30 the same day is not a second reminder.
        {"moved west after it fired", on(), at(14, "17:30:01.000", kLondon), at(14, "17:29:30.000", kLondon),
         monday, false, false, at(15, "17:30:00.000", kLondon)},
        // Moving east at 17:20 London (18:20 Berlin): the time has gone by in the new zone.
        {"moved east past the time",
         on(),
         at(14, "18:21:00.000"),
         at(14, "17:20:00.000", kLondon),
         {},
         false,
         false,
         at(15, "17:30:00.000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReminderState state{c.last_check, c.handled};
        const ReminderDecision d = decide_reminder(c.now, c.settings, state, c.active_today);
        EXPECT_EQ(d.fire, c.fire);
        EXPECT_EQ(d.next, c.next) << d.next.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_LE(d.wake_in, std::chrono::milliseconds(kReminderLongestWait));
        EXPECT_GT(d.wake_in, 0ms);
    }
}

TEST(ReminderRule, WakesAtTheTimeOrWithinAMinute) {
    const ReminderState state{at(14, "17:29:00.000"), {}};
    EXPECT_EQ(decide_reminder(at(14, "17:29:45.000"), on(), state, false).wake_in, 15s);
    EXPECT_EQ(decide_reminder(at(14, "12:00:00.000"), on(), state, false).wake_in, 60s);
    // A timer that woke a hair early does not spin.
    EXPECT_EQ(decide_reminder(at(14, "17:29:59.990"), on(), state, false).wake_in, 100ms);
}

TEST(ReminderRule, LocalDaySpanIsTheLocalDayInUtc) {
    auto [from, to] = local_day_span(at(14, "00:30:00.000"));
    EXPECT_EQ(from, "2026-12-13T23:00:00.000Z");
    EXPECT_EQ(to, "2026-12-14T23:00:00.000Z");
    std::tie(from, to) = local_day_span(at(14, "23:59:59.999", -5 * 3600));
    EXPECT_EQ(from, "2026-12-14T05:00:00.000Z");
    EXPECT_EQ(to, "2026-12-15T05:00:00.000Z");
}

// Days on which the clocks skip an hour: a reminder time in the gap fires at the first minute that
// exists after it, and a day that starts in the gap spans from its first moment.
TEST(ReminderRule, DaylightSavingDaysInRealZones) {
    struct Zone {
        const char* zone;
        QDate day;
        QTime reminder;
        const char* fires_utc; // the first minute after the skipped time
        const char* day_from;  // the local day's span in UTC
        const char* day_to;
    };
    const Zone zones[] = {
        {"Europe/Berlin", QDate(2026, 3, 29), QTime(2, 30), "2026-03-29T01:00:00.000Z",
         "2026-03-28T23:00:00.000Z", "2026-03-29T22:00:00.000Z"},
        {"America/New_York", QDate(2026, 3, 8), QTime(2, 15), "2026-03-08T07:00:00.000Z",
         "2026-03-08T05:00:00.000Z", "2026-03-09T04:00:00.000Z"},
        // The clocks go from midnight to one: the day starts at one.
        {"America/Havana", QDate(2026, 3, 8), QTime(0, 30), "2026-03-08T05:00:00.000Z",
         "2026-03-08T05:00:00.000Z", "2026-03-09T04:00:00.000Z"},
        {"Asia/Beirut", QDate(2026, 3, 29), QTime(0, 0), "2026-03-28T22:00:00.000Z",
         "2026-03-28T22:00:00.000Z", "2026-03-29T21:00:00.000Z"},
    };
    const auto stamp = [](const QDateTime& t) {
        return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
    };
    for (const auto& z : zones) {
        const QTimeZone zone(z.zone);
        ASSERT_TRUE(zone.isValid()) << z.zone;
        ReminderSettings every_day = on();
        every_day.days = {true, true, true, true, true, true, true};
        every_day.time = z.reminder;
        const QDateTime fires =
            QDateTime::fromString(QString::fromLatin1(z.fires_utc), Qt::ISODateWithMs).toTimeZone(zone);

        // Looked at the minute before: the next reminder is that first minute, and it fires then.
        const QDateTime before = fires.addSecs(-60);
        const ReminderDecision ahead = decide_reminder(before, every_day, {before.addSecs(-60), {}}, false);
        EXPECT_EQ(stamp(ahead.next), z.fires_utc) << z.zone;
        const QDateTime woke = fires.addSecs(1);
        EXPECT_TRUE(decide_reminder(woke, every_day, {before, {}}, false).fire) << z.zone;

        const auto [from, to] = local_day_span(QDateTime(z.day, QTime(12, 0), zone));
        EXPECT_EQ(from, z.day_from) << z.zone;
        EXPECT_EQ(to, z.day_to) << z.zone;
    }
}

TEST(ReminderSettingsText, ReadsWhatIsStoredAndDefaultsWhatIsNot) {
    const ReminderSettings defaults;
    EXPECT_EQ(reminder_settings_from(std::nullopt, std::nullopt, std::nullopt), defaults);
    EXPECT_FALSE(defaults.enabled);
    EXPECT_EQ(defaults.time, QTime(17, 30));
    EXPECT_EQ(reminder_days_text(defaults.days), "mon,tue,wed,thu,fri");

    ReminderSettings s = reminder_settings_from("true", "08:05", "sat, SUN");
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.time, QTime(8, 5));
    EXPECT_EQ(reminder_days_text(s.days), "sat,sun");
    EXPECT_EQ(reminder_days_text(reminder_settings_from("true", "08:05", "").days), "");

    // Unreadable values (edited by hand) leave that one setting at its default.
    s = reminder_settings_from("yes", "25:00", "mon,funday");
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.time, QTime(17, 30));
    EXPECT_EQ(s.days, defaults.days);
}

} // namespace
} // namespace wisp::client
