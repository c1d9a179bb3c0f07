// Global shortcuts on a real X server: key grabs, presses sent with xdotool, another client
// holding a combination (shortcut_grabber), and the commands that re-register them.
#include "shell/shortcut_commands.h"
#include "store/queue.h"
#include "store/settings.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Drives shortcut registration against the running X server and checks what comes back. Bindings
// go in through register_saved or the dispatcher's commands, xdotool sends the keys from a
// separate process, and the host's callback appends the toggled window's label to m_toggled.
// Because those events arrive through the event loop, a marker combination is pressed after them
// and waited for before any result is read. Grabber plays the competing client, both to block a
// combination and to probe whether one is free. Grabs and lock keys belong to the whole display,
// so each test has to leave both as it found them.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace wisp::shortcuts {
// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to sit in the
// namespace of Status.
inline void PrintTo(const Status& s, std::ostream* os) {
    *os << to_json(s).dump();
}
} // namespace wisp::shortcuts

namespace wisp {
namespace {

using platform::KeyState;
using windows::ShortcutHost;
using windows::ShortcutRegistry;

// Follows the shortcut as the user wrote it, as in "Alt+Space" + kTaken. Tests compare the whole
// message, so a change of wording has to be made here too.
const std::string kTaken = " could not be registered; another app may be using it. "
                           "(the desktop reports it as taken)";

// X modifier masks and keysyms for the grabbing helper.
constexpr int kShiftMask = 1, kLockMask = 2, kControlMask = 4, kMod1Mask = 8;
constexpr int kSpace = 0x20, kLetterJ = 0x6a, kLetterL = 0x6c;

// ASSERT_EQ leaves only this helper: a failed xdotool marks the test as failed, but the caller
// carries on.
void xdotool(const QStringList& args) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(' ').toStdString();
}
void press(const char* keys) {
    xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
}

// Holds one combination from a separate X client until destroyed.
class Grabber {
public:
    // Blocks until the helper reports its result, for at most 10 seconds. If it never starts or
    // says nothing, m_line stays empty and holds() is false.
    Grabber(int mods, int keysym) {
        m_process.start(QStringLiteral(WISP_SHORTCUT_GRABBER),
                        {QString::number(mods), QString::number(keysym)});
        m_process.waitForReadyRead(10000);
        m_line = m_process.readLine().trimmed().toStdString();
    }
    // Returns only once the helper has ended, since the X server drops a client's grabs when its
    // connection closes. Tests register the same combination right after a Grabber leaves scope
    // and depend on this.
    ~Grabber() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    bool holds() const { return m_line == "grabbed"; }

private:
    QProcess m_process;
    std::string m_line;
};

// Whether another client could take the combination right now (so nobody holds it).
bool is_free(int mods, int keysym) {
    // The temporary lives until the end of this statement, so the probe's own grab is gone again
    // before the caller continues.
    return Grabber(mods, keysym).holds();
}

class X11Shortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(m_home.isValid());
        qputenv("WISP_HOME_DIR", m_home.path().toUtf8());
        // A combination of its own on a second service marks how far the key events got.
        ASSERT_TRUE(
            m_marker_service->register_hotkey({platform::kControl | platform::kShift, "F12"},
                                              [this](KeyState s) { m_markers += s == KeyState::Pressed; }));
        app_commands::add_shortcut_commands(m_dispatcher, m_registry, m_host);
    }
    void TearDown() override {
        (void)m_service->unregister_all();
        qunsetenv("WISP_HOME_DIR");
    }

    // Returns once every key event sent before it has been handled.
    void settle() {
        // Read before the press, so the wait is for exactly one more marker: with 2 counted so
        // far, it ends at 3. qWaitFor runs the event loop meanwhile, which also delivers the
        // earlier key events.
        const int expected = m_markers + 1;
        press("ctrl+shift+F12");
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_markers == expected; }, 10000));
    }
    // Settles before reading, so an empty result means that the keys toggled nothing, not that
    // their events are still on the way.
    std::vector<QString> toggled_by(const char* keys) {
        m_toggled.clear();
        press(keys);
        settle();
        return m_toggled;
    }

    bridge::Response call(const std::string& command, Json args = Json::object()) {
        return m_dispatcher.dispatch(bridge::Request{command, std::move(args), {}, {}, "main"});
    }
    // Opens the store afresh, so it sees what was really written. A missing key and a failed read
    // both give nullopt.
    std::optional<std::string> saved(const std::string& key) {
        auto db = queue::open();
        EXPECT_TRUE(db) << db.error();
        auto value = settings::get(*db, key);
        return value ? *value : std::nullopt;
    }

    QTemporaryDir m_home;
    // Must stay above m_host: members are initialised in declaration order, and m_host's
    // initialiser dereferences this pointer.
    std::unique_ptr<platform::HotkeyService> m_service = platform::make_hotkey_service();
    std::unique_ptr<platform::HotkeyService> m_marker_service = platform::make_hotkey_service();
    int m_markers = 0;
    std::vector<QString> m_toggled;
    ShortcutHost m_host{*m_service, [this](const QString& label) { m_toggled.push_back(label); }};
    ShortcutRegistry m_registry;
    bridge::Dispatcher m_dispatcher;
};

const std::vector<QString> kNone;
const std::vector<QString> kQuick{QStringLiteral("quick")};
const std::vector<QString> kMain{QStringLiteral("main")};

TEST_F(X11Shortcuts, ServiceReportsPressAndReleaseEvenWhenModifiersAreLetGoFirst) {
    std::vector<KeyState> states;
    ASSERT_TRUE(
        m_service->register_hotkey({platform::kAlt, "Space"}, [&](KeyState s) { states.push_back(s); }));
    xdotool({"keydown", "alt+space"});
    // Alt goes up first, so the release of Space arrives without the modifier that the shortcut
    // was registered with. It must still count as the release of Alt+Space.
    xdotool({"keyup", "alt"});
    xdotool({"keyup", "space"});
    settle();
    EXPECT_EQ(states, (std::vector<KeyState>{KeyState::Pressed, KeyState::Released}));
}

TEST_F(X11Shortcuts, DefaultsToggleTheirWindowOnPressOnly) {
    windows::register_saved(m_host, m_registry, shortcuts::Bindings{});
    EXPECT_EQ(m_registry.error(), std::nullopt);
    EXPECT_EQ(toggled_by("alt+space"), kQuick);
    EXPECT_EQ(toggled_by("ctrl+shift+l"), kMain);
    // Neither a near miss nor the release does anything.
    EXPECT_EQ(toggled_by("ctrl+alt+space"), kNone);
    // toggled_by sends press and release together, so here they are split: the toggle must come
    // while the keys are still down, and the release must not add a second one.
    m_toggled.clear();
    xdotool({"keydown", "alt+space"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_toggled.empty(); }, 10000));
    xdotool({"keyup", "alt+space"});
    settle();
    EXPECT_EQ(m_toggled, kQuick);
}

TEST_F(X11Shortcuts, FireWithCapsLockAndNumLockInAnyState) {
    windows::register_saved(m_host, m_registry, shortcuts::Bindings{});
    // X matches a key grab against the exact modifier state, and a lock that is on counts as a
    // modifier. Alt+Space with CapsLock is 8 | 2 = 10, not 8, so a grab for plain Alt alone would
    // miss it.
    for (const char* locks : {"Caps_Lock", "Num_Lock", "Caps_Lock Num_Lock"}) {
        const QStringList keys = QString::fromLatin1(locks).split(' ');
        xdotool(QStringList{"key"} + keys); // on
        EXPECT_EQ(toggled_by("alt+space"), kQuick) << locks;
        // Lock state lives in the server and would otherwise carry over into the next round and
        // the following tests.
        xdotool(QStringList{"key"} + keys); // off again
    }
}

TEST_F(X11Shortcuts, TakenCombinationAtStartLeavesNothingRegistered) {
    // Held plainly, and held only with CapsLock, where the plain grab succeeds first and must
    // be given back.
    for (int held : {kMod1Mask, kMod1Mask | kLockMask}) {
        Grabber other(held, kSpace);
        ASSERT_TRUE(other.holds());
        // A fresh registry for each round keeps the first round's error out of the second.
        ShortcutRegistry registry;
        windows::register_saved(m_host, registry, shortcuts::Bindings{});
        EXPECT_EQ(registry.status(),
                  (shortcuts::Status{"Alt+Space", "CommandOrControl+Shift+L", "Alt+Space" + kTaken}));
        EXPECT_TRUE(is_free(kControlMask | kShiftMask, kLetterL)) << held;
        // In the first round the other client itself holds plain Alt+Space, so only the CapsLock
        // round can tell whether our grab was given back.
        if (held != kMod1Mask) {
            EXPECT_TRUE(is_free(kMod1Mask, kSpace));
        }
        EXPECT_EQ(toggled_by("ctrl+shift+l"), kNone);
    }
}

TEST_F(X11Shortcuts, PauseReleasesBothAndResumeKeepsTheStartError) {
    {
        Grabber other(kMod1Mask, kSpace);
        windows::register_saved(m_host, m_registry, shortcuts::Bindings{});
    }
    ASSERT_TRUE(m_registry.error());
    // The other client is gone by now, so this registers both shortcuts although nothing was
    // paused. The error from the start stays in the registry even though Alt+Space works again.
    EXPECT_EQ(call("shortcuts_pause", {{"paused", false}}).json(), nullptr);
    EXPECT_EQ(toggled_by("alt+space"), kQuick);
    EXPECT_EQ(m_registry.error(), "Alt+Space" + kTaken);

    EXPECT_EQ(call("shortcuts_pause", {{"paused", true}}).json(), nullptr);
    EXPECT_EQ(toggled_by("alt+space"), kNone);
    EXPECT_EQ(toggled_by("ctrl+shift+l"), kNone);
    EXPECT_TRUE(is_free(kMod1Mask, kSpace));

    Grabber other(kMod1Mask, kSpace);
    auto resumed = call("shortcuts_pause", {{"paused", false}});
    EXPECT_EQ(resumed.text(), "Alt+Space" + kTaken);
}

TEST_F(X11Shortcuts, ApplyRegistersStoresAndClearsTheError) {
    {
        Grabber other(kMod1Mask, kSpace);
        windows::register_saved(m_host, m_registry, shortcuts::Bindings{});
    }
    auto response = call("shortcuts_apply", {{"quick", "ctrl + alt + KeyK"}, {"main", "Control+Alt+m"}});
    ASSERT_TRUE(response.ok()) << response.text();
    // Both strings come back and are stored exactly as typed, with their spaces and key names;
    // parsing does not normalise them.
    EXPECT_EQ(response.json().dump(), R"({"quick":"ctrl + alt + KeyK","main":"Control+Alt+m","error":null})");
    EXPECT_EQ(saved("shortcut.quick"), "ctrl + alt + KeyK");
    EXPECT_EQ(saved("shortcut.main"), "Control+Alt+m");
    EXPECT_EQ(toggled_by("ctrl+alt+k"), kQuick);
    EXPECT_EQ(toggled_by("ctrl+alt+m"), kMain);
    EXPECT_EQ(toggled_by("alt+space"), kNone);
    EXPECT_EQ(call("shortcuts_get").json(), response.json());
}

TEST_F(X11Shortcuts, FailedApplyRestoresThePreviousPair) {
    windows::register_saved(m_host, m_registry, shortcuts::Bindings{});
    Grabber other(kControlMask | kMod1Mask, kLetterJ);
    ASSERT_TRUE(other.holds());
    // Alt+Q is free and only Ctrl+Alt+J is held, so a failure on one shortcut has to undo the
    // whole pair: Alt+Q must not stay active, nothing is saved and the defaults work again.
    auto response = call("shortcuts_apply", {{"quick", "Alt+Q"}, {"main", "Ctrl+Alt+J"}});
    EXPECT_EQ(response.kind(), bridge::Response::Kind::Error);
    EXPECT_EQ(response.text(), "Ctrl+Alt+J" + kTaken);
    EXPECT_EQ(m_registry.status(),
              (shortcuts::Status{"Alt+Space", "CommandOrControl+Shift+L", std::nullopt}));
    EXPECT_EQ(saved("shortcut.quick"), std::nullopt);
    EXPECT_EQ(toggled_by("alt+space"), kQuick);
    EXPECT_EQ(toggled_by("ctrl+shift+l"), kMain);
    EXPECT_EQ(toggled_by("alt+q"), kNone);
}

TEST_F(X11Shortcuts, ApplyThatCannotOpenTheDatabaseKeepsTheRegistry) {
    windows::register_saved(m_host, m_registry, shortcuts::Bindings{});
    const QString file = m_home.filePath("plain-file");
    // A regular file cannot have a directory beneath it, so a home at plain-file/home cannot be
    // created and opening the store fails.
    QFile(file).open(QIODevice::WriteOnly);
    qputenv("WISP_HOME_DIR", (file + "/home").toUtf8());
    auto response = call("shortcuts_apply", {{"quick", "Alt+Q"}, {"main", "Alt+W"}});
    EXPECT_EQ(response.kind(), bridge::Response::Kind::Error);
    EXPECT_FALSE(response.text().empty());
    EXPECT_EQ(m_registry.bindings(), shortcuts::Bindings{});
}

} // namespace
} // namespace wisp

int main(int argc, char** argv) {
    // Has to exist before any test runs, as the fixture's members create their hotkey services on
    // construction. It also takes Qt's own options out of argv before GoogleTest reads the rest.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
