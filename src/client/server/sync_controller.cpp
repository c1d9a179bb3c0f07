#include "client/server/sync_controller.h"

#include "client/cache/change_notice.h"
#include "client/cache/readers.h"
#include "client/server/account.h"
#include "client/server/online_status.h"

#include <QPointer>

#include <vector>

namespace wisp::client {

namespace {

QCoro::Task<Result<Json>> read_credentials(CoreApi& core) {
    auto credentials = core.credentials_load();
    if (!credentials)
        co_return credentials.take_error();
    co_return *credentials ? Json(**credentials) : Json(nullptr);
}

// What the end of a run refreshes in the main window.
std::vector<CacheKey> settle_keys() {
    return {cache_keys::pending_count(), cache_keys::staged(), cache_keys::workspace(),
            cache_keys::github_work(), cache_keys::history()};
}

QStringList sync_scope() {
    return {QString::fromLatin1(scopes::kSync)};
}

} // namespace

SyncController::SyncController(CoreApi& core, ApiClient& api, DataCache& cache, Clock& clock, QObject* parent)
    : QObject(parent), m_core(core), m_api(api), m_cache(cache), m_clock(clock) {}

SyncController::~SyncController() {
    if (m_timer)
        m_clock.cancel(m_timer);
}

void SyncController::set_event_bus(EventBus* bus, QString window_label) {
    m_bus = bus;
    m_label = std::move(window_label);
}

void SyncController::follow_system_network() {
    auto* status = new OnlineStatus(this);
    set_online(status->online());
    connect(status, &OnlineStatus::changed, this, &SyncController::set_online);
}

void SyncController::start() {
    if (m_started)
        return;
    m_started = true;
    CoreApi* core = &m_core;
    m_credentials_subscription = m_cache.observe(
        cache_keys::credentials(), [core] { return read_credentials(*core); },
        [this](const CacheSnapshot& snapshot) { on_credentials(snapshot); });
    m_count_subscription = m_cache.observe(
        cache_keys::pending_count(), [core] { return waiting_count_reader(*core); },
        [this](const CacheSnapshot& snapshot) { on_count(snapshot); });
    arm_timer();
}

void SyncController::arm_timer() {
    m_timer = m_clock.schedule(kTimerPeriod, [this] {
        m_timer = 0;
        arm_timer();
        // Whatever the count: a signed-in window also fetches the server's view once a minute.
        request_sync(Trigger::Timer);
    });
}

void SyncController::set_online(bool online) {
    if (online == m_online)
        return;
    const bool was = this->online();
    m_online = online;
    m_reached = false;
    if (this->online() != was)
        emit online_changed(this->online());
    if (online)
        m_cache.on_online();
    after_change();
}

void SyncController::on_count(const CacheSnapshot& snapshot) {
    if (!snapshot.data || !snapshot.data->is_number_integer())
        return;
    const std::int64_t count = snapshot.data->get<std::int64_t>();
    if (m_count == count)
        return;
    m_count = count;
    after_change();
}

void SyncController::on_credentials(const CacheSnapshot& snapshot) {
    if (!snapshot.data)
        return; // not read yet, or the keychain failed before anything was read
    std::optional<StoredCredentials> credentials;
    if (!snapshot.data->is_null()) {
        auto parsed = credentials_from_json(*snapshot.data);
        if (parsed)
            credentials = std::move(parsed).value();
    }
    if (m_credentials_known && credentials == m_credentials)
        return;
    m_credentials_known = true;
    m_credentials = std::move(credentials);
    after_change();
}

void SyncController::after_change() {
    if (m_count && *m_count > 0)
        request_sync(Trigger::Change);
}

bool SyncController::request_sync(Trigger trigger) {
    if (!m_credentials || m_in_flight)
        return false;
    if (!online() && trigger == Trigger::Change)
        return false;
    m_in_flight = true;
    const std::uint64_t run = ++m_run;
    m_status = Status::Running;
    // A new run clears the last failure; the error phase comes back only if this one fails too.
    m_failure.reset();
    emit status_changed();
    run_and_settle(run, *m_credentials);
    return true;
}

QCoro::Task<> SyncController::run_and_settle(std::uint64_t run, StoredCredentials credentials) {
    QPointer<SyncController> self(this);
    auto outcome = co_await run_sync(m_core, m_api, std::move(credentials), m_progress, m_renewal);
    if (!self)
        co_return;

    if (!outcome && outcome.failure().is_api_status(401) && m_account) {
        co_await m_account->sign_out();
        if (!self)
            co_return;
    }
    m_in_flight = false;

    // Reading the waiting count again may start the next run at once (a backlog larger than one
    // run, or changes made meanwhile); that run then owns the status.
    if (m_bus) {
        co_await refresh_and_announce(m_cache, *m_bus, m_label, settle_keys(), sync_scope());
    } else {
        std::vector<QCoro::Task<>> reads;
        for (CacheKey& key : settle_keys())
            reads.push_back(m_cache.invalidate(std::move(key)));
        for (auto& read : reads)
            co_await read;
    }
    if (!self)
        co_return;

    // Whether the server answered at all: a transport failure says it was not reached.
    const bool reached = outcome || !outcome.failure().is_transport();
    const bool quiet = !m_online && !reached;
    if (!m_online && reached != m_reached) {
        m_reached = reached;
        emit online_changed(online());
    }

    if (run == m_run) {
        if (quiet) {
            // The system said offline and the server was not reached: the chip says offline, with
            // no error of its own.
            m_status = Status::Idle;
            m_failure.reset();
        } else if (outcome) {
            m_status = Status::Succeeded;
            m_result = *outcome;
            m_failure.reset();
        } else {
            m_status = Status::Failed;
            m_failure = outcome.failure();
        }
        emit status_changed();
    }
    m_settled.run = run;
    m_settled.ok = outcome.ok();
    m_settled.result = outcome ? std::optional<std::int64_t>(*outcome) : std::nullopt;
    m_settled.failure = outcome ? std::nullopt : std::optional<Error>(outcome.failure());
    emit run_settled(run, outcome.ok());
}

} // namespace wisp::client
