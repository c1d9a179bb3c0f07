#pragma once

// The main window on a private home and keychain service, through the real command bridge and
// store, against a real stand-in server on loopback; offscreen.

#include "../client/standin_fixture.h"

#include "bridge/dispatcher.h"
#include "client/cache/cache_keys.h"
#include "client/server/api.h"
#include "client/server/sync_controller.h"
#include "events/event_bus.h"
#include "views/main_window.h"
#include "views/window_context.h"

#include <QApplication>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wisp::testing {

inline QApplication& main_window_app() {
    static int argc = 1;
    static char name[] = "views-test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "the stand-in server did not start";
        // Every core command goes through the real table; edits are also counted.
        dispatcher.add("queue_edit", [this](const bridge::Request& request) {
            edits.push_back(request.args);
            return store.dispatch(request);
        });
        context.account().set_sign_in_base(server.base());
    }

    void TearDown() override {
        window.reset();
        sync.reset();
        // Whatever the window started runs to its end before this test's world goes away: a read
        // still waiting for the server would come back to a freed core and cache.
        EXPECT_TRUE(QTest::qWaitFor([this] { return api.in_flight() == 0; }, 10000))
            << "a server call never ended";
        QCoreApplication::processEvents();
    }

    views::MainWindowView& open_window() {
        sync = views::make_sync_controller(context);
        window = std::make_unique<views::MainWindowView>(context, *sync);
        window->resize(1100, 720);
        context.watch(window.get());
        sync->start();
        return *window;
    }

    // Signs in with a fresh key of the seeded user, as if the device flow had run.
    void save_credentials(const std::string& handle = "sam") {
        const Json key = server.mint_key(handle);
        ASSERT_TRUE(key.is_object() && key.contains("apiKey")) << key.dump();
        ASSERT_TRUE(
            context.core().credentials_save({server.base(), key["apiKey"].get<std::string>(), handle}).ok());
    }

    std::string stage(const std::string& text, std::optional<std::string> url = std::nullopt) {
        const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        auto staged = context.core().stage_micro_log(id, text, url);
        EXPECT_TRUE(staged.ok()) << (staged ? "" : staged.error());
        return id;
    }

    // What the quick bar does after staging: its own refresh and the notice to this window.
    void notify_from_quick_bar() {
        bus.emit_all(QStringLiteral("wisp:local-changed"),
                     Json{{"source", "quick"}, {"scopes", Json::array({"entries", "commits"})}});
    }

    bool app_ready = (main_window_app(), true);
    Standin server;
    PrivateHome home;
    bridge::Dispatcher store = bridge::make_core_dispatcher();
    bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    std::vector<Json> edits;
    client::ApiClient api;
    EventBus bus;
    views::WindowContext context{dispatcher, bus, api, QStringLiteral("main")};
    std::unique_ptr<client::SyncController> sync;
    std::unique_ptr<views::MainWindowView> window;
};

} // namespace wisp::testing
