#pragma once

#include "common/json.h"
#include "common/result.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wisp::client {

class CoreApi;

// Data-cache readers of the local queue: the staged entries as the core answers them (a JSON array
// of LocalEntry records; staged_from_json reads them), and the waiting count as a number.
QCoro::Task<Result<Json>> staged_reader(CoreApi& core);
QCoro::Task<Result<Json>> waiting_count_reader(CoreApi& core);

// The client log ids of a staged list as the reader answers it (records without one are skipped).
std::vector<std::string> staged_ids(const Json& staged);
// The same as views of the texts in `staged`, valid while it is.
std::vector<std::string_view> staged_id_views(const Json& staged);

// Whether the system has a network: offline only while the system's network information reports
// none at all; online where it has no backend. WISP_FORCE_OFFLINE=1 makes it offline for good
// (for trying the offline states without pulling a cable).
class OnlineStatus : public QObject {
    Q_OBJECT
public:
    // When to start following the system's network information. Loading it takes a plugin and a
    // conversation with the network service, which nothing shown at start-up waits for.
    enum class Follow { Now, Later };
    explicit OnlineStatus(QObject* parent = nullptr, Follow follow = Follow::Now);
    bool online() const { return m_online; }
    // Starts following the system's network information (once; online until then), and tells
    // `changed` if it finds the system offline.
    void follow_system();

signals:
    void changed(bool online);

private:
    void set(bool online);
    bool m_online = true;
    bool m_following = false;
};

} // namespace wisp::client
