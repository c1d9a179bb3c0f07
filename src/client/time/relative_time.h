#pragma once

#include <QDateTime>
#include <QString>

namespace wisp::client {

// An English phrase for an ISO time relative to `now`: "yesterday", "3 hours ago", "in 5 minutes",
// "400 days ago"; "just now" within a minute either way or when the time does not parse.
QString long_relative_time(const QString& iso_time, const QDateTime& now);
// Relative to the current time.
QString long_relative_time(const QString& iso_time);

} // namespace wisp::client
