#pragma once

#include "client/core_api.h"
#include "common/json.h"
#include "common/result.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wisp {
class EventBus;
}
namespace wisp::http {
class CancelToken;
}

namespace wisp::client {

class ApiClient;
class Clock;
class DataCache;

namespace account_messages {
inline constexpr char kSignInFailed[] = "Sign-in failed. Try again.";
inline constexpr char kDenied[] = "Sign-in was denied in the browser.";
inline constexpr char kExpired[] = "The code expired. Try signing in again.";
inline constexpr char kNoFirm[] = "You have not joined a firm yet.";
} // namespace account_messages

// Cache keys a change refreshes in its own window, and the scopes it announces to the other.
struct LocalChange {
    std::vector<QStringList> keys;
    QStringList scopes;
};

// One window's sign-in, in memory.
struct SignInState {
    enum class Phase { Idle, Waiting, Failed };
    Phase phase = Phase::Idle;
    std::string user_code;        // while waiting
    std::string verification_url; // while waiting
    std::string message;          // when failed
};

// "Wisp desktop on <platform>" ("device" when the platform is empty), cut to 100 characters.
std::string device_name(std::string_view platform);

// The platform name this build reports for the device name ("Linux x86_64", ...).
std::string platform_name();

// The workspace's active firm slug (firms.activeFirmSlug), when there is one.
std::optional<std::string> active_firm_slug(const Json& workspace);

// Reads the user's firms and the active firm's projects: {firms, projects}, with
// firms.activeFirmSlug set to the firm chosen (the server's active firm, else the first listed).
// A good answer is kept in the cache table under "workspace"; when a step fails the stored copy
// serves, else the step's failure stands.
QCoro::Task<Result<Json>> read_workspace(CoreApi& core, ApiClient& api, StoredCredentials credentials);

// The firm slug the server takes as the user's current firm (user.firmSlug of auth/me).
QCoro::Task<Result<std::string>> current_firm_slug(ApiClient& api, StoredCredentials credentials);

// Readers for the data cache: the stored credentials as JSON (null when signed out), and the
// workspace read of the signed-in user.
QCoro::Task<Result<Json>> credentials_reader(CoreApi& core);
QCoro::Task<Result<Json>> workspace_reader(CoreApi& core, ApiClient& api, StoredCredentials credentials);

// Opens an address in the default browser; fails with a bare text when it cannot.
using UrlOpener = std::function<Status(const std::string& url)>;

// Sign-in, sign-out and the firm and project switches of one window. The cache and the event bus
// are optional (wispctl has neither): with them, changes invalidate this window's keys and send
// the local-change notice to the other window.
class Account : public QObject {
    Q_OBJECT
public:
    Account(CoreApi& core, ApiClient& api, Clock& clock, UrlOpener open_url, QObject* parent = nullptr);
    ~Account() override;

    void set_data_cache(DataCache* cache) { m_cache = cache; }
    void set_event_bus(EventBus* bus) { m_bus = bus; }
    // The platform named in the device name (default: platform_name()).
    void set_platform(std::string platform) { m_platform = std::move(platform); }

    // The server that device sign-in talks to and stores as the credentials' apiUrl: the build's
    // default API address unless set otherwise (tests point it at their own server).
    void set_sign_in_base(std::string base) { m_sign_in_base = std::move(base); }
    const std::string& sign_in_base() const { return m_sign_in_base; }

    const SignInState& sign_in_state() const { return m_state; }

    // Device sign-in against the default API server: start, show the code (state waiting), open
    // the verification page, poll every interval until approved, denied, expired or the deadline;
    // then save the credentials. Ends in idle (success, or cancelled) or failed. Replaces any
    // earlier sign-in of this window. Completes when the flow has ended.
    QCoro::Task<> sign_in();
    // Ends a running sign-in at once: a wait is cut short, a request in flight is aborted, no
    // further request goes out, and the state returns to idle with nothing shown.
    void cancel_sign_in();

    // Clears the stored credentials; the queue, outbox and commits stay for the next sign-in.
    QCoro::Task<Status> sign_out();

    // Makes `slug` the active firm on the server. Does nothing (and succeeds) without credentials.
    QCoro::Task<Result<void>> switch_firm(std::optional<StoredCredentials> credentials, std::string slug);
    // Makes `project_slug` the active project of the workspace's active firm. Does nothing without
    // credentials or without an active firm slug.
    QCoro::Task<Result<void>> switch_project(std::optional<StoredCredentials> credentials,
                                             std::optional<std::string> active_firm,
                                             std::string project_slug);

signals:
    void sign_in_state_changed();

private:
    QCoro::Task<Result<Json>> poll_until_done(std::shared_ptr<http::CancelToken> cancel, Json start);
    // Invalidates this window's keys and notifies the other window, together.
    QCoro::Task<> announce(LocalChange change);
    void set_state(SignInState state);

    CoreApi& m_core;
    ApiClient& m_api;
    Clock& m_clock;
    UrlOpener m_open_url;
    DataCache* m_cache = nullptr;
    EventBus* m_bus = nullptr;
    std::string m_platform;
    std::string m_sign_in_base;
    SignInState m_state;
    std::shared_ptr<http::CancelToken> m_current;
};

} // namespace wisp::client
