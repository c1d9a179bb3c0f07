#pragma once

#include "client/cache/cache_keys.h"
#include "client/cache/data_cache.h"
#include "client/core_api.h"
#include "client/server/sync.h"
#include "client/time/clock.h"
#include "common/result.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <optional>

namespace wisp {
class EventBus;
}

namespace wisp::client {

class Account;
class ApiClient;

// Decides when the main window synchronises: when the waiting count, the credentials or the online
// flag change with something waiting, every 60 seconds, and on Retry. One run at a time: requests
// made while a run is under way are dropped, not remembered. When a run settles it signs the user
// out after a 401, refreshes the waiting count, the staged list, the workspace and the GitHub work
// and tells the other window with the "sync" notice.
class SyncController : public QObject {
    Q_OBJECT
public:
    enum class Status { Idle, Running, Succeeded, Failed };
    static constexpr std::chrono::milliseconds kTimerPeriod{60000};

    SyncController(CoreApi& core, ApiClient& api, DataCache& cache, Clock& clock = Clock::system(),
                   QObject* parent = nullptr);
    ~SyncController() override;

    // Signs out after a run that the server answered 401 (without it the key stays).
    void set_account(Account* account) { m_account = account; }
    // Where the "sync" notice goes, and the label it carries.
    void set_event_bus(EventBus* bus, QString window_label = QStringLiteral("main"));
    void set_progress_hook(ProgressHook hook) { m_progress = std::move(hook); }
    void set_github_renewal(GithubRenewal renewal) { m_renewal = std::move(renewal); }

    // Takes the online flag from the system's network information: offline only while it reports
    // no network at all. Where no backend is available the flag stays as it is (online).
    void follow_system_network();

    // Starts reading the waiting count and the credentials through the data cache and the timer.
    void start();

    // What asks for a run. The system's reachability is advice: while it says offline, a change
    // starts nothing, but the timer and the user (Retry, wispctl sync) still try one quiet run,
    // so that a server the system does not see (a routed subnet, a VPN) is reached all the same.
    enum class Trigger { Change, Timer, User };

    // Starts a run when credentials exist, no run is under way and the flag says online (or the
    // trigger may try anyway); answers whether one started. Otherwise nothing happens and the
    // request is forgotten.
    bool request_sync(Trigger trigger = Trigger::User);

    // The system's reachability.
    void set_online(bool online);

    Status status() const { return m_status; }
    // The failure of the last settled run, while its status is Failed.
    const std::optional<Error>& last_failure() const { return m_failure; }
    // The result of the last run that succeeded: entries flushed plus commits published.
    std::optional<std::int64_t> last_result() const { return m_result; }
    bool in_flight() const { return m_in_flight; }
    // Online when the system says so, or when the server answered a run although it says offline
    // (until a run fails to reach it, or the system's state changes).
    bool online() const { return m_online || m_reached; }
    // Whether the system's reachability says online.
    bool system_online() const { return m_online; }
    std::optional<std::int64_t> waiting_count() const { return m_count; }
    const std::optional<StoredCredentials>& credentials() const { return m_credentials; }
    // The number of the latest run started (0 before the first).
    std::uint64_t current_run() const { return m_run; }

    // How the latest run that has settled ended (its refreshes included), whatever runs followed.
    struct Settled {
        std::uint64_t run = 0; // 0 before the first
        bool ok = false;
        std::optional<std::int64_t> result;
        std::optional<Error> failure;
    };
    const Settled& last_settled() const { return m_settled; }

signals:
    void status_changed();
    void online_changed(bool online);
    // A run has settled and its refreshes have completed.
    void run_settled(quint64 run, bool succeeded);

private:
    QCoro::Task<> run_and_settle(std::uint64_t run, StoredCredentials credentials);
    void on_count(const CacheSnapshot& snapshot);
    void on_credentials(const CacheSnapshot& snapshot);
    void after_change();
    void arm_timer();

    CoreApi& m_core;
    ApiClient& m_api;
    DataCache& m_cache;
    Clock& m_clock;
    Account* m_account = nullptr;
    EventBus* m_bus = nullptr;
    QString m_label = QStringLiteral("main");
    ProgressHook m_progress;
    GithubRenewal m_renewal;

    CacheSubscription m_count_subscription;
    CacheSubscription m_credentials_subscription;
    Clock::TimerId m_timer = 0;
    bool m_started = false;

    bool m_online = true;
    bool m_reached = false; // the server answered while the system said offline
    std::optional<std::int64_t> m_count;
    std::optional<StoredCredentials> m_credentials;
    bool m_credentials_known = false;

    bool m_in_flight = false;
    std::uint64_t m_run = 0;
    Status m_status = Status::Idle;
    std::optional<Error> m_failure;
    std::optional<std::int64_t> m_result;
    Settled m_settled;
};

} // namespace wisp::client
