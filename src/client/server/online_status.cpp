/*
 * Folds the system's network reachability into one online flag: follow_system reads it once, then
 * subscribes, and both go through set, which signals only real changes.
 */
#include "client/server/online_status.h"

#include <QNetworkInformation>

namespace wisp::client {

OnlineStatus::OnlineStatus(QObject* parent, Follow follow) : QObject(parent) {
    if (qEnvironmentVariable("WISP_FORCE_OFFLINE") == QLatin1String("1")) {
        m_online = false;
        m_following = true; // offline for good: nothing to follow
        return;
    }
    if (follow == Follow::Now)
        follow_system();
}

void OnlineStatus::follow_system() {
    if (m_following)
        return;
    // Set before the load, so a backend that fails to load is not tried again and the flag stays
    // online.
    m_following = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    auto* info = QNetworkInformation::instance();
    auto reachable = [](QNetworkInformation::Reachability r) {
        // Unknown, Local and Site count as online too.
        return r != QNetworkInformation::Reachability::Disconnected;
    };
    set(reachable(info->reachability()));
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            [this, reachable](QNetworkInformation::Reachability r) { set(reachable(r)); });
}

void OnlineStatus::set(bool online) {
    if (online == m_online)
        return;
    m_online = online;
    emit changed(online);
}

} // namespace wisp::client
