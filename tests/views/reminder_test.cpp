// The daily reminder with the real D-Bus notifier against a stand-in notification service on a
// private session bus: the time is injected (a fake clock for the timers, a set wall-clock time),
// the store and the shell's windows are real.

#include "view_fixture.h"

#include "client/cache/change_notice.h"
#include "client/settings/daily_reminder.h"
#include "platform/notifications.h"

#include <QProcess>
#include <QSignalSpy>

#include <algorithm>

namespace wisp::testing {
namespace {

using namespace std::chrono_literals;

class ReminderTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        m_service.setProgram(QStringLiteral(WISP_FAKE_NOTIFIER));
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_service.start();
        ASSERT_TRUE(m_service.waitForStarted());
        ASSERT_TRUE(wait_for_line("ready"));
        m_notifier = platform::Notifier::create();
        m_core_api = std::make_unique<client::CoreApi>(core());

        // Every day, so that the test runs on any weekday; the local day is today's UTC day, the
        // day a stage made now falls on.
        client::ReminderSettings on;
        on.enabled = true;
        on.days.fill(true);
        ASSERT_TRUE(client::save_reminder_settings(*m_core_api, on));
        m_wall = QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(17, 29, 30), Qt::UTC);
    }
    void TearDown() override {
        m_reminder.reset();
        m_service.closeWriteChannel(); // the service ends when its input does
        if (!m_service.waitForFinished(5000))
            m_service.kill();
        ViewTest::TearDown();
    }

    void start_reminder() {
        m_reminder = std::make_unique<client::DailyReminder>(*m_core_api, EventBus::global(), *m_notifier,
                                                             m_clock, [this] { return m_wall; });
        m_reminder->start();
    }
    // Moves the wall clock and the timers on together.
    void pass(std::chrono::milliseconds by) {
        m_wall = m_wall.addMSecs(by.count());
        m_clock.advance(by);
    }

    // Reads the service's output until a line starting with `start` (kept in m_lines).
    bool wait_for_line(const QString& start, int ms = 5000) {
        return QTest::qWaitFor(
            [&] {
                while (m_service.canReadLine())
                    m_lines << QString::fromUtf8(m_service.readLine()).trimmed();
                for (const QString& line : m_lines) {
                    if (line.startsWith(start))
                        return true;
                }
                m_service.waitForReadyRead(10);
                return false;
            },
            ms);
    }
    int notices() {
        settle(200);
        while (m_service.canReadLine())
            m_lines << QString::fromUtf8(m_service.readLine()).trimmed();
        return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(),
                                              [](const QString& l) { return l.startsWith("notify "); }));
    }

    QProcess m_service;
    QStringList m_lines;
    std::unique_ptr<platform::Notifier> m_notifier;
    client::FakeClock m_clock;
    QDateTime m_wall;
    std::unique_ptr<client::CoreApi> m_core_api;
    std::unique_ptr<client::DailyReminder> m_reminder;
};

TEST_F(ReminderTest, FiresOnceAtTheTimeAndItsActionOpensTheQuickBar) {
    start_reminder();
    EXPECT_EQ(m_reminder->next(), QDateTime(m_wall.date(), QTime(17, 30), Qt::UTC));
    EXPECT_EQ(m_clock.next_due(), 30s) << "the timer is set for the reminder time";
    pass(30s);
    ASSERT_TRUE(wait_for_line("notify "));
    EXPECT_TRUE(m_lines.contains(
        QStringLiteral("notify 1\tNothing staged today. What did you work on?\t\tdefault,Stage now")))
        << m_lines.join('\n').toStdString();
    // Minutes go by: no second notice that day.
    for (int i = 0; i < 5; ++i)
        pass(1min);
    EXPECT_EQ(notices(), 1);

    ASSERT_FALSE(windows::window(windows::kQuick)->isVisible());
    QSignalSpy opened(m_reminder.get(), &client::DailyReminder::quick_bar_opened);
    m_service.write("click 1\n");
    ASSERT_TRUE(QTest::qWaitFor([] { return windows::window(windows::kQuick)->isVisible(); }, 5000));
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(ReminderTest, NothingWhenSomethingWasStagedTodayOrTheTimeWasMissed) {
    ASSERT_TRUE(m_core_api->stage_micro_log("e1", "Fixed the login redirect", std::nullopt));
    start_reminder();
    pass(30s);
    pass(1min);
    EXPECT_EQ(notices(), 0) << "staged today";

    // Tomorrow, with nothing staged: the machine sleeps from 17:20 to 19:00 and the time is missed.
    m_wall = QDateTime(m_wall.date().addDays(1), QTime(17, 20), Qt::UTC);
    pass(1min);
    m_wall = m_wall.addSecs(100 * 60);
    pass(1min);
    EXPECT_EQ(notices(), 0) << "missed while asleep";
    EXPECT_EQ(m_reminder->next(), QDateTime(m_wall.date().addDays(1), QTime(17, 30), Qt::UTC));
}

TEST_F(ReminderTest, FollowsSettingsChangedInSettings) {
    start_reminder();
    client::ReminderSettings off;
    ASSERT_TRUE(client::save_reminder_settings(*m_core_api, off));
    client::send_local_change(EventBus::global(), QStringLiteral("main"),
                              {QString::fromLatin1(client::kReminderScope)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_reminder->next().isValid(); }, 5000));
    pass(30s);
    EXPECT_EQ(notices(), 0);
}

} // namespace
} // namespace wisp::testing
