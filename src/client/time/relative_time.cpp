/*
 * Words the distance between two times in the largest unit that fits, from days down to minutes,
 * in the user's language. The sign of the distance chooses between past and future wording, and an
 * invalid time falls back to "just now".
 */
#include "client/time/relative_time.h"
#include "client/texts.h"

#include <QLocale>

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

// 1234 -> "1,234" in English, "1.234" in German: the count as the user's language writes it
// (English grouping where the locale is the plain C one).
QString grouped(std::int64_t n) {
    const QLocale locale;
    if (locale.language() != QLocale::C)
        return locale.toString(qlonglong(n));
    QString digits = QString::number(n);
    // Walks from the right so earlier positions stay valid: 1234567 becomes 1234,567 and then
    // 1,234,567. The caller passes a magnitude, so there is no minus sign to group.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

} // namespace

QString long_relative_time(const QString& iso_time, const QDateTime& now) {
    const QDateTime time = parse_iso(iso_time);
    if (!time.isValid() || !now.isValid())
        return ui_text(time_texts::kJustNow);
    const double seconds = double(now.msecsTo(time)) / 1000.0;
    struct Unit {
        double size;
        Text ago;
        Text ahead;
    };
    static constexpr Unit kUnits[] = {{86400, time_texts::kDaysAgo, time_texts::kInDays},
                                      {3600, time_texts::kHoursAgo, time_texts::kInHours},
                                      {60, time_texts::kMinutesAgo, time_texts::kInMinutes}};
    for (const Unit& unit : kUnits) {
        // The unit is chosen before rounding, so 3599 seconds ahead reads "in 60 minutes", not "in
        // 1 hour". Past this test the distance is at least one unit, so the count cannot round to
        // zero.
        if (unit.size > std::abs(seconds))
            continue;
        // Halves round upwards: -1.5 -> -1, 2.5 -> 3.
        const auto count = static_cast<std::int64_t>(std::floor(seconds / unit.size + 0.5));
        if (unit.size == 86400 && count == -1)
            return ui_text(time_texts::kYesterday);
        if (unit.size == 86400 && count == 1)
            return ui_text(time_texts::kTomorrow);
        const std::int64_t magnitude = count < 0 ? -count : count;
        // The form follows the count; counts past what an int holds take the many-form.
        const int form = magnitude > 1000000000 ? 1000000000 : int(magnitude);
        // The form only selects the plural wording; the visible number is the grouped text put in
        // for %1.
        return ui_text(count < 0 ? unit.ago : unit.ahead, form).arg(grouped(magnitude));
    }
    return ui_text(time_texts::kJustNow);
}

QString long_relative_time(const QString& iso_time) {
    return long_relative_time(iso_time, QDateTime::currentDateTimeUtc());
}

} // namespace wisp::client
