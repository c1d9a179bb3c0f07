#include "bridge/dispatcher.h"
#include "client/cache/cache_keys.h"
#include "client/cache/data_cache.h"
#include "client/server/account.h"
#include "client/server/api.h"
#include "client/time/clock.h"
#include "events/event_bus.h"
#include "standin_fixture.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <chrono>

using namespace wisp;
using namespace wisp::client;
using wisp::testing::requests_to;
using wisp::testing::run;
namespace msg = wisp::client::account_messages;

namespace {

constexpr char kStart[] = "/v1/auth/cli/start";
constexpr char kPoll[] = "/v1/auth/cli/poll";

using wisp::testing::wait_until;

// Shared by every test here: the stand-in server, a private home and keychain service, the real
// core commands behind the bridge.
class AccountTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.ok()); }

    // Pairs a fresh key with the server's base address, in the order address, key, handle. Nothing
    // is stored on the client: a test that needs stored credentials passes the result to
    // credentials_save itself.
    StoredCredentials minted(const std::string& handle = "sam") {
        const Json key = server.mint_key(handle);
        return {server.base(), key["apiKey"].get<std::string>(), key["handle"].get<std::string>()};
    }

    // Every "wisp:local-changed" sent through the bus, as {source, scopes}.
    void record_notices() {
        // Payloads are appended in order of arrival, which may be later than the call that caused
        // them, so tests wait for the list to fill before they read its first element.
        bus.listen(QStringLiteral("quick"), QString::fromLatin1("wisp:local-changed"), &context,
                   [this](const Json& payload) { notices.push_back(payload); });
    }

    wisp::testing::Standin server;
    // Declared ahead of the dispatcher, so it is built before the commands exist and torn down
    // after they are gone.
    wisp::testing::PrivateHome home;
    bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    // Built from the dispatcher and therefore declared after it. The sign-in notice is expected to
    // name "main" as its source.
    CoreApi core{dispatcher, "main"};
    ApiClient api;
    EventBus bus;
    QObject context;
    std::vector<Json> notices;
};

// ---- device sign-in ----

class SignInTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        account.set_sign_in_base(server.base());
        // Ends up in the device name, "Wisp desktop on test", which the approval test finds in the
        // body of the start request.
        account.set_platform("test");
        account.set_event_bus(&bus);
        record_notices();
    }

    // Sets what the server hands out, so it has to run before sign_in: the client has no other
    // source for the two values.
    void configure(int expiry_seconds, int interval_seconds) {
        server.admin(
            "POST", "/_admin/config",
            Json{{"deviceExpirySeconds", expiry_seconds}, {"deviceIntervalSeconds", interval_seconds}});
    }

    // Runs a sign-in to its end, moving the fake clock whenever the flow waits for it.
    void drive(QCoro::Task<>& task) {
        // The flow alternates between real HTTP and waits on the fake clock, so neither turning
        // the event loop nor moving the clock would finish it alone. Each check moves the clock to
        // the next pending wait, if there is one, and then asks whether the task is done.
        ASSERT_TRUE(wait_until([&] {
            if (clock.pending() > 0)
                clock.advance_to_next();
            return task.isReady();
        }));
    }

    // The clock, the list and the browser stub come before the account, so they exist before it
    // and outlive it; its link callback reads the last two.
    FakeClock clock;
    std::vector<std::string> opened;
    std::function<Status(const std::string&)> browser; // what the "user" does in the browser
    // The callback records the address before it asks the stub, so a failed attempt to open is
    // counted as well. With no stub set, opening succeeds.
    Account account{core, api, clock, [this](const std::string& url) {
                        opened.push_back(url);
                        return browser ? browser(url) : Status{};
                    }};
};

// Each row runs one whole sign-in on the same account, which also shows that an ended or failed
// attempt does not block the next.
TEST_F(SignInTest, EndsAsTheServerAndTheBrowserDecide) {
    struct Case {
        const char* name;
        int expiry;
        int interval;
        const char* browser_action; // admin path, or "" to do nothing, or "fail"
        Json fault;                 // a fault rule, or null
        SignInState::Phase phase;
        std::string message;
        // Poll requests the server must have logged, refused ones included.
        std::size_t polls;
    };
    // With a 5 s interval the first poll falls at 5 s. An approval, denial or expiry made while
    // the link opens is already there to be found, hence one poll. An expiry of 0 s puts that
    // first poll past the deadline, hence none, although the link was opened. A failed browser or
    // a refused start ends the flow before any poll.
    const Case cases[] = {
        {"approved", 600, 5, "/_admin/device/approve", nullptr, SignInState::Phase::Idle, "", 1},
        {"denied", 600, 5, "/_admin/device/deny", nullptr, SignInState::Phase::Failed, msg::kDenied, 1},
        {"expired by the server", 600, 5, "/_admin/device/expire", nullptr, SignInState::Phase::Failed,
         msg::kExpired, 1},
        // Polls at 5 s and 10 s; the next would start after the 12 s deadline.
        {"pending until the deadline", 12, 5, "", nullptr, SignInState::Phase::Failed, msg::kExpired, 2},
        {"expires in 0 seconds", 0, 5, "", nullptr, SignInState::Phase::Failed, msg::kExpired, 0},
        {"browser cannot open", 600, 5, "fail", nullptr, SignInState::Phase::Failed, msg::kSignInFailed, 0},
        {"start refused", 600, 5, "", Json{{"method", "POST"}, {"path", kStart}, {"status", 503}},
         SignInState::Phase::Failed, "Wisp API answered 503 on /v1/auth/cli/start", 0},
        {"poll refused", 600, 5, "", Json{{"method", "POST"}, {"path", kPoll}, {"status", 500}},
         SignInState::Phase::Failed, "Wisp API answered 500 on /v1/auth/cli/poll", 1},
    };
    // Credentials already stored must not leak into the device calls.
    ASSERT_TRUE(core.credentials_save(minted()));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one server, so the rules and the log of the row before must go first, or
        // its polls would be counted here.
        server.admin("DELETE", "/_admin/faults");
        server.clear_requests();
        configure(c.expiry, c.interval);
        if (!c.fault.is_null())
            server.fault(c.fault);
        opened.clear();
        notices.clear();
        // A std::string, so that the stub compares the text and not the pointer.
        const std::string action = c.browser_action;
        // The stub refers to locals of this row; the next row replaces it before starting another
        // sign-in.
        browser = [&](const std::string&) -> Status {
            if (action == "fail")
                return fail("no browser");
            // The code is taken from the account's own state, so the flow has to publish that
            // state before it opens the link.
            if (!action.empty())
                server.admin("POST", action, Json{{"userCode", account.sign_in_state().user_code}});
            return {};
        };

        auto task = account.sign_in();
        drive(task);

        EXPECT_EQ(account.sign_in_state().phase, c.phase);
        EXPECT_EQ(account.sign_in_state().message, c.message);
        const Json log = server.requests();
        EXPECT_EQ(requests_to(log, kPoll).size(), c.polls);
        for (const auto& entry : log)
            EXPECT_FALSE(entry["authorization"].get<bool>()) << entry["path"];
        // Only the refused start has a fault and no polls, and only there does the link stay
        // unopened. The row with the failing browser still counts one.
        if (c.fault.is_null() || c.polls > 0) {
            ASSERT_EQ(opened.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so a result of 0
            // means the address begins with the server's base.
            EXPECT_EQ(opened[0].rfind(server.base(), 0), 0u) << opened[0];
        }
    }
}

TEST_F(SignInTest, ApprovalStoresTheKeyAndTellsTheOtherWindow) {
    configure(600, 5);
    std::vector<SignInState> seen;
    // Takes a copy at each signal, because the account holds only its latest state. Exactly two
    // changes are expected: waiting, then idle.
    QObject::connect(&account, &Account::sign_in_state_changed, &context,
                     [&] { seen.push_back(account.sign_in_state()); });
    browser = [&](const std::string&) -> Status {
        server.admin("POST", "/_admin/device/approve", Json{{"userCode", account.sign_in_state().user_code}});
        return {};
    };

    auto task = account.sign_in();
    drive(task);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, SignInState::Phase::Waiting);
    EXPECT_FALSE(seen[0].user_code.empty());
    EXPECT_EQ(seen[0].verification_url, opened.at(0));
    EXPECT_EQ(seen[1].phase, SignInState::Phase::Idle);

    auto stored = core.credentials_load();
    // The load can fail, and it can succeed with nothing stored. Both are ruled out before the
    // values are dereferenced below.
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->has_value());
    EXPECT_EQ((*stored)->api_url, server.base());
    EXPECT_EQ((*stored)->handle, "sam");
    // The stored key works.
    auto me =
        run(api.call(server.base(), endpoints::kMe, {}, CallOptions{"GET", {}, {}, (*stored)->api_key, {}}));
    EXPECT_TRUE(me) << (me ? "" : me.failure().message);

    const Json start = requests_to(server.requests(), kStart).at(0);
    // The log holds the body as text, so this fixes the compact form as well as the content.
    EXPECT_EQ(start["body"], "{\"deviceName\":\"Wisp desktop on test\"}");

    ASSERT_TRUE(wait_until([&] { return !notices.empty(); }));
    EXPECT_EQ(notices[0], (Json{{"source", "main"}, {"scopes", {"credentials"}}}));
}

TEST_F(SignInTest, CancelEndsTheWaitAtOnceAndSendsNothingMore) {
    configure(600, 5);
    auto task = account.sign_in();
    ASSERT_TRUE(wait_until([&] { return clock.pending() > 0; })); // waiting for the first poll
    EXPECT_EQ(account.sign_in_state().phase, SignInState::Phase::Waiting);

    account.cancel_sign_in();

    // Checked without turning the event loop: the cancel itself must finish the task before it
    // returns.
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(clock.pending(), 0u);
    EXPECT_EQ(account.sign_in_state().phase, SignInState::Phase::Idle);
    EXPECT_EQ(account.sign_in_state().message, "");
    // Twice the 600 s expiry, so a wait left behind for a poll or for the deadline would have come
    // due by now.
    clock.advance(std::chrono::minutes(20));
    EXPECT_TRUE(requests_to(server.requests(), kPoll).empty());
    EXPECT_FALSE(core.credentials_load()->has_value());
}

TEST_F(SignInTest, CancelAbortsAPollInFlight) {
    configure(600, 5);
    // The answer is held back for 30 s, so the task can end early only if the cancel drops the
    // request instead of waiting for the reply.
    server.fault(Json{{"method", "POST"}, {"path", kPoll}, {"delayMs", 30000}});
    auto task = account.sign_in();
    ASSERT_TRUE(wait_until([&] { return clock.pending() > 0; }));
    clock.advance_to_next(); // the poll goes out and hangs on the server

    account.cancel_sign_in();
    // Unlike a cancel between two polls, this one may need the event loop to turn before the task
    // ends.
    drive(task);

    // The aborted request must count as a cancel: idle with no message, not a failed sign-in.
    EXPECT_EQ(account.sign_in_state().phase, SignInState::Phase::Idle);
    EXPECT_EQ(account.sign_in_state().message, "");
    EXPECT_EQ(clock.pending(), 0u);
}

TEST_F(SignInTest, UnreachableOrRefusedServerSaysWhatHappened) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const std::string dead = "http://127.0.0.1:" + std::to_string(closed.serverPort());
    closed.close();

    for (const auto& [base, message] : std::vector<std::pair<std::string, std::string>>{
             {dead, "Connection refused"},
             // Plain http is admitted on loopback only.
             {"http://wisp.example-team.test",
              "http://wisp.example-team.test is not an allowed server address."}}) {
        account.set_sign_in_base(base);
        auto task = account.sign_in();
        drive(task);
        EXPECT_EQ(account.sign_in_state().phase, SignInState::Phase::Failed) << base;
        EXPECT_EQ(account.sign_in_state().message, message);
    }
    EXPECT_TRUE(opened.empty());
}

TEST(DeviceName, NamesThePlatform) {
    EXPECT_EQ(device_name("MacIntel"), "Wisp desktop on MacIntel");
    // An empty platform falls back to the word "device".
    EXPECT_EQ(device_name(""), "Wisp desktop on device");
    const std::string cut = device_name(std::string(200, 'x'));
    EXPECT_EQ(cut.size(), 100u);
    // The prefix "Wisp desktop on " takes 16 of the 100 characters, which leaves 84 for the
    // platform.
    EXPECT_EQ(cut, "Wisp desktop on " + std::string(84, 'x'));
    // Cut by characters, not bytes: "é" is two bytes and stays whole.
    std::string accents;
    for (int i = 0; i < 90; ++i)
        accents += "\xC3\xA9";
    // 84 of the 90 accents fit, and at two bytes each they take 168 bytes. The whole name is then
    // 100 characters but 184 bytes long.
    EXPECT_EQ(device_name(accents), "Wisp desktop on " + accents.substr(0, 84 * 2));
}

// ---- workspace, current firm, switches, sign-out ----

class WorkspaceTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        credentials = minted();
        // Leaves the log empty after minting, so that the tests count only their own requests.
        server.clear_requests();
    }

    // Uses the credentials held at the time of the call, so a test changes the reader by assigning
    // the member.
    Result<Json> read() { return run(read_workspace(core, api, credentials)); }

    StoredCredentials credentials;
    FakeClock clock;
    // No sign-in is started in these tests, so the link callback has nothing to do but succeed.
    Account account{core, api, clock, [](const std::string&) { return Status{}; }};
};

TEST_F(WorkspaceTest, ReadsFirmsAndTheActiveFirmsProjectsAndKeepsACopy) {
    auto workspace = read();
    ASSERT_TRUE(workspace) << workspace.failure().message;
    EXPECT_EQ(active_firm_slug(*workspace), "northwind");
    EXPECT_EQ((*workspace)["projects"]["activeProjectId"], "prj_api_gateway");
    EXPECT_FALSE((*workspace)["projects"]["teams"].empty());
    EXPECT_EQ(requests_to(server.requests(), "/v1/firms/northwind/projects").size(), 1u);

    auto stored = core.cache_get("workspace");
    ASSERT_TRUE(stored && stored->has_value());
    // The copy is stored as text and compared after parsing, so spacing does not matter.
    EXPECT_EQ(Json::parse(**stored), *workspace);
}

TEST_F(WorkspaceTest, WithoutAnActiveFirmTheFirstListedServesWithoutTellingTheServer) {
    server.admin("POST", "/_admin/reset", Json{{"activeFirmSlug", nullptr}});
    // A new key is minted after the reset and the log cleared after that, so the check for GET
    // below sees nothing but the read.
    credentials = minted();
    server.clear_requests();

    auto workspace = read();
    ASSERT_TRUE(workspace) << workspace.failure().message;
    const std::string first = (*workspace)["firms"]["firms"][0]["slug"];
    EXPECT_EQ(active_firm_slug(*workspace), first);
    EXPECT_EQ(requests_to(server.requests(), "/v1/firms/" + first + "/projects").size(), 1u);
    for (const auto& entry : server.requests())
        EXPECT_EQ(entry["method"], "GET");
}

// The steps build on each other: a failure with nothing stored, a good read that leaves a copy,
// failures answered from that copy, and last a copy that cannot be parsed.
TEST_F(WorkspaceTest, StoredCopyServesWhenAnyStepFails) {
    // No firm and no stored copy: the firm check's own message.
    server.admin("POST", "/_admin/reset", Json{{"firms", false}});
    credentials = minted();
    auto none = read();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.failure().shown_message(), msg::kNoFirm);

    // A good read is kept...
    server.admin("POST", "/_admin/reset", Json::object());
    credentials = minted();
    auto good = read();
    ASSERT_TRUE(good);

    // ...and serves for every later failure, whoever is signed in.
    const StoredCredentials robin = minted("robin");
    server.admin("POST", "/_admin/keys/revoke", Json::object());
    auto refused = run(read_workspace(core, api, robin));
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, *good);

    server.admin("POST", "/_admin/reset", Json{{"firms", false}});
    credentials = minted();
    auto no_firm = read();
    ASSERT_TRUE(no_firm);
    EXPECT_EQ(*no_firm, *good);

    // A stored copy that is not JSON fails with the parser's message.
    ASSERT_TRUE(core.cache_set("workspace", "not json"));
    auto broken = read();
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.failure().kind, Error::Kind::Shown);
}

TEST_F(WorkspaceTest, CurrentFirmLookup) {
    auto slug = run(current_firm_slug(api, credentials));
    ASSERT_TRUE(slug);
    EXPECT_EQ(*slug, "northwind");

    // A user without a firm has no stage to address.
    server.admin("POST", "/_admin/reset", Json{{"firms", false}});
    auto none = run(current_firm_slug(api, minted()));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.failure().shown_message(), msg::kNoFirm);

    server.admin("POST", "/_admin/keys/revoke", Json::object());
    auto refused = run(current_firm_slug(api, credentials));
    ASSERT_FALSE(refused);
    // This lookup is given no store and so has no copy to fall back on: the refusal reaches the
    // caller with its status and path.
    EXPECT_TRUE(refused.failure().is_api_status(401));
    EXPECT_EQ(refused.failure().message, "Wisp API answered 401 on /v1/auth/me");
}

TEST_F(WorkspaceTest, SwitchesRefreshThisWindowAndTellTheOtherOnlyOnSuccess) {
    DataCache cache(clock);
    account.set_data_cache(&cache);
    account.set_event_bus(&bus);
    record_notices();
    int workspace_reads = 0, staged_reads = 0;
    // Builds a fetcher that counts its own calls. The counter is held by reference, so it must
    // live as long as the cache can call the fetcher.
    auto counting = [](int& counter) {
        return [&counter]() -> QCoro::Task<Result<Json>> {
            ++counter;
            co_return Json(counter);
        };
    };
    auto s1 =
        cache.observe(cache_keys::workspace(QStringLiteral("sam")), counting(workspace_reads), [](auto&) {});
    auto s2 = cache.observe(cache_keys::staged(), counting(staged_reads), [](auto&) {});
    // Observing a key causes a first read, so both counts must settle at 1 before the rows start
    // to take differences.
    ASSERT_TRUE(wait_until([&] { return workspace_reads == 1 && staged_reads == 1; }));

    struct Case {
        const char* name;
        // Kept as a function, so that the request goes out only after the row has cleared the log.
        std::function<QCoro::Task<Result<void>>()> run;
        const char* method;
        std::string path;
        const char* body; // nullptr: no request at all
        // Also true for the rows that send nothing: without credentials or a firm, a switch
        // succeeds and does nothing.
        bool succeeds;
    };
    // The repeated row shows that switching to the firm already active is still sent and
    // announced.
    const Case cases[] = {
        {"firm", [&] { return account.switch_firm(credentials, "sam"); }, "PUT", "/v1/auth/active-firm",
         "{\"slug\":\"sam\"}", true},
        {"same firm again", [&] { return account.switch_firm(credentials, "sam"); }, "PUT",
         "/v1/auth/active-firm", "{\"slug\":\"sam\"}", true},
        {"project",
         [&] { return account.switch_project(credentials, std::string("northwind"), "market-study"); }, "PUT",
         "/v1/firms/northwind/projects/active", "{\"projectSlug\":\"market-study\"}", true},
        {"firm not joined", [&] { return account.switch_firm(credentials, "southwind"); }, "PUT",
         "/v1/auth/active-firm", "{\"slug\":\"southwind\"}", false},
        {"archived project",
         [&] { return account.switch_project(credentials, std::string("northwind"), "legacy-portal"); },
         "PUT", "/v1/firms/northwind/projects/active", "{\"projectSlug\":\"legacy-portal\"}", false},
        {"signed out", [&] { return account.switch_firm(std::nullopt, "sam"); }, "", "", nullptr, true},
        {"no active firm", [&] { return account.switch_project(credentials, std::nullopt, "side-notes"); },
         "", "", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear_requests();
        notices.clear();
        const int workspace_before = workspace_reads, staged_before = staged_reads;

        auto outcome = run(c.run());
        EXPECT_EQ(outcome.ok(), c.succeeds);

        const Json log = server.requests();
        if (!c.body) {
            EXPECT_TRUE(log.empty());
            continue;
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0]["method"], c.method);
        EXPECT_EQ(log[0]["path"], c.path);
        EXPECT_EQ(log[0]["body"], c.body);
        EXPECT_TRUE(log[0]["authorization"].get<bool>());
        const bool announced = c.succeeds;
        // Compared with no further waiting, so a switch must not end before the reads it causes
        // have been made.
        EXPECT_EQ(workspace_reads - workspace_before, announced ? 1 : 0);
        EXPECT_EQ(staged_reads - staged_before, announced ? 1 : 0);
        if (announced) {
            ASSERT_TRUE(wait_until([&] { return !notices.empty(); }));
            EXPECT_EQ(notices[0]["scopes"], Json::array({"workspace"}));
        } else {
            // One turn of the event loop lets a wrongly sent notice arrive; without it, an empty
            // list would prove little.
            QCoreApplication::processEvents();
            EXPECT_TRUE(notices.empty());
        }
    }

    // The server took the last successful switches.
    auto workspace = read();
    ASSERT_TRUE(workspace);
    EXPECT_EQ(active_firm_slug(*workspace), "sam");
    auto northwind = run(api.call(server.base(), endpoints::kProjectsMine, {{"slug", "northwind"}},
                                  CallOptions{"GET", {}, {}, credentials.api_key, {}}));
    ASSERT_TRUE(northwind);
    // The refused switch to legacy-portal came later and left the earlier choice in place.
    EXPECT_EQ((*northwind)["activeProjectId"], "prj_market_study");
}

TEST_F(WorkspaceTest, SignOutClearsTheKeyAndKeepsTheQueue) {
    account.set_event_bus(&bus);
    record_notices();
    ASSERT_TRUE(core.credentials_save(credentials));
    ASSERT_TRUE(
        core.stage_micro_log("6f1c2a3e-0000-4000-8000-000000000001", "wrote the tests", std::nullopt));

    auto out = run(account.sign_out());
    ASSERT_TRUE(out) << out.error();
    EXPECT_FALSE(core.credentials_load()->has_value());
    // The entry staged before the sign-out is still waiting, so unsent work survives the loss of
    // the key.
    EXPECT_EQ(*core.queue_pending_count(), 1);
    ASSERT_TRUE(wait_until([&] { return !notices.empty(); }));
    EXPECT_EQ(notices[0]["scopes"], Json::array({"credentials"}));

    // Signing out twice is no error.
    EXPECT_TRUE(run(account.sign_out()));
}

} // namespace
