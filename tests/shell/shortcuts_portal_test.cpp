// Global shortcuts through the desktop portal, against a fake portal (fake_portal) on a private
// D-Bus session: binding with converted triggers, activation reaching toggle, refusals reported by
// shortcuts_get, binding again after the session closed, apply and pause. Also the pure choices:
// trigger texts, the session kind, the backend and XWayland.
#include "platform/desktop_session.h"
#include "platform/hotkeys_portal.h"
#include "platform/portal_shortcuts.h"
#include "shell/shortcut_commands.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace wisp {
namespace {

using platform::HotKey;
using platform::HotkeyBackend;

// Checks the pure choices on tables of values, then drives the portal hot-key service against a
// fake portal process on the session bus. FakePortal starts that process and steers it with D-Bus
// calls, while PortalShortcuts joins it to a host, a registry and a dispatcher. A test sets the
// fake's mode, registers the pair and then waits, because the desktop's answers and activations
// arrive through the event loop. Results are read from shortcuts_get, from the list of toggled
// labels and from the fake's log of calls.
TEST(PortalTrigger, FollowsTheShortcutsSpecification) {
    // Modifiers come out in a fixed order whatever the order in the mask: kSuper | kShift gives
    // SHIFT+LOGO. Letters become lower case and named keys take their X keysym names, so PageUp
    // turns into Page_Up and Enter into Return.
    const std::vector<std::pair<HotKey, std::string>> cases = {
        {{platform::kAlt, "Space"}, "ALT+space"},
        {{platform::kControl | platform::kShift, "L"}, "CTRL+SHIFT+l"},
        {{platform::kSuper | platform::kShift, "K"}, "SHIFT+LOGO+k"},
        {{platform::kControl | platform::kAlt, "F12"}, "CTRL+ALT+F12"},
        {{platform::kControl, "7"}, "CTRL+7"},
        {{platform::kAlt, "Quote"}, "ALT+apostrophe"},
        {{platform::kControl, "PageUp"}, "CTRL+Page_Up"},
        {{platform::kControl, "Enter"}, "CTRL+Return"},
        {{platform::kAlt, "Backquote"}, "ALT+grave"},
    };
    for (const auto& [key, trigger] : cases)
        EXPECT_EQ(platform::portal::trigger_of(key), trigger) << key.key;
    EXPECT_EQ(platform::portal::trigger_of({platform::kAlt, "Escape"}), std::nullopt);
}

TEST(DesktopSession, ChoosesThePortalOnlyOnWaylandAndXWaylandUnlessTheUserChose) {
    // The session type decides when it is set, so "x11" wins over a Wayland display; the display
    // name counts only when the type is empty.
    EXPECT_TRUE(platform::is_wayland_session("wayland", ""));
    EXPECT_FALSE(platform::is_wayland_session("x11", "wayland-0"));
    EXPECT_TRUE(platform::is_wayland_session("", "wayland-0"));
    EXPECT_FALSE(platform::is_wayland_session("", ""));

    // The portal needs the first two flags together. With one of them missing the third flag gives
    // X11, and the last row shows None when that is false as well.
    EXPECT_EQ(platform::choose_hotkey_backend(true, true, true), HotkeyBackend::Portal);
    EXPECT_EQ(platform::choose_hotkey_backend(true, false, true), HotkeyBackend::X11);
    EXPECT_EQ(platform::choose_hotkey_backend(false, true, true), HotkeyBackend::X11);
    EXPECT_EQ(platform::choose_hotkey_backend(true, false, false), HotkeyBackend::None);

    // The rows below take away one condition at a time: a platform already chosen, no X display,
    // and a session that is not Wayland.
    EXPECT_TRUE(platform::should_use_xwayland("wayland", "wayland-0", ":0", ""));
    EXPECT_FALSE(platform::should_use_xwayland("wayland", "wayland-0", ":0", "wayland"));
    EXPECT_FALSE(platform::should_use_xwayland("wayland", "wayland-0", "", ""));
    EXPECT_FALSE(platform::should_use_xwayland("x11", "", ":0", ""));
}

// The fake portal, started for one test and stopped after it.
class FakePortal {
public:
    // Standard error is passed through to the test output, while standard output stays readable
    // here for the "ready" line. A constructor cannot use ASSERT, so failure to start is kept in
    // m_ready for the test to check.
    explicit FakePortal(QStringList args = {}) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(WISP_FAKE_PORTAL), args);
        m_process.waitForReadyRead(10000);
        m_ready = m_process.readLine().trimmed() == "ready";
    }
    // Quit travels over D-Bus, so it is sent only to a process that came up. One that does not end
    // within five seconds is killed, and the last wait lets it exit before the next test starts
    // another.
    ~FakePortal() {
        if (m_ready)
            control(QStringLiteral("Quit"));
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }

    // Blocks until the fake replies. A refused call comes back as an error message rather than a
    // reply, which tests use to tell whether a session accepts activations.
    QDBusMessage control(const QString& method, const QVariantList& args = {}) {
        auto call = QDBusMessage::createMethodCall(platform::portal::kService, platform::portal::kPath,
                                                   QStringLiteral("io.wispapp.FakePortal"), method);
        call.setArguments(args);
        return QDBusConnection::sessionBus().call(call);
    }
    QStringList calls() {
        const QDBusMessage reply = control(QStringLiteral("Calls"));
        // value(0) is empty when the reply has no arguments, so the result is then an empty list.
        return reply.arguments().value(0).toStringList();
    }
    // Log entries carry their arguments after the name, so "CreateSession" also counts
    // "CreateSession wisp".
    int count(const QString& prefix) {
        int n = 0;
        for (const QString& call : calls())
            n += call.startsWith(prefix);
        return n;
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

class PortalShortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_portal.ready());
        ASSERT_TRUE(m_home.isValid());
        qputenv("WISP_HOME_DIR", m_home.path().toUtf8());
        app_commands::add_shortcut_commands(m_dispatcher, m_registry, m_host);
    }
    void TearDown() override { qunsetenv("WISP_HOME_DIR"); }

    void start(const char* mode = "grant") {
        // The mode has to be in place before registration, since registering is what sends the
        // requests the mode answers. The call blocks, so the fake has handled it by then.
        m_portal.control(QStringLiteral("SetMode"), {QString::fromLatin1(mode)});
        windows::register_saved(m_host, m_registry, shortcuts::Bindings{});
    }
    Json status() { return call("shortcuts_get").json(); }
    bridge::Response call(const std::string& command, Json args = Json::object()) {
        return m_dispatcher.dispatch(bridge::Request{command, std::move(args), {}, {}, "main"});
    }
    // Waits until the desktop's next answer has reached the registry.
    bool answered() {
        // A refusal counts as an answer too: it sets granted to an empty set. The value stays once
        // set, so a test that starts twice must clear it first or this returns at once.
        return QTest::qWaitFor([&] { return m_registry.granted().has_value(); }, 10000);
    }
    // Compares the full history, so callers list the earlier toggles as well, and an extra or
    // misplaced one makes the wait fail.
    bool toggled(std::vector<QString> expected) {
        return QTest::qWaitFor([&] { return m_toggled == expected; }, 10000);
    }

    // Declared first so that the fake is running before the service is made and is stopped only
    // after the service has been destroyed.
    FakePortal m_portal;
    QTemporaryDir m_home;
    std::unique_ptr<platform::HotkeyService> m_service = platform::make_portal_hotkey_service(
        QDBusConnection::sessionBus(), QStringLiteral("io.wispapp.Wisp"));
    std::vector<QString> m_toggled;
    windows::ShortcutHost m_host{*m_service, [this](const QString& label) { m_toggled.push_back(label); }};
    windows::ShortcutRegistry m_registry;
    bridge::Dispatcher m_dispatcher;
};

// The upper pair is in the application's own notation; "granted" holds the trigger texts the
// portal reported.
const Json kDefaults = Json::parse(R"({"quick":"Alt+Space","main":"CommandOrControl+Shift+L","error":null,
    "granted":{"quick":"ALT+space","main":"CTRL+SHIFT+l"}})");

TEST(PortalProbe, SeesWhetherThePortalOffersGlobalShortcuts) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    EXPECT_FALSE(platform::portal_offers_global_shortcuts(bus, 2000)); // nobody answers yet
    {
        // The inner block ends this fake before the next one starts, as both answer under the same
        // bus name.
        FakePortal without({QStringLiteral("--no-global-shortcuts")});
        ASSERT_TRUE(without.ready());
        EXPECT_FALSE(platform::portal_offers_global_shortcuts(bus, 2000));
    }
    FakePortal with;
    ASSERT_TRUE(with.ready());
    EXPECT_TRUE(platform::portal_offers_global_shortcuts(bus, 2000));
}

TEST_F(PortalShortcuts, BindsBothInOneRequestUnderTheAppIdAndReportsWhatWasGranted) {
    start();
    ASSERT_TRUE(answered());
    EXPECT_EQ(status(), kDefaults);
    // The existing shortcuts are listed before binding; only because the new session has none does
    // BindShortcuts follow, with both shortcuts in one entry as id=trigger/description.
    EXPECT_EQ(m_portal.calls(),
              (QStringList{"Register io.wispapp.Wisp", "CreateSession wisp", "ListShortcuts",
                           "BindShortcuts quick=ALT+space/Quick stage main=CTRL+SHIFT+l/Open Wisp"}));
}

// Plasma 5.27 makes the shortcuts from CreateSession alone, under a component named after the
// session token, and opens its settings window at every BindShortcuts.
TEST_F(PortalShortcuts, ASessionThatBringsTheShortcutsIsNotBoundAndKeepsItsNameAcrossStarts) {
    start("session");
    ASSERT_TRUE(answered());
    EXPECT_EQ(status(), kDefaults);
    // Without this the next answered() would be satisfied by the first start's answer.
    m_registry.set_granted(std::nullopt);
    start("session");
    ASSERT_TRUE(answered());
    EXPECT_EQ(m_portal.count("BindShortcuts"), 0);
    EXPECT_EQ(m_portal.calls().filter(QStringLiteral("CreateSession")),
              (QStringList{"CreateSession wisp", "CreateSession wisp"}));
    m_portal.control(QStringLiteral("Activate"), {QStringLiteral("quick")});
    ASSERT_TRUE(toggled({QStringLiteral("quick")}));
}

// On GNOME with Plasma's backend installed too, the portal hands the session to a backend that
// refuses it: that desktop has no shortcuts to offer.
TEST_F(PortalShortcuts, ARefusedSessionCountsAsNoPortal) {
    start("no-session");
    ASSERT_TRUE(answered());
    EXPECT_EQ(m_portal.count("CreateSession"), 2); // asked once more before giving up
    // The refusal reaches the host as well as the status, which then reports both wholeDesktop and
    // the error.
    EXPECT_FALSE(m_host.available);
    EXPECT_EQ(status()["wholeDesktop"], false);
    EXPECT_EQ(status()["error"], "The desktop refused the global shortcuts.");
}

TEST_F(PortalShortcuts, ActivationTogglesTheWindowOnceAndReleaseDoesNothing) {
    start();
    ASSERT_TRUE(answered());
    m_portal.control(QStringLiteral("Activate"), {QStringLiteral("quick")});
    ASSERT_TRUE(toggled({QStringLiteral("quick")}));
    m_portal.control(QStringLiteral("Activate"), {QStringLiteral("main")});
    ASSERT_TRUE(toggled({QStringLiteral("quick"), QStringLiteral("main")}));
    // An unknown id must toggle nothing. The quick activation sent after it arrives later, so the
    // exact list below shows that "other" was passed over.
    m_portal.control(QStringLiteral("Activate"), {QStringLiteral("other")});
    m_portal.control(QStringLiteral("Activate"), {QStringLiteral("quick")});
    ASSERT_TRUE(toggled({QStringLiteral("quick"), QStringLiteral("main"), QStringLiteral("quick")}));
}

TEST_F(PortalShortcuts, ARefusalIsTheErrorLineOfShortcutsGet) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cancel", "The desktop's request for the global shortcuts was cancelled."},
        {"refuse", "The desktop refused the global shortcuts."},
        {"fail",
         "The desktop refused the global shortcuts (org.freedesktop.portal.Error.Failed (fake portal))."},
    };
    for (const auto& [mode, message] : cases) {
        m_registry.set_granted(std::nullopt);
        start(mode);
        ASSERT_TRUE(answered()) << mode;
        Json expected = Json::parse(R"({"quick":"Alt+Space","main":"CommandOrControl+Shift+L"})");
        expected["error"] = message;
        // Empty but present: the desktop has answered and granted nothing.
        expected["granted"] = Json::object();
        EXPECT_EQ(status(), expected) << mode;
    }
}

TEST_F(PortalShortcuts, BindsAgainAfterTheDesktopClosedTheSession) {
    start();
    ASSERT_TRUE(answered());
    m_portal.control(QStringLiteral("CloseSession"));
    // No command is sent here; the service makes the second session by itself once it learns of
    // the closing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_portal.count("BindShortcuts") == 2; }, 10000));
    EXPECT_EQ(m_portal.count("CreateSession"), 2);
    // The app id given at the start holds for the new session too.
    EXPECT_EQ(m_portal.count("Register"), 1);
    // The new session's activations arrive; the old one is not closed twice.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A logged BindShortcuts does not yet mean that activations are accepted, so Activate
            // is repeated until it gets a normal reply. Failed attempts toggle nothing, which
            // leaves exactly one "main" below.
            return m_portal.control("Activate", {QStringLiteral("main")}).type() ==
                   QDBusMessage::ReplyMessage;
        },
        10000));
    ASSERT_TRUE(toggled({QStringLiteral("main")}));
    EXPECT_EQ(m_portal.count("Close"), 0);
}

TEST_F(PortalShortcuts, ChangedAndListedTriggersAreReported) {
    start("quiet"); // the binding is answered without its shortcuts: they are listed instead
    ASSERT_TRUE(answered());
    EXPECT_EQ(status(), kDefaults);
    EXPECT_EQ(m_portal.count("ListShortcuts"), 2); // after the session, and after the binding

    m_portal.control(QStringLiteral("ChangeTrigger"),
                     {QStringLiteral("quick"), QStringLiteral("Ctrl+Alt+Space")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return status()["granted"]["quick"] == "Ctrl+Alt+Space"; }, 10000));
    // An empty trigger means the shortcut has lost its key: its entry leaves "granted" and the
    // error names it, while quick keeps its changed trigger.
    m_portal.control(QStringLiteral("ChangeTrigger"), {QStringLiteral("main"), QString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status()["error"].is_null(); }, 10000));
    EXPECT_EQ(status()["error"], "The desktop left Open Wisp without a shortcut.");
    EXPECT_EQ(status()["granted"], Json::parse(R"({"quick":"Ctrl+Alt+Space"})"));
}

TEST_F(PortalShortcuts, ApplyBindsTheNewPairInANewSessionAndPauseClosesIt) {
    start();
    ASSERT_TRUE(answered());
    auto applied = call("shortcuts_apply", {{"quick", "Ctrl+Alt+K"}, {"main", "Super+F5"}});
    ASSERT_TRUE(applied.ok()) << applied.text();
    // An accepted command is not yet a grant, so the test waits for the new trigger. Super+F5 is
    // reported as LOGO+F5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status()["granted"]["main"] == "LOGO+F5"; }, 10000));
    EXPECT_EQ(status()["granted"]["quick"], "CTRL+ALT+k");
    // The first session was closed to make way for the one with the new pair.
    EXPECT_EQ(m_portal.count("Close"), 1);

    ASSERT_TRUE(call("shortcuts_pause", {{"paused", true}}).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_portal.count("Close") == 2; }, 10000));
    // With the session closed the fake has nothing to activate, so the call fails.
    EXPECT_NE(m_portal.control(QStringLiteral("Activate"), {QStringLiteral("quick")}).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(call("shortcuts_pause", {{"paused", false}}).ok());
    // Three bindings in all: the start, the apply and this resume.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_portal.count("BindShortcuts") == 3; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return m_portal.control("Activate", {QStringLiteral("quick")}).type() ==
                   QDBusMessage::ReplyMessage;
        },
        10000));
    ASSERT_TRUE(toggled({QStringLiteral("quick")}));
}

} // namespace
} // namespace wisp

int main(int argc, char** argv) {
    // Waiting in these tests processes events, which needs an application object; no window is
    // made, so the core one is enough.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
