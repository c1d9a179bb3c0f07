#pragma once

// Views under test, offscreen, through the real bridge and store on a temporary home: the shell's
// two windows exist, the core's commands (store, window_show/window_hide) answer, and each test
// builds the view it needs into its window.

#include "../client/standin_fixture.h"

#include "bridge/dispatcher.h"
#include "client/core_api.h"
#include "client/server/api.h"
#include "events/event_bus.h"
#include "shell/app_commands.h"
#include "shell/windows.h"
#include "views/theme/theme.h"
#include "views/window_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace wisp::testing {

inline QApplication& gui_app() {
    static int argc = 1;
    static char name[] = "views-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        views::Theme::instance().install();
        windows::create_windows();
        return a;
    }();
    return *app;
}

// Lets queued work (events, coroutine resumptions, cache reads) run for a moment.
inline void settle(int ms = 50) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The first descendant of `root` of type T whose accessible name is `name`.
template <typename T = QWidget> T* find_named(QWidget* root, const QString& name) {
    for (T* w : root->findChildren<T*>()) {
        if (w->accessibleName() == name)
            return w;
    }
    return nullptr;
}

// Whether a toast with that title (and description, when given) is up in `window`.
inline bool toast_shown(QWidget* window, const QString& title, const QString& description = {}) {
    for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("wisp-toast"))) {
        if (w->accessibleName() == title &&
            (description.isEmpty() || w->accessibleDescription() == description))
            return true;
    }
    return false;
}

class ViewTest : public ::testing::Test {
protected:
    // The application comes before any member of a derived fixture (a stand-in server's client
    // needs it).
    ViewTest() { gui_app(); }
    void SetUp() override {
        gui_app();
        ASSERT_TRUE(m_home.isValid());
        qputenv("WISP_HOME_DIR", m_home.path().toUtf8());
        m_dispatcher = std::make_unique<bridge::Dispatcher>(bridge::make_core_dispatcher());
        app_commands::add_window_commands(*m_dispatcher);
        m_api = std::make_unique<client::ApiClient>();
    }
    void TearDown() override {
        for (const QString& label : {windows::kQuick, windows::kMain}) {
            windows::hide(label);
            windows::set_content(label, new QWidget);
        }
        settle();
        // A read still on the wire would resume into a torn-down world.
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_api->in_flight() == 0; }, 10000))
            << "a call was still unanswered";
    }

    // A context for the window labelled `label`; lives as long as the test.
    views::WindowContext& context(const QString& label) {
        m_contexts.push_back(
            std::make_unique<views::WindowContext>(*m_dispatcher, EventBus::global(), *m_api, label));
        m_contexts.back()->watch(windows::window(label));
        return *m_contexts.back();
    }
    client::CoreApi core() { return client::CoreApi(*m_dispatcher, "test"); }
    QString home() const { return m_home.path(); }

    QTemporaryDir m_home;
    std::unique_ptr<bridge::Dispatcher> m_dispatcher;
    std::unique_ptr<client::ApiClient> m_api;
    std::vector<std::unique_ptr<views::WindowContext>> m_contexts;
};

} // namespace wisp::testing
