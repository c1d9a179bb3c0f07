// The window surface on a real X server (Xvfb and openbox, no compositor until the test starts
// one): the compositor followed as it comes and goes, and the window manager's active window told
// apart as this window, another of ours and another application's.
#include "platform/window_surface.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace wisp::platform {
namespace {

QGuiApplication& gui_app() {
    static int argc = 1;
    static char name[] = "window_surface_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

constexpr int kWaitMs = 10000;

// A helper process of the test's own, ended by its pid when the test is done.
class Helper {
public:
    Helper(const QString& program, const QStringList& args) {
        m_process.start(program, args);
        m_started = m_process.waitForStarted(kWaitMs);
    }
    ~Helper() { stop(); }
    bool started() const { return m_started; }
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(kWaitMs))
            m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }

private:
    QProcess m_process;
    bool m_started = false;
};

// Runs an X tool to the end; its standard output, trimmed.
QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(kWaitMs))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(WindowSurface, TheInertSurfaceBlendsAndTellsOfNoWindow) {
    gui_app();
    auto surface = WindowSurface::inert();
    QSignalSpy changed(surface.get(), &WindowSurface::compositing_changed);
    surface->follow_compositor(true);
    EXPECT_TRUE(surface->compositing());
    EXPECT_FALSE(surface->needs_shape());
    EXPECT_EQ(surface->active_window(), WindowSurface::Active::None);
    EXPECT_EQ(changed.count(), 0);
    surface->follow_compositor(false);
}

class X11Surface : public ::testing::Test {
protected:
    void SetUp() override {
        gui_app();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "needs a real X server";
        m_surface = WindowSurface::create();
    }

    std::unique_ptr<WindowSurface> m_surface;
};

TEST_F(X11Surface, FollowsACompositorThatStartsAndStops) {
    QSignalSpy changed(m_surface.get(), &WindowSurface::compositing_changed);
    m_surface->follow_compositor(true);
    // Plain Xvfb: see-through pixels would show black, so the window must be cut to its content.
    EXPECT_FALSE(m_surface->compositing());
    EXPECT_TRUE(m_surface->needs_shape());
    EXPECT_EQ(changed.count(), 1);

    Helper compositor(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(compositor.started());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_surface->compositing(); }, kWaitMs));
    EXPECT_FALSE(m_surface->needs_shape());
    EXPECT_EQ(changed.count(), 2);

    compositor.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_surface->compositing(); }, kWaitMs));
    EXPECT_EQ(changed.count(), 3);
    m_surface->follow_compositor(false);
}

TEST_F(X11Surface, TellsWhoseWindowTheWindowManagerActivated) {
    QSignalSpy changed(m_surface.get(), &WindowSurface::active_window_changed);
    // Each switch is reported, and the active window read then says whose it is.
    const auto becomes = [&](WindowSurface::Active expected) {
        const qsizetype before = changed.count();
        return QTest::qWaitFor(
            [&] { return changed.count() > before && m_surface->active_window() == expected; }, kWaitMs);
    };

    QRasterWindow ours;
    ours.resize(240, 120);
    ours.show();
    m_surface->watch(&ours);
    ours.requestActivate();
    ASSERT_TRUE(becomes(WindowSurface::Active::ThisWindow));

    QRasterWindow other_own;
    other_own.resize(240, 120);
    other_own.show();
    other_own.requestActivate();
    ASSERT_TRUE(becomes(WindowSurface::Active::OtherOwnWindow));

    Helper other_app(QStringLiteral("xmessage"),
                     {QStringLiteral("-name"), QStringLiteral("surface-other-app"),
                      QStringLiteral("Another application")});
    ASSERT_TRUE(other_app.started());
    const QString id =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--classname"), QStringLiteral("surface-other-app")})
            .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(id.isEmpty());
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
    ASSERT_TRUE(becomes(WindowSurface::Active::OtherApplication));

    // Back to this window: told apart from the other one of ours by its own id.
    ours.requestActivate();
    ASSERT_TRUE(becomes(WindowSurface::Active::ThisWindow));
}

} // namespace
} // namespace wisp::platform
