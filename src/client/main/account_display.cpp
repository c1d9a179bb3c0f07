/*
 * Stateless string helpers for showing an account; neither checks its input, so an empty handle or
 * address simply comes back empty.
 */
#include "client/main/account_display.h"

namespace wisp::client {

QString handle_initials(const QString& handle) {
    return handle.left(2).toUpper();
}

QString server_label(const QString& api_url) {
    for (const auto prefix : {QLatin1String("https://"), QLatin1String("http://")}) {
        if (api_url.startsWith(prefix, Qt::CaseInsensitive))
            return api_url.mid(prefix.size());
    }
    return api_url;
}

} // namespace wisp::client
