#pragma once

#include <QDateTime>
#include <QString>

namespace wisp::client {

// The age of a staged entry at a glance: "now", "45m", "3h", "2d". Under a minute (or in the future,
// or a time that does not parse) it reads "now"; then minutes, hours and days, each rounded to the
// nearest whole number with halves up.
QString compact_relative_time(const QString& iso_time, const QDateTime& now);

} // namespace wisp::client
