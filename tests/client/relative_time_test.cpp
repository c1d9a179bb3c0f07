/*
 * Pins the phrases long_relative_time gives for a timestamp against a fixed "now", so the results
 * do not depend on the clock. One table runs through offsets in both directions, and a second test
 * covers time zone offsets and text that is no date.
 */
#include "client/time/relative_time.h"

#include <gtest/gtest.h>

namespace wisp::client {
namespace {

TEST(LongRelativeTime, PhrasesByNearestUnit) {
    const QDateTime now =
        QDateTime::fromString(QStringLiteral("2026-01-10T12:00:00.000Z"), Qt::ISODateWithMs);
    ASSERT_TRUE(now.isValid());
    struct Case {
        qint64 offset_ms; // of the time from now
        const char* expected;
    };
    constexpr qint64 s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
    // The unit is chosen before rounding: 59 min 40 s is still under an hour, so it becomes "60
    // minutes ago". Halves round towards the future: -36 h is -1.5 days and gives "yesterday",
    // while +36 h gives "in 2 days".
    const Case cases[] = {
        {0, "just now"},
        {-30 * s, "just now"},
        {30 * s, "just now"},
        {-59999, "just now"},
        {-60 * s, "1 minute ago"},
        {-90 * s, "1 minute ago"}, // -1.5 rounds up to -1
        {90 * s, "in 2 minutes"},  // 1.5 rounds up to 2
        {-150 * s, "2 minutes ago"},
        {150 * s, "in 3 minutes"},
        {-59 * m - 40 * s, "60 minutes ago"},
        {-h, "1 hour ago"},
        {3 * h, "in 3 hours"},
        {-23 * h - 30 * m, "23 hours ago"},
        {-d, "yesterday"},
        {d, "tomorrow"},
        {-36 * h, "yesterday"},
        {-37 * h, "2 days ago"},
        {36 * h, "in 2 days"},
        {-400 * d, "400 days ago"},
        {-2000 * d, "2,000 days ago"},
        {1234567 * d, "in 1,234,567 days"},
    };
    for (const Case& c : cases) {
        // Milliseconds must be kept: cut to whole seconds, -59999 would become exactly one minute.
        const QString iso = now.addMSecs(c.offset_ms).toString(Qt::ISODateWithMs);
        EXPECT_EQ(long_relative_time(iso, now).toStdString(), c.expected) << iso.toStdString();
    }
}

TEST(LongRelativeTime, ReadsOffsetsAndRejectsGarbage) {
    const QDateTime now =
        QDateTime::fromString(QStringLiteral("2026-01-10T12:00:00.000Z"), Qt::ISODateWithMs);
    // 14:00 at +02:00 is 12:00 UTC, the same moment as now.
    EXPECT_EQ(long_relative_time(QStringLiteral("2026-01-10T14:00:00+02:00"), now),
              QStringLiteral("just now"));
    EXPECT_EQ(long_relative_time(QStringLiteral("2026-01-10T09:00:00Z"), now), QStringLiteral("3 hours ago"));
    for (const char* bad : {"", "yesterday", "2026-13-45T99:00:00Z", "12:00"})
        EXPECT_EQ(long_relative_time(QString::fromLatin1(bad), now), QStringLiteral("just now")) << bad;
}

} // namespace
} // namespace wisp::client
