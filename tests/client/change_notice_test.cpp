/*
 * Checks how a change made in one window reaches the cache of another, and how a failed read falls
 * back on a stored copy. Scope names are turned into cache keys, and a notice on the shared bus
 * makes a listening window read its matching observed keys again, unless that window is the
 * notice's own source. The window tests work by counting: showing a key costs one read, so 1 means
 * untouched and 2 means refreshed once. The cached read tests use store commands on a temporary
 * home, where a good answer is kept under its key for later failures.
 */
#include "client/cache/change_notice.h"

#include "bridge/dispatcher.h"
#include "client/cache/cached_read.h"
#include "client/cache/data_cache.h"
#include "client/core_api.h"
#include "events/event_bus.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace wisp::client {
namespace {

// Keeps the order of the keys, so the expectations below check the sequence as well as the
// members.
std::vector<QString> ids(const std::vector<CacheKey>& keys) {
    std::vector<QString> out;
    for (const auto& k : keys)
        out.push_back(DataCache::key_id(k));
    return out;
}

// Keys come out in the order of the scopes given, and a key named by two scopes stays at its first
// place. For "sync" and "credentials" the first three keys come from "sync", and "credentials"
// then adds its own three.
TEST(KeysForScopes, FollowTheScopeTableEachKeyOnce) {
    using V = std::vector<QString>;
    EXPECT_EQ(ids(keys_for_scopes({"entries", "commits"})),
              (V{"queue/staged", "queue/pending-count", "history"}));
    EXPECT_EQ(ids(keys_for_scopes({"workspace"})), (V{"workspace", "queue/staged", "github/work"}));
    EXPECT_EQ(ids(keys_for_scopes({"credentials"})), (V{"credentials", "workspace", "github/work"}));
    EXPECT_EQ(
        ids(keys_for_scopes({"sync", "credentials"})),
        (V{"queue/pending-count", "queue/staged", "history", "credentials", "workspace", "github/work"}));
    // Scope names are case sensitive, and names outside the table, the empty one included, add no
    // keys instead of failing.
    EXPECT_EQ(ids(keys_for_scopes({"Entries", "bogus", ""})), V{});
}

// Two windows' caches on one bus, each observing what a window shows, with counted reads.
class TwoWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps referring to argc and argv for as long as it lives, so these must
        // be static and not locals of this call.
        static int argc = 1;
        static char name[] = "change_notice_test";
        static char* argv[] = {name, nullptr};
        // A process may hold only one application object, so one that already exists is used as it
        // is.
        if (!QCoreApplication::instance())
            app = new QCoreApplication(argc, argv);
    }

    // Members are built from top to bottom and destroyed in reverse: the cache needs the clock and
    // the listener needs the cache, while the subscriptions, declared last, end before any of
    // these goes. The callbacks capture this, so a Window must stay where it was built.
    struct Window {
        Window(EventBus& bus, const char* label) : listener(bus, cache, QString::fromLatin1(label)) {}

        void show(const CacheKey& key) {
            subs.push_back(cache.observe(
                key,
                [this, id = DataCache::key_id(key)]() -> QCoro::Task<Result<Json>> {
                    // Answers without suspending, so a refresh is complete, and counted, as soon
                    // as the cache asks for it.
                    co_return Json(++reads[id]);
                },
                [](const CacheSnapshot&) {}));
        }

        FakeClock clock;
        DataCache cache{clock};
        ChangeListener listener;
        std::map<QString, int> reads;
        std::vector<CacheSubscription> subs;
    };

    // Runs the pending Qt events. Call it between sending a notice and checking what the other
    // window read.
    void deliver() { QCoreApplication::processEvents(); }

    static inline QCoreApplication* app = nullptr;
    // Declared before the windows because their listeners are built on it and must be destroyed
    // first.
    EventBus bus;
    Window quick{bus, "quick"};
    Window main{bus, "main"};
};

TEST_F(TwoWindows, TheOtherWindowRefreshesWhatTheScopesName) {
    for (Window* w : {&quick, &main}) {
        w->show(cache_keys::staged());
        w->show(cache_keys::pending_count());
        w->show(cache_keys::credentials());
        w->show(cache_keys::workspace("ann"));
    }
    quick.show(cache_keys::github_work("ann", "all"));

    send_local_change(bus, "quick", {"entries", "commits"});
    deliver();
    EXPECT_EQ(main.reads["queue/staged"], 2);
    EXPECT_EQ(main.reads["queue/pending-count"], 2);
    EXPECT_EQ(main.reads["credentials"], 1);
    EXPECT_EQ(quick.reads["queue/staged"], 1); // its own notice changes nothing there

    // "credentials" names the short keys "workspace" and "github/work", which work as prefixes and
    // so reach "workspace/ann" and "github/work/ann/all". The staged list is not among them and
    // stays at one read.
    send_local_change(bus, "main", {"credentials"});
    deliver();
    EXPECT_EQ(quick.reads["credentials"], 2);
    EXPECT_EQ(quick.reads["workspace/ann"], 2);
    EXPECT_EQ(quick.reads["github/work/ann/all"], 2);
    EXPECT_EQ(quick.reads["queue/staged"], 1);
    EXPECT_EQ(main.reads["credentials"], 1);

    // Three notices that must be ignored: an unknown scope, a payload that is no object, and
    // scopes given as plain text instead of a list. The last names a real scope, so accepting it
    // would raise the staged count to 2.
    send_local_change(bus, "main", {"no-such-scope"});
    bus.emit_all("wisp:local-changed", Json("not an object"));
    bus.emit_all("wisp:local-changed", Json{{"source", "main"}, {"scopes", "entries"}});
    deliver();
    EXPECT_EQ(quick.reads["queue/staged"], 1);
}

TEST_F(TwoWindows, GainingFocusReadsTheStagedListAndCountAgain) {
    main.show(cache_keys::staged());
    main.show(cache_keys::pending_count());
    // Losing focus must read nothing; only the change to focused does.
    main.listener.window_focus_changed(false);
    EXPECT_EQ(main.reads["queue/staged"], 1);
    main.listener.window_focus_changed(true);
    EXPECT_EQ(main.reads["queue/staged"], 2);
    EXPECT_EQ(main.reads["queue/pending-count"], 2);
}

TEST_F(TwoWindows, RefreshAndAnnounceUpdatesBothWindows) {
    quick.show(cache_keys::staged());
    main.show(cache_keys::staged());
    bool finished = false;
    // These live outside the coroutine, so they stay valid until the test ends, however long the
    // call takes.
    const QString source = QStringLiteral("quick");
    const std::vector<CacheKey> own = {cache_keys::staged()};
    const QStringList scope_names = {QStringLiteral("entries"), QStringLiteral("commits")};
    auto stage = [&]() -> QCoro::Task<> {
        co_await refresh_and_announce(quick.cache, bus, source, own, scope_names);
        finished = true;
    };
    auto op = stage();
    // The counting readers never suspend, so the whole call has finished before any event is
    // delivered. The window's own refresh therefore does not depend on the bus, and its count
    // stays at 2 after delivery because the notice carries its own label.
    EXPECT_TRUE(finished);
    EXPECT_EQ(quick.reads["queue/staged"], 2);
    deliver();
    EXPECT_EQ(main.reads["queue/staged"], 2);
    EXPECT_EQ(quick.reads["queue/staged"], 2);
}

// The cached read against the real store commands on a temporary home directory.
class CachedRead : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Set before any command can run, so that the store works in the temporary directory and
        // not in the user's real home.
        qputenv("WISP_HOME_DIR", home.path().toUtf8());
        bridge::register_store_commands(dispatcher);
    }
    void TearDown() override { qunsetenv("WISP_HOME_DIR"); }

    static std::function<QCoro::Task<Result<Json>>()> answering(Result<Json> r) {
        return [r]() -> QCoro::Task<Result<Json>> { co_return r; };
    }
    // The reads here answer at once, so the coroutine has finished when it returns.
    Result<Json> run(const std::string& key, Result<Json> answer) {
        std::optional<Result<Json>> out;
        auto body = [&]() -> QCoro::Task<> { out = co_await cached_read(core, key, answering(answer)); };
        auto task = body();
        // Expects instead of asserting, because a fatal assertion cannot be used in a function
        // that returns a value; the failed result below stands in for the missing one.
        EXPECT_TRUE(out.has_value());
        return out ? std::move(*out) : Result<Json>(fail("did not finish"));
    }

    QTemporaryDir home;
    bridge::Dispatcher dispatcher;
    CoreApi core{dispatcher, "main"};
};

TEST_F(CachedRead, KeepsGoodAnswersAndServesThemWhenReadsFail) {
    auto first = run("workspace", fail("Wisp API answered 500 on /v1/auth/firms"));
    ASSERT_FALSE(first.ok());
    EXPECT_EQ(first.error(), "Wisp API answered 500 on /v1/auth/firms"); // no copy yet

    const Json workspace = {{"firms", {{"activeFirmSlug", "acme"}}}, {"note", "caf\xc3\xa9"}};
    auto good = run("workspace", workspace);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, workspace);
    // The stored copy is the plain JSON dump, with the two-byte é kept as it was.
    EXPECT_EQ(core.cache_get("workspace")->value(), workspace.dump());

    auto offline = run("workspace", fail("Wisp API answered 401 on /v1/auth/firms"));
    ASSERT_TRUE(offline.ok());
    EXPECT_EQ(*offline, workspace);
    EXPECT_FALSE(run("github_repos", fail("offline")).ok()); // copies are per key
}

// With the read failing, the stored text is parsed, and the parser's message is what the caller
// gets.
TEST_F(CachedRead, BrokenCopiesFailWithTheParserMessage) {
    ASSERT_TRUE(core.cache_set("github_commits", "{not json").ok());
    auto r = run("github_commits", fail("offline"));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("parse error"), std::string::npos) << r.error();
    // Text that is not valid UTF-8 still gets stored.
    EXPECT_TRUE(run("github_repos", Json("bad \xff byte")).ok());
    // Checks only that a copy exists, not what became of the 0xFF byte in it.
    EXPECT_TRUE(core.cache_get("github_repos")->has_value());
}

} // namespace
} // namespace wisp::client
