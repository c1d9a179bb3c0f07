// What a window's views read without widgets: the workspace controls behind the firm and project
// switchers, and the GitHub dialog's work, against the real stand-in server, bridge, store and a
// private keyring.
#include "bridge/dispatcher.h"
#include "client/cache/cache_keys.h"
#include "client/cache/data_cache.h"
#include "client/proofs/github_work_source.h"
#include "client/server/account.h"
#include "client/server/api.h"
#include "client/switchers/workspace_controls.h"
#include "standin_fixture.h"

#include <gtest/gtest.h>

using namespace wisp;
using namespace wisp::client;
using wisp::testing::requests_to;
using wisp::testing::run;
using wisp::testing::wait_until;

namespace {

class WindowSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        const Json key = server.mint_key("sam");
        sam = {server.base(), key["apiKey"].get<std::string>(), key["handle"].get<std::string>()};
        account.set_data_cache(&cache);
    }

    // Stores or clears the credentials and tells the cache, as sign-in and sign-out do.
    void sign_in(const StoredCredentials& credentials) {
        ASSERT_TRUE(core.credentials_save(credentials));
        run(cache.invalidate(cache_keys::credentials()));
    }
    void sign_out() {
        ASSERT_TRUE(core.credentials_clear());
        run(cache.invalidate(cache_keys::credentials()));
    }

    wisp::testing::Standin server;
    wisp::testing::PrivateHome home;
    bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    CoreApi core{dispatcher, "main"};
    ApiClient api;
    DataCache cache;
    Account account{core, api, Clock::system(), [](const std::string&) { return Status{}; }};
    StoredCredentials sam;
};

TEST_F(WindowSourcesTest, WorkspaceControlsFollowTheSignedInUserAndOneSwitchAtATime) {
    WorkspaceControls controls(cache, core, api, account);
    ASSERT_TRUE(wait_until([&] { return controls.credentials_loaded(); }));
    EXPECT_FALSE(controls.credentials());
    EXPECT_FALSE(controls.view());
    EXPECT_FALSE(controls.loading());
    // Signed out, a switch asks nothing of the server.
    controls.switch_firm(QStringLiteral("sam"));
    EXPECT_FALSE(controls.switching());

    server.clear_requests();
    sign_in(sam);
    EXPECT_EQ(controls.credentials(), sam);
    ASSERT_TRUE(wait_until([&] { return controls.view().has_value() && !controls.loading(); }));
    EXPECT_EQ(controls.view()->active_firm_slug, QStringLiteral("northwind"));
    EXPECT_FALSE(controls.view()->firms.empty());

    // A second switch while one runs is dropped; the workspace is read again after it.
    server.clear_requests();
    controls.switch_firm(QStringLiteral("sam"));
    EXPECT_TRUE(controls.switching());
    controls.switch_firm(QStringLiteral("northwind"));
    ASSERT_TRUE(wait_until([&] { return !controls.switching(); }));
    EXPECT_EQ(requests_to(server.requests(), "/v1/auth/active-firm").size(), 1u);
    ASSERT_TRUE(wait_until([&] { return controls.view() && controls.view()->active_firm_slug == "sam"; }));

    // A switch the server refuses ends too, and the switchers keep what they showed.
    controls.switch_firm(QStringLiteral("southwind"));
    ASSERT_TRUE(wait_until([&] { return !controls.switching(); }));
    ASSERT_TRUE(controls.view());
    EXPECT_EQ(controls.view()->active_firm_slug, QStringLiteral("sam"));

    sign_out();
    EXPECT_FALSE(controls.credentials());
    EXPECT_FALSE(controls.view());
    EXPECT_FALSE(controls.loading());
}

TEST_F(WindowSourcesTest, GithubWorkIsReadOnlyWhileOpenForWhoeverIsSignedIn) {
    GithubWorkSource source(cache, core, api);
    int changes = 0;
    QObject::connect(&source, &GithubWorkSource::work_changed, [&] { ++changes; });
    EXPECT_EQ(source.repository(), QString::fromLatin1(kAllRepositories));
    // Closed, nothing is read.
    sign_in(sam);
    server.clear_requests();
    source.choose_repository(QStringLiteral("octo/app"));
    source.choose_repository(QString::fromLatin1(kAllRepositories));
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests_to(server.requests(), "/v1/auth/connections/github/pull-requests").empty());
    EXPECT_EQ(changes, 0);

    source.open();
    ASSERT_TRUE(wait_until([&] { return source.work().connected.has_value() && !source.work().is_loading; }));
    EXPECT_TRUE(*source.work().connected);
    EXPECT_FALSE(source.work().is_unavailable);
    ASSERT_FALSE(source.work().repos.empty());
    EXPECT_FALSE(source.picker().shown_rows().empty());

    // One repository: its own read, with the filter.
    const QString repository = QString::fromStdString(source.work().repos.front());
    server.clear_requests();
    source.choose_repository(repository);
    ASSERT_TRUE(wait_until([&] {
        return !requests_to(server.requests(), "/v1/auth/connections/github/pull-requests").empty();
    }));
    ASSERT_TRUE(wait_until([&] { return !source.work().is_loading; }));
    for (const auto& row : source.work().pull_requests)
        EXPECT_NE(row.detail.find(repository.toStdString()), std::string::npos) << row.detail;

    // Signing out while open empties the work: nothing of the last user stays on screen.
    sign_out();
    EXPECT_FALSE(source.credentials());
    EXPECT_TRUE(source.work().is_unavailable);
    EXPECT_TRUE(source.work().pull_requests.empty());

    // Closing stops the reads and clears the ticks and the filter; the repository stays.
    sign_in(sam);
    // The cached rows may show while their refresh is still on its way: wait for the refresh too, or
    // its request reaches the server after the count below was cleared.
    ASSERT_TRUE(
        wait_until([&] { return !source.work().pull_requests.empty() && !source.work().is_loading; }));
    source.picker().set_selected(source.work().pull_requests.front().url, true);
    source.picker().set_filter(QStringLiteral("x"));
    source.close();
    EXPECT_TRUE(source.picker().selected().empty());
    EXPECT_TRUE(source.picker().filter().isEmpty());
    EXPECT_EQ(source.repository(), repository);
    server.clear_requests();
    run(cache.invalidate(cache_keys::github_work()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests_to(server.requests(), "/v1/auth/connections/github/pull-requests").empty());
}

} // namespace
