#include "client/time/compact_time.h"
#include "client/texts.h"

#include <cmath>
#include <cstdint>

namespace wisp::client {

namespace {

std::int64_t round_half_up(double value) {
    return static_cast<std::int64_t>(std::floor(value + 0.5));
}

} // namespace

QString compact_relative_time(const QString& iso_time, const QDateTime& now) {
    QDateTime time = QDateTime::fromString(iso_time, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(iso_time, Qt::ISODate);
    if (!time.isValid() || !now.isValid())
        return ui_text(time_texts::kNow);
    // Under a full minute reads "now", as the long form reads "just now": half a minute is not
    // yet "1m".
    const double elapsed_minutes = double(time.msecsTo(now)) / 60000.0;
    if (elapsed_minutes < 1.0)
        return ui_text(time_texts::kNow);
    const std::int64_t minutes = round_half_up(elapsed_minutes);
    if (minutes < 60)
        return ui_text(time_texts::kMinutesShort, int(minutes));
    const std::int64_t hours = round_half_up(double(minutes) / 60.0);
    if (hours < 24)
        return ui_text(time_texts::kHoursShort, int(hours));
    return ui_text(time_texts::kDaysShort, int(round_half_up(double(hours) / 24.0)));
}

} // namespace wisp::client
