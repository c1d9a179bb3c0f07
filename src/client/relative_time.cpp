/*
 * Turns an ISO time into an English phrase by its signed distance from now: the largest unit that
 * fits is chosen, the distance is rounded to a count of it, and the sign picks past or future
 * wording.
 */
#include "client/relative_time.h"

#include <cmath>
#include <cstdint>

namespace wisp::client {

namespace {

QDateTime parse_iso(const QString& text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    return t;
}

// 1234 -> "1,234", as English number formatting writes counts.
QString grouped(std::int64_t n) {
    QString digits = QString::number(n);
    // Working from the right keeps the positions still to come valid: 1234567 gets its commas at 4
    // and then at 1.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

} // namespace

QString long_relative_time(const QString& iso_time, const QDateTime& now) {
    const QDateTime time = parse_iso(iso_time);
    if (!time.isValid() || !now.isValid())
        return QStringLiteral("just now");
    const double seconds = double(now.msecsTo(time)) / 1000.0;

    struct Unit {
        double size;
        const char* one;
        const char* many;
    };
    static constexpr Unit kUnits[] = {
        {86400, "day", "days"}, {3600, "hour", "hours"}, {60, "minute", "minutes"}};
    for (const Unit& unit : kUnits) {
        // The unit is chosen before rounding, so 23 hours 50 minutes ago stays in hours and
        // becomes "24 hours ago", while 36 hours ago gives -1 day, "yesterday". The count cannot
        // be 0 past this point.
        if (unit.size > std::abs(seconds))
            continue;
        // Halves round upwards: -1.5 -> -1, 2.5 -> 3.
        const auto count = static_cast<std::int64_t>(std::floor(seconds / unit.size + 0.5));
        if (unit.size == 86400 && count == -1)
            return QStringLiteral("yesterday");
        if (unit.size == 86400 && count == 1)
            return QStringLiteral("tomorrow");
        const std::int64_t magnitude = count < 0 ? -count : count;
        const QString phrase =
            grouped(magnitude) + u' ' + QLatin1String(magnitude == 1 ? unit.one : unit.many);
        return count < 0 ? phrase + QStringLiteral(" ago") : QStringLiteral("in ") + phrase;
    }
    return QStringLiteral("just now");
}

QString long_relative_time(const QString& iso_time) {
    return long_relative_time(iso_time, QDateTime::currentDateTimeUtc());
}

} // namespace wisp::client
