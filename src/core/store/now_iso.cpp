/*
 * Turns Unix seconds into UTC text by integer arithmetic alone, so neither locale nor time zone
 * affects it; the current time is read from the system clock and takes the same path.
 */
#include "store/now_iso.h"

#include <chrono>
#include <cstdio>

namespace wisp {

std::string iso_from_unix_seconds(std::int64_t seconds) {
    const std::int64_t s = seconds < 0 ? 0 : seconds;
    const std::int64_t days = s / 86400;
    const std::int64_t secs = s % 86400;

    // Civil date of a day number, with years starting on 1 March so that the leap day is last.
    const std::int64_t z = days + 719468;
    // Day 0 gives z 719468, era 4, doe 135080, yoe 369 and doy 306; mp 10 then yields day 1 of
    // month 1.
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they count one more: 369 + 1600 + 1 =
    // 1970.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.000Z",
                  static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(secs / 3600), static_cast<long long>(secs % 3600 / 60),
                  static_cast<long long>(secs % 60));
    return buffer;
}

std::string now_iso() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // The cast drops the fraction of a second.
    return iso_from_unix_seconds(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
}

} // namespace wisp
