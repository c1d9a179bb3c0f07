// The windows, their commands and the tray menu on the offscreen platform.
#include "events/event_bus.h"
#include "ipc/ipc.h"
#include "shell/app_commands.h"
#include "shell/single_instance.h"
#include "shell/tray.h"
#include "shell/windows.h"
#include "startup/startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <vector>

namespace wisp {
namespace {

using windows::kMain;
using windows::kQuick;

class Windows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "windows_test";
        static char* argv[] = {name, nullptr};
        s_app = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        windows::create_windows();
    }

    // The windows go before the application, as at the end of the app's run.
    static void TearDownTestSuite() {
        windows::destroy_windows();
        delete s_app;
        s_app = nullptr;
    }

    void SetUp() override {
        windows::hide(kMain);
        windows::hide(kQuick);
        m_context = std::make_unique<QObject>();
        for (const QString& label : {kMain, kQuick}) {
            for (const char* event : {"wisp:shown", "wisp:navigate"}) {
                EventBus::global().listen(
                    label, QString::fromLatin1(event), m_context.get(),
                    [this, label, event](const Json& payload) {
                        m_events.push_back({label + QLatin1Char(' ') + QLatin1String(event), payload});
                    });
            }
        }
    }

    void TearDown() override { m_context.reset(); }

    // Events are queued: lets them arrive and takes them.
    std::vector<std::pair<QString, Json>> events() {
        QCoreApplication::processEvents();
        return std::exchange(m_events, {});
    }

    static bool visible(const QString& label) { return windows::window(label)->isVisible(); }

    static inline QApplication* s_app = nullptr;
    std::unique_ptr<QObject> m_context;
    std::vector<std::pair<QString, Json>> m_events;
};

TEST_F(Windows, AreCreatedHiddenWithTheirDefinitions) {
    QWidget* main = windows::window(kMain);
    QWidget* quick = windows::window(kQuick);
    ASSERT_TRUE(main && quick);
    EXPECT_EQ(windows::window(QStringLiteral("settings")), nullptr);

    EXPECT_EQ(main->windowTitle(), QStringLiteral("Wisp"));
    EXPECT_EQ(main->size(), QSize(960, 640));
    EXPECT_EQ(main->minimumSize(), QSize(760, 520));
    EXPECT_FALSE(main->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(main->windowFlags() & Qt::WindowStaysOnTopHint);

    EXPECT_EQ(quick->windowTitle(), QStringLiteral("Quick stage"));
    EXPECT_EQ(quick->minimumSize(), QSize(672, 600));
    EXPECT_EQ(quick->maximumSize(), QSize(672, 600)); // not resizable
    EXPECT_TRUE(quick->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(quick->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(quick->testAttribute(Qt::WA_TranslucentBackground));
}

TEST_F(Windows, ShowHidesTheOtherAndTellsOnlyTheShownWindow) {
    windows::show(kQuick);
    windows::show(kMain);
    EXPECT_TRUE(visible(kMain));
    EXPECT_FALSE(visible(kQuick));
    const auto got = events();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, QStringLiteral("quick wisp:shown"));
    EXPECT_EQ(got[1].first, QStringLiteral("main wisp:shown"));
    EXPECT_TRUE(got[1].second.is_null());

    windows::show(kQuick);
    EXPECT_TRUE(visible(kQuick));
    EXPECT_FALSE(visible(kMain));
}

TEST_F(Windows, AnUnknownLabelOnlyHidesTheQuickBar) {
    windows::show(kQuick);
    windows::show(kMain); // main visible, quick hidden
    windows::show(kQuick);
    events();

    windows::show(QStringLiteral("elsewhere"));
    EXPECT_FALSE(visible(kQuick));
    EXPECT_FALSE(visible(kMain));
    EXPECT_TRUE(events().empty());

    windows::show(kMain);
    windows::toggle(QStringLiteral("elsewhere"));
    EXPECT_TRUE(visible(kMain));
}

TEST_F(Windows, ToggleHidesOnlyAFocusedWindow) {
    windows::toggle(kQuick);
    ASSERT_TRUE(visible(kQuick));
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows::window(kQuick)));
    windows::toggle(kQuick);
    EXPECT_FALSE(visible(kQuick));

    // Visible without focus: shown and focused again rather than hidden.
    windows::show(kQuick);
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows::window(kQuick)));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_TRUE(visible(kQuick));
    windows::toggle(kQuick);
    EXPECT_TRUE(visible(kQuick));
    EXPECT_TRUE(QTest::qWaitForWindowActive(windows::window(kQuick)));
}

TEST_F(Windows, ClosingHidesAndKeepsTheWindow) {
    windows::show(kMain);
    QPointer<QWidget> main = windows::window(kMain);
    EXPECT_FALSE(main->close());     // the close is refused...
    EXPECT_FALSE(main->isVisible()); // ...and the window hidden instead
    QCoreApplication::processEvents();
    ASSERT_TRUE(main);
    windows::show(kMain);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(Windows, Commands) {
    bridge::Dispatcher dispatcher;
    app_commands::add_window_commands(dispatcher);

    bridge::Request show{"window_show", {{"label", "main"}}, {}, {}, ""};
    EXPECT_TRUE(dispatcher.dispatch(show).json().is_null());
    EXPECT_TRUE(visible(kMain));

    bridge::Request no_label{"window_show", Json::object(), {}, {}, ""};
    EXPECT_EQ(dispatcher.dispatch(no_label).kind(), bridge::Response::Kind::Rejected);
    bridge::Request bad_label{"window_show", {{"label", 3}}, {}, {}, ""};
    EXPECT_EQ(dispatcher.dispatch(bad_label).kind(), bridge::Response::Kind::Rejected);
    EXPECT_TRUE(visible(kMain));

    // window_hide acts on the window that called, and on nothing for a caller without one.
    bridge::Request hide_from_quick{"window_hide", Json::object(), {}, {}, "quick"};
    EXPECT_TRUE(dispatcher.dispatch(hide_from_quick).ok());
    EXPECT_TRUE(visible(kMain));
    bridge::Request hide_anonymous{"window_hide", Json::object(), {}, {}, ""};
    EXPECT_TRUE(dispatcher.dispatch(hide_anonymous).ok());
    EXPECT_TRUE(visible(kMain));
    bridge::Request hide_from_main{"window_hide", Json::object(), {}, {}, "main"};
    EXPECT_TRUE(dispatcher.dispatch(hide_from_main).ok());
    EXPECT_FALSE(visible(kMain));
}

TEST_F(Windows, TrayMenuItems) {
    windows::show(kQuick);
    events();

    tray::handle_menu_item(QStringLiteral("settings"));
    EXPECT_FALSE(visible(kQuick));
    EXPECT_TRUE(visible(kMain));
    auto got = events();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, QStringLiteral("main wisp:shown"));
    EXPECT_EQ(got[1].first, QStringLiteral("main wisp:navigate"));
    EXPECT_EQ(got[1].second, Json("settings"));

    tray::handle_menu_item(QStringLiteral("open"));
    got = events();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].second, Json("home"));

    tray::handle_menu_item(QStringLiteral("quick"));
    EXPECT_TRUE(visible(kQuick));
    EXPECT_FALSE(visible(kMain));
    events();

    tray::handle_menu_item(QStringLiteral("nothing"));
    EXPECT_TRUE(visible(kQuick));
    EXPECT_TRUE(events().empty());
}

TEST_F(Windows, RemoteControlRequests) {
    bridge::Dispatcher dispatcher;
    app_commands::add_window_commands(dispatcher);
    auto remote = [&](const char* command, Json args) {
        return single_instance::answer(dispatcher, bridge::Request{command, std::move(args), {}, {}, ""});
    };

    EXPECT_TRUE(remote("remote_show", {{"label", "settings"}}).ok());
    EXPECT_TRUE(visible(kMain));
    auto got = events();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().second, Json("settings"));

    EXPECT_TRUE(remote("remote_toggle", {{"label", "quick"}}).ok());
    EXPECT_TRUE(visible(kQuick));
    EXPECT_FALSE(visible(kMain));

    EXPECT_EQ(remote("remote_toggle", {{"label", "settings"}}).kind(), bridge::Response::Kind::Error);
    EXPECT_EQ(remote("remote_show", Json::object()).kind(), bridge::Response::Kind::Rejected);
    // Anything else goes to the bridge's commands.
    EXPECT_TRUE(remote("window_show", {{"label", "main"}}).ok());
    EXPECT_TRUE(visible(kMain));
    EXPECT_EQ(remote("now_iso", Json::object()).kind(), bridge::Response::Kind::Rejected);
}

TEST_F(Windows, AViewLeftToBeBuiltIsBuiltOnceWhenTheWindowIsFirstShown) {
    int built = 0;
    QPointer<QWidget> view;
    windows::set_content_builder(kMain, [&] {
        ++built;
        view = new QWidget;
        return view.data();
    });
    windows::show(kQuick);
    EXPECT_EQ(built, 0); // hiding the main window does not build it
    windows::show(kMain);
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->window(), windows::window(kMain));
    windows::hide(kMain);
    windows::show(kMain);
    windows::ensure_content(kMain);
    EXPECT_EQ(built, 1);

    // A view put in directly replaces one still waiting to be built.
    windows::set_content_builder(kMain, [&] {
        ++built;
        return new QWidget;
    });
    windows::set_content(kMain, new QWidget);
    windows::ensure_content(kMain);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(view); // the first view went with its replacement
}

// Steps left for after ready run in order, one per turn of the event loop, so whatever arrives
// meanwhile is served between them; before the app holds them (tests, tools) they run at once.
TEST_F(Windows, StepsLeftForAfterReadyRunOnePerTurnOfTheLoop) {
    std::vector<QString> ran;
    startup::after_ready([&] { ran.push_back(QStringLiteral("at once")); });
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("at once")});
    ran.clear();

    startup::hold_until_ready();
    QObject target;
    startup::after_ready([&] {
        ran.push_back(QStringLiteral("first"));
        // Arrives while the steps run: served before the next step.
        QTimer::singleShot(0, &target, [&] { ran.push_back(QStringLiteral("event")); });
        startup::after_ready([&] { ran.push_back(QStringLiteral("added by a step")); });
    });
    startup::after_ready([&] { ran.push_back(QStringLiteral("second")); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty()); // nothing before the app is ready

    startup::begin_idle_steps();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("event"),
                                         QStringLiteral("second"), QStringLiteral("added by a step")}));
}

// An app killed as it took the instance lock leaves the lock file empty. A restart right after
// finds it less than a second old, too young to count as left behind: it must count as such once
// it is old enough, while the start waits, instead of keeping the start waiting for an app that
// does not exist.
TEST(SingleInstance, AFreshEmptyLockIsClearedDuringTheWait) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    auto dir = ipc::runtime_dir();
    ASSERT_TRUE(dir) << dir.error();
    { std::ofstream(ipc::lock_path(*dir)).flush(); }

    auto claimed = single_instance::claim();
    ASSERT_TRUE(claimed) << claimed.error();
    EXPECT_TRUE(claimed->first) << claimed->forward_error;
    claimed->lock.reset();
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(TrayIcon, IsADiscWithTheBoltCutOutInThePanelsVariant) {
    const QImage image = tray::icon_image();
    ASSERT_EQ(image.size(), QSize(44, 44));
    auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    EXPECT_EQ(alpha(0, 0), 0); // outside the disc
    EXPECT_EQ(alpha(43, 43), 0);
    EXPECT_EQ(alpha(8, 22), 255); // the disc
    EXPECT_EQ(qGray(image.pixel(8, 22)), 0);
    EXPECT_EQ(alpha(22, 22), 0);   // the bolt
    EXPECT_EQ(alpha(22, 35), 255); // below the bolt's lower half, right of its tip
    // On a dark panel the same shape in white.
    const QImage light = tray::icon_image(true);
    EXPECT_EQ(qGray(light.pixel(8, 22)), 255);
    EXPECT_EQ(qAlpha(light.pixel(22, 22)), 0);
}

} // namespace
} // namespace wisp
