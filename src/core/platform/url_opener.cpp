/*
 * Opens an address in the browser only after its normalised text has matched the built-in
 * allow-list. open() and allowed() both go through normalised(), so the URL handed on is the one
 * that was checked. The replaceable opener is one process-wide function.
 */
#include "platform/url_opener.h"

#include "platform/allow_lists.h"
#include "platform/wildcard.h"

#include <QDesktopServices>

namespace wisp::url_opener {

namespace {

OpenFunction& open_function() {
    static OpenFunction function;
    return function;
}

// The address as the browser will receive it, or an invalid URL when it cannot be checked safely.
QUrl normalised(const QString& address) {
    // Tolerant parsing mends small slips such as a raw space. An address without a scheme, such as
    // "example.com", counts as relative and is refused.
    QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative())
        return {};
    // "http://localhost:x@example.com" would match "http://localhost:*" while going elsewhere.
    if (!url.userInfo().isEmpty())
        return {};
    return url;
}

} // namespace

bool allowed(const QString& address, const QStringList& patterns) {
    const QUrl url = normalised(address);
    if (!url.isValid())
        return false;
    const QString text = url.toString(QUrl::FullyEncoded);
    for (const QString& pattern : patterns) {
        if (wildcard_match(pattern, text))
            return true;
    }
    return false;
}

QStringList builtInAllowList() {
    QStringList list;
    // The size is passed because a string_view need not end in a NUL.
    for (std::string_view entry : allow_lists::kOpener)
        list.append(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    return list;
}

Status open(const QString& address) {
    if (!allowed(address, builtInAllowList()))
        return fail(kNotAllowedPrefix + address.toStdString());
    const QUrl url = normalised(address);
    const bool opened = open_function() ? open_function()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        return fail("Could not open " + url.toString(QUrl::FullyEncoded).toStdString() + " in the browser.");
    return {};
}

void set_open_function(OpenFunction function) {
    open_function() = std::move(function);
}

} // namespace wisp::url_opener
