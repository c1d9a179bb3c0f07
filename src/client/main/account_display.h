#pragma once

#include <QString>

namespace wisp::client {

// The account avatar's letters: the first two characters of the handle in capitals.
QString handle_initials(const QString& handle);
// The API server address without its "http://" or "https://" prefix.
QString server_label(const QString& api_url);

} // namespace wisp::client
