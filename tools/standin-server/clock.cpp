/*
 * Reads the system clock in milliseconds and converts such counts to UTC text and back. Both
 * conversions go through a broken-down UTC time, so the machine's time zone plays no part.
 */
#include "clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace standin {

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// 1500 splits into second 1 and 500 ms, giving 1970-01-01T00:00:01.500Z.
std::string iso_from_ms(std::int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return buffer;
}

std::optional<std::int64_t> ms_from_iso(const std::string& text) {
    int year, month, day, hour, minute, second, used = 0;
    // %n is not counted in the result, so six fields are a full match. Requiring 19 consumed
    // characters refuses unpadded fields such as a one-digit month.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &used) != 6 ||
        used != 19)
        return std::nullopt;
    std::size_t pos = 19;
    int millis = 0;
    if (pos < text.size() && text[pos] == '.') {
        // Each digit weighs a tenth of the one before: ".5" gives 500, and ".1239" gives 123
        // because the scale has reached 0 by the fourth digit.
        int scale = 100;
        ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            millis += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
    }
    std::string zone = text.substr(pos);
    if (zone != "Z" && zone != "+00:00")
        return std::nullopt;
    // Second 60 admits a leap second, which timegm carries into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000 + millis;
}

} // namespace standin
