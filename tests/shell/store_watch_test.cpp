// Changes that other connections make to the store (another process's, as wispctl's or a git hook's)
// reach the windows as a change notice; the commands of this process send none of their own (the
// window that ran them tells the other), and nothing is sent while nothing is written.
#include "../store/store_fixture.h"

#include "events/event_bus.h"
#include "shell/store_watch.h"
#include "store/idle_connection.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace wisp;
using wisp::testing::StoreTest;

namespace {

QCoreApplication& store_watch_app() {
    static int argc = 1;
    static char name[] = "store-watch-test";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QCoreApplication(argc, argv);
    return *instance;
}

class StoreWatchTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        store_watch_app();
        stage("first", "Reviewed the plan");
        auto held = db::IdleConnection::open(std::chrono::hours(1));
        ASSERT_TRUE(held) << held.error();
        m_held = std::move(*held);
        bus.listen(QStringLiteral("main"), QStringLiteral("wisp:local-changed"), &bus,
                   [this](const Json& payload) { notices.push_back(payload); });
    }
    void TearDown() override {
        m_held.reset();
        StoreTest::TearDown();
    }

    EventBus bus;
    std::vector<Json> notices;
    std::unique_ptr<db::IdleConnection> m_held;
};

TEST_F(StoreWatchTest, OnlyCommitsFromElsewhereAreAnnounced) {
    auto watch = store_watch::StoreWatch::start(bus);
    ASSERT_NE(watch, nullptr);
    QSignalSpy announced(watch.get(), &store_watch::StoreWatch::announced);

    // This process's own commands: the windows announce those themselves.
    for (int i = 0; i < 3; ++i)
        stage("own-" + std::to_string(i));
    QTest::qWait(150);
    EXPECT_TRUE(notices.empty());

    // Another connection's commit, which this process's commands did not make.
    rows("UPDATE local_queue SET raw_text = 'Reviewed the plan with Ana' WHERE client_log_id = 'first'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 5000));
    EXPECT_EQ(notices.front(), Json::parse(R"({"source":"store","scopes":["entries","commits"]})"));

    // Ours and another's close together: the other's is still seen.
    stage("own-3");
    rows("DELETE FROM local_queue WHERE client_log_id = 'own-0'");
    stage("own-4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() >= 2; }, 5000));

    // Nothing written, nothing sent.
    const auto sent = announced.count();
    QTest::qWait(150);
    EXPECT_EQ(announced.count(), sent);
    EXPECT_EQ(notices.size(), static_cast<std::size_t>(sent));
}

TEST_F(StoreWatchTest, NoWatchWithoutTheHeldStore) {
    m_held.reset();
    EXPECT_EQ(store_watch::StoreWatch::start(bus), nullptr);
}

} // namespace
