/*
 * Signs a window in through the browser, stores or clears the resulting key, and reads or switches
 * the firm and project it works with. Sign-in runs as one coroutine: it asks the server for a
 * code, shows it, opens the verification page, polls until there is a verdict, saves the
 * credentials and then tells the caches. Sign-out and the switches follow the same order: the
 * lasting change comes first and the announcement after it, so that reloads find the new state.
 * Failures travel as result values. Coroutines that need the account after a suspension hold a
 * QPointer to it and test that first.
 */
#include "client/server/account.h"

#include "client/cache/cache_keys.h"
#include "client/cache/change_notice.h"
#include "client/cache/data_cache.h"
#include "client/cache/stored_copy.h"
#include "client/server/api.h"
#include "client/time/clock.h"
#include "platform/http.h"

#include <QSysInfo>

#include <coroutine>
#include <vector>

namespace wisp::client {

namespace {

using namespace std::chrono_literals;

// Waits `delay` on the clock; cancelling the token ends the wait at once.
class CancellableWait {
public:
    CancellableWait(Clock& clock, std::chrono::milliseconds delay, std::shared_ptr<http::CancelToken> token)
        : m_clock(clock), m_delay(delay), m_token(std::move(token)) {}

    // A token cancelled before the wait begins needs no timer: the coroutine goes on without
    // suspending.
    bool await_ready() const { return m_token->cancelled(); }

    // The callbacks hold the shared state and a pointer to the clock, not this awaiter, because
    // resuming the coroutine ends the co_await expression and destroys the awaiter with it. The
    // clock must outlive the wait.
    void await_suspend(std::coroutine_handle<> handle) {
        // Whichever comes first resumes the coroutine; the other is undone.
        auto state = std::make_shared<State>();
        state->handle = handle;
        Clock* clock = &m_clock;
        state->connection = QObject::connect(m_token.get(), &http::CancelToken::cancelRequested,
                                             m_token.get(), [state, clock] {
                                                 if (state->done)
                                                     return;
                                                 // Set before resuming, since resume() runs the
                                                 // coroutine onward inside this very call and
                                                 // resuming the same handle a second time would be
                                                 // undefined behaviour.
                                                 state->done = true;
                                                 clock->cancel(state->timer);
                                                 QObject::disconnect(state->connection);
                                                 state->handle.resume();
                                             });
        state->timer = m_clock.schedule(m_delay, [state] {
            if (state->done)
                return;
            state->done = true;
            // The polling loop waits on one token round after round, so without this each finished
            // wait would leave its connection behind on it.
            QObject::disconnect(state->connection);
            state->handle.resume();
        });
    }

    // Gives no hint of which side ended the wait; the caller has to ask the token.
    void await_resume() const {}

private:
    struct State {
        std::coroutine_handle<> handle;
        QMetaObject::Connection connection;
        Clock::TimerId timer = 0;
        bool done = false;
    };

    Clock& m_clock;
    std::chrono::milliseconds m_delay;
    std::shared_ptr<http::CancelToken> m_token;
};

// A JSON number in seconds as milliseconds; anything else counts as 0.
std::chrono::milliseconds seconds_field(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return 0ms;
    // Multiplied as a double so that fractions survive down to the millisecond: 2.5 becomes 2500
    // ms, while 0.0015 becomes 1 ms because the cast drops the rest.
    return std::chrono::milliseconds(static_cast<std::int64_t>(it->get<double>() * 1000.0));
}

// A missing member, a null and a value of another type all come back as nullopt, so callers need
// one check. An empty string is still a string and passes.
std::optional<std::string> string_field(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// One-member request body. Built outside the coroutines: GCC 12 mis-compiles braced JSON
// initialisers with string literals inside a coroutine body.
Json object_of(const char* key, Json value) {
    Json out = Json::object();
    out[key] = std::move(value);
    return out;
}

// Builds the shape that active_firm_slug reads back, with the slug one level down at
// firms.activeFirmSlug.
Json workspace_of(Json firms, Json projects) {
    Json out = Json::object();
    out["firms"] = std::move(firms);
    out["projects"] = std::move(projects);
    return out;
}

// What a change refreshes in this window and announces to the other.
LocalChange credentials_change() {
    return {{cache_keys::credentials()}, {QString::fromLatin1(scopes::kCredentials)}};
}

// A switch of firm or project refreshes the staged entries in this window as well as the workspace
// read; the notice carries the workspace scope alone.
LocalChange workspace_change() {
    return {{cache_keys::workspace(), cache_keys::staged()}, {QString::fromLatin1(scopes::kWorkspace)}};
}

CallOptions with_key(const StoredCredentials& credentials, std::string method = "GET") {
    CallOptions options;
    options.method = std::move(method);
    options.api_key = credentials.api_key;
    return options;
}

} // namespace

std::string device_name(std::string_view platform) {
    QString name =
        QStringLiteral("Wisp desktop on ") +
        (platform.empty() ? QStringLiteral("device")
                          : QString::fromUtf8(platform.data(), static_cast<qsizetype>(platform.size())));
    // The size counts UTF-16 units. The fixed prefix takes 16 of them, which leaves 84 for the
    // platform. If a surrogate pair falls on units 100 and 101, truncating keeps its first half
    // and the chop below brings the name to 99.
    if (name.size() > 100) {
        name.truncate(100);
        // Never leave half of a surrogate pair behind.
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    return name.toStdString();
}

std::string platform_name() {
#if defined(Q_OS_MACOS)
    return "MacIntel";
#elif defined(Q_OS_WIN)
    return "Win32";
#else
    // A kernel type of "linux" on a 64-bit PC gives "Linux x86_64". Trimming matters when the
    // kernel type is empty, as the joining space would otherwise lead the name.
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    return (kernel + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture()).trimmed().toStdString();
#endif
}

std::optional<std::string> active_firm_slug(const Json& workspace) {
    if (!workspace.is_object())
        return std::nullopt;
    auto firms = workspace.find("firms");
    if (firms == workspace.end())
        return std::nullopt;
    // No type check on the firms value is needed here, because string_field answers nullopt for
    // anything that is not an object.
    return string_field(*firms, "activeFirmSlug");
}

// The credentials are taken by value: the body suspends during the call, and a reference could
// dangle by the time it resumes. The API client must outlive the task.
QCoro::Task<Result<std::string>> current_firm_slug(ApiClient& api, StoredCredentials credentials) {
    auto me = co_await api.call(credentials.api_url, endpoints::kMe, {}, with_key(credentials));
    if (!me)
        co_return me.failure();
    // The pointer refers into the answer, which the coroutine frame keeps alive until the return.
    const Json* user = me->is_object() && me->contains("user") ? &(*me)["user"] : nullptr;
    auto slug = user ? string_field(*user, "firmSlug") : std::nullopt;
    // Without a firm there is no stage to address; a made-up slug would turn every later call into
    // a 404, which the outbox replay takes as "already gone".
    if (!slug)
        co_return Error::shown(account_messages::kNoFirm);
    co_return *slug;
}

namespace {

// The two requests cannot run side by side, since the second is addressed with the slug found in
// the first answer.
QCoro::Task<Result<Json>> fetch_workspace(ApiClient& api, StoredCredentials credentials) {
    auto firms = co_await api.call(credentials.api_url, endpoints::kFirms, {}, with_key(credentials));
    if (!firms)
        co_return firms.failure();
    std::optional<std::string> slug = string_field(*firms, "activeFirmSlug");
    // With no active firm named, an answer listing the slugs "a" and "b" yields "a". An empty list
    // leaves the slug unset and ends in the no-firm error.
    if (!slug && firms->is_object()) {
        auto list = firms->find("firms");
        if (list != firms->end() && list->is_array() && !list->empty())
            slug = string_field(list->front(), "slug");
    }
    if (!slug)
        co_return Error::shown(account_messages::kNoFirm);

    auto projects = co_await api.call(credentials.api_url, endpoints::kProjectsMine, slug_param(*slug),
                                      with_key(credentials));
    // The firms answer is given up as well, so a workspace without its projects is never passed on
    // as a good one.
    if (!projects)
        co_return projects.failure();
    Json result = std::move(firms).value();
    // Written back even when the fallback chose the slug, so that later readers of the workspace
    // use the same firm the projects were fetched for.
    result["activeFirmSlug"] = *slug;
    co_return workspace_of(std::move(result), std::move(projects).value());
}

} // namespace

QCoro::Task<Result<Json>> read_workspace(CoreApi& core, ApiClient& api, StoredCredentials credentials) {
    auto answer = co_await fetch_workspace(api, std::move(credentials));
    // The no-firm error is handed over in the same way as a failed request.
    co_return keep_or_fall_back(core, "workspace", std::move(answer));
}

QCoro::Task<Result<Json>> credentials_reader(CoreApi& core) {
    auto stored = core.credentials_load();
    if (!stored)
        co_return stored.take_error();
    // Being signed out is a successful null, which keeps it distinct from a store that could not
    // be read. The outer dereference opens the result, the inner one the optional.
    co_return *stored ? Json(**stored) : Json(nullptr);
}

QCoro::Task<Result<Json>> workspace_reader(CoreApi& core, ApiClient& api, StoredCredentials credentials) {
    co_return co_await read_workspace(core, api, std::move(credentials));
}

// ---- Account ----

Account::Account(CoreApi& core, ApiClient& api, Clock& clock, UrlOpener open_url, QObject* parent)
    : QObject(parent), m_core(core), m_api(api), m_clock(clock), m_open_url(std::move(open_url)),
      m_platform(platform_name()), m_sign_in_base(default_api_url()) {}

Account::~Account() {
    // A running sign-in sees the cancellation and ends without touching this object.
    if (m_current)
        m_current->cancel();
}

void Account::set_state(SignInState state) {
    // Assigned before the signal, so that a slot reading sign_in_state() sees the new state.
    m_state = std::move(state);
    emit sign_in_state_changed();
}

void Account::cancel_sign_in() {
    // Only the token is marked here; the return to idle happens in sign_in, when it resumes and
    // end_with sees the cancellation.
    if (m_current)
        m_current->cancel();
}

QCoro::Task<> Account::sign_in() {
    // Becomes null when the account is destroyed, so it is tested after each co_await below before
    // a member is used.
    QPointer<Account> self(this);
    auto cancel = std::make_shared<http::CancelToken>();
    m_current = cancel;

    // Every ending that still has an account goes through here. Cancellation outranks a failure,
    // so the error of an aborted request is not shown. The fallback is read only when there is a
    // failure, which is why a null one may accompany nullopt.
    auto end_with = [&](const std::optional<Error>& failure, const char* fallback) {
        if (!self)
            return;
        if (cancel->cancelled() || !failure) {
            set_state({});
            return;
        }
        SignInState failed;
        failed.phase = SignInState::Phase::Failed;
        failed.message = failure->message_or(fallback);
        set_state(std::move(failed));
    };

    const std::string base = m_sign_in_base;
    // The server the user chose to sign in to is the team's own: admitted, when it is https (or
    // loopback http); else the start below is refused with the address named.
    (void)m_api.admit_server(base);
    CallOptions start_options;
    start_options.body = object_of("deviceName", device_name(m_platform));
    start_options.cancel = cancel;
    auto start = co_await m_api.call(base, endpoints::kCliDeviceStart, {}, std::move(start_options));
    if (!self)
        co_return;
    if (!start) {
        end_with(start.failure(), account_messages::kSignInFailed);
        co_return;
    }
    auto user_code = string_field(*start, "userCode");
    auto verification_url = string_field(*start, "verificationUrl");
    // The device code is checked here although it is used later: poll_until_done reads it with
    // get<std::string>(), which throws on a value that is not a string.
    if (!user_code || !verification_url || !string_field(*start, "deviceCode")) {
        end_with(Error::bare("incomplete device start answer"), account_messages::kSignInFailed);
        co_return;
    }

    SignInState waiting;
    waiting.phase = SignInState::Phase::Waiting;
    waiting.user_code = *user_code;
    waiting.verification_url = *verification_url;
    // Published before the browser opens, so the code is already available when the page asks for
    // it.
    set_state(std::move(waiting));

    // An account built without an opener fails the sign-in here; calling an empty std::function
    // would throw instead.
    auto opened = m_open_url ? m_open_url(*verification_url) : Status(fail("no URL opener"));
    if (!opened) {
        end_with(Error::bare(opened.error()), account_messages::kSignInFailed);
        co_return;
    }

    auto approved = co_await poll_until_done(cancel, std::move(start).value());
    if (!self)
        co_return;
    if (!approved) {
        end_with(approved.failure(), account_messages::kSignInFailed);
        co_return;
    }
    // A cancellation can still arrive alongside an approval; this check keeps the key from being
    // saved then.
    if (cancel->cancelled()) {
        end_with(std::nullopt, nullptr);
        co_return;
    }

    auto api_key = string_field(*approved, "apiKey");
    auto handle = string_field(*approved, "handle");
    if (!api_key || !handle) {
        end_with(Error::bare("incomplete approval"), account_messages::kSignInFailed);
        co_return;
    }
    // Must precede the announcement, because the credentials reader loads from this store when its
    // key is invalidated.
    auto saved = m_core.credentials_save(StoredCredentials{base, *api_key, *handle});
    if (!saved) {
        end_with(Error::bare(saved.error()), account_messages::kSignInFailed);
        co_return;
    }
    // The state stays at waiting until the invalidations have finished, and turns idle only after
    // that.
    co_await announce(credentials_change());
    if (!self)
        co_return;
    end_with(std::nullopt, nullptr);
}

QCoro::Task<Result<Json>> Account::poll_until_done(std::shared_ptr<http::CancelToken> cancel, Json start) {
    QPointer<Account> self(this);
    const std::string base = m_sign_in_base;
    const std::string device_code = start["deviceCode"].get<std::string>();
    const auto interval = seconds_field(start, "intervalSeconds");
    // Counted from the moment polling begins. With an interval of 5 and an expiry of 12 seconds,
    // and answers that take no time, polls go out at 5 and 10; the third wait ends at 15, past the
    // deadline, and the result is the expired message.
    const auto deadline = m_clock.now() + seconds_field(start, "expiresInSeconds");
    // Local references let the loop condition run after a suspension without going through the
    // account, which may be gone by then.
    Clock& clock = m_clock;
    ApiClient& api = m_api;

    while (clock.now() < deadline && !cancel->cancelled()) {
        co_await CancellableWait(clock, interval, cancel);
        // A poll that would start after the deadline is not sent.
        if (!self || cancel->cancelled() || clock.now() >= deadline)
            break;
        CallOptions options;
        options.body = object_of("deviceCode", device_code);
        options.cancel = cancel;
        auto poll = co_await api.call(base, endpoints::kCliDevicePoll, {}, std::move(options));
        if (!self)
            co_return Error::bare(http::kCancelledMessage);
        if (!poll)
            co_return poll.failure();
        // A missing or unknown status matches none of the cases below, so the loop simply waits
        // for another round.
        const auto status = string_field(*poll, "status").value_or("");
        if (status == "approved")
            co_return std::move(poll).value();
        if (status == "denied")
            co_return Error::shown(account_messages::kDenied);
        if (status == "expired")
            co_return Error::shown(account_messages::kExpired);
    }
    if (cancel->cancelled())
        co_return Error::bare(http::kCancelledMessage);
    co_return Error::shown(account_messages::kExpired);
}

QCoro::Task<> Account::announce(LocalChange change) {
    // The notice to the other window goes out before this window's reloads are awaited, so it does
    // not depend on how long they take.
    if (m_bus)
        send_local_change(*m_bus, QString::fromStdString(m_core.window()), change.scopes);
    if (!m_cache)
        co_return;
    // QCoro tasks start running when they are created, so all invalidations are under way before
    // the first is awaited. From that first suspension on only local values are used, not members
    // of the account.
    std::vector<QCoro::Task<>> running;
    running.reserve(change.keys.size());
    for (const auto& key : change.keys)
        running.push_back(m_cache->invalidate(key));
    for (auto& task : running)
        co_await task;
}

QCoro::Task<Status> Account::sign_out() {
    auto cleared = m_core.credentials_clear();
    // When clearing fails nothing is announced, so both windows go on treating the user as signed
    // in.
    if (!cleared)
        co_return cleared;
    co_await announce(credentials_change());
    co_return Status{};
}

QCoro::Task<Result<void>> Account::switch_firm(std::optional<StoredCredentials> credentials,
                                               std::string slug) {
    if (!credentials)
        co_return Result<void>{};
    QPointer<Account> self(this);
    auto options = with_key(*credentials);
    options.body = object_of("slug", slug);
    auto answer = co_await m_api.call(credentials->api_url, endpoints::kActiveFirm, {}, std::move(options));
    if (!answer)
        co_return answer.failure();
    // By now the server has made the switch, so an account destroyed in the meantime skips only
    // the announcement and the result is still success.
    if (self)
        co_await announce(workspace_change());
    co_return Result<void>{};
}

QCoro::Task<Result<void>> Account::switch_project(std::optional<StoredCredentials> credentials,
                                                  std::optional<std::string> active_firm,
                                                  std::string project_slug) {
    // The firm is required because the request is addressed with its slug; lacking either value,
    // no request goes out.
    if (!credentials || !active_firm)
        co_return Result<void>{};
    QPointer<Account> self(this);
    auto options = with_key(*credentials);
    options.body = object_of("projectSlug", project_slug);
    auto answer = co_await m_api.call(credentials->api_url, endpoints::kProjectsActive,
                                      slug_param(*active_firm), std::move(options));
    // A failed switch invalidates nothing, and the windows keep the workspace they had.
    if (!answer)
        co_return answer.failure();
    if (self)
        co_await announce(workspace_change());
    co_return Result<void>{};
}

} // namespace wisp::client
