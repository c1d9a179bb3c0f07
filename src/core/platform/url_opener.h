#pragma once

#include "common/result.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Opens addresses in the user's default browser, only those on the opener allow-list.
namespace wisp::url_opener {

inline constexpr const char* kNotAllowedPrefix = "url not allowed to be opened: ";

// What actually opens a checked address; true when the system took it.
using OpenFunction = std::function<bool(const QUrl&)>;

// Whether the address may be opened: it must parse as an absolute URL without user name or password,
// and its normalised text must match one of the wildcard patterns ("*" any run of characters).
bool allowed(const QString& address, const QStringList& patterns);

// The built-in opener allow-list.
QStringList builtInAllowList();

// Checks the address against the built-in list and opens it; refused addresses open nothing.
Status open(const QString& address);

// Replaces the system opener (QDesktopServices) for tests; an empty function restores it.
void set_open_function(OpenFunction function);

} // namespace wisp::url_opener
