// The shortcut commands and loading the saved pair, against a real database, with the hot-key
// service of a platform that has no global shortcuts (offscreen).
#include "bridge/args.h"
#include "shell/shortcut_commands.h"
#include "store/queue.h"
#include "store/settings.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wisp {
namespace {

using windows::ShortcutHost;
using windows::ShortcutRegistry;

// Sends shortcut commands through a real dispatcher and checks the response, the registry and the
// settings database, on a platform where registering a hot key fails. SetUp points WISP_HOME_DIR
// at a fresh temporary directory, so the commands and the helpers save() and saved() work on the
// same database. The commands share the fixture's registry and host, so a test can fill them
// through register_saved and read the effect through shortcuts_get. The load_saved tests skip the
// dispatcher and pass the home directory themselves.
class ShortcutCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        qputenv("WISP_HOME_DIR", m_home.path().toUtf8());
        app_commands::add_shortcut_commands(m_dispatcher, m_registry, m_host);
    }
    void TearDown() override { qunsetenv("WISP_HOME_DIR"); }

    bridge::Response call(const std::string& command, Json args = Json::object()) {
        return m_dispatcher.dispatch(bridge::Request{command, std::move(args), {}, {}, "main"});
    }

    // Unwraps two layers: the outer result says whether the read worked, the inner optional
    // whether the key has a value. A failed read is flagged here and then returned as nullopt, the
    // same as an absent key. EXPECT is used because ASSERT cannot return from a function that has
    // a result.
    std::optional<std::string> saved(const std::string& key) {
        auto db = queue::open();
        EXPECT_TRUE(db) << db.error();
        auto value = settings::get(*db, key);
        EXPECT_TRUE(value) << value.error();
        return value ? *value : std::nullopt;
    }

    void save(const std::string& key, const std::string& value) {
        auto db = queue::open();
        ASSERT_TRUE(db) << db.error();
        ASSERT_TRUE(settings::set(*db, key, value, "2026-01-01T00:00:00.000Z"));
    }

    QTemporaryDir m_home;
    // The service must stay declared above m_host: members are initialised in declaration order,
    // and m_host dereferences this pointer.
    std::unique_ptr<platform::HotkeyService> m_service = platform::make_hotkey_service();
    std::vector<QString> m_toggled;
    ShortcutHost m_host{*m_service, [this](const QString& label) { m_toggled.push_back(label); }};
    ShortcutRegistry m_registry;
    bridge::Dispatcher m_dispatcher;
};

const char* const kNoHotkeys = "global shortcuts need an X11 session; this one runs on \"offscreen\"";

TEST_F(ShortcutCommands, GetAnswersTheDefaultsBeforeAnythingHappened) {
    auto response = call("shortcuts_get");
    ASSERT_TRUE(response.ok());
    EXPECT_EQ(response.json().dump(),
              R"({"quick":"Alt+Space","main":"CommandOrControl+Shift+L","error":null})");
}

TEST_F(ShortcutCommands, ApplyRefusesABadPairAndChangesNothing) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"Ctrl+Shift+Q", "Control+shift+q", "Quick stage and Open Wisp need different shortcuts."},
        {"Ctrl+A+B", "Alt+M", "Quick stage: \"Ctrl+A+B\" is not a shortcut Wisp can use."},
        {"Alt+K", "F5", "Open Wisp: add Cmd, Ctrl, Option or Alt to the shortcut."},
    };
    for (const auto& [quick, main, message] : cases) {
        auto response = call("shortcuts_apply", {{"quick", quick}, {"main", main}});
        EXPECT_EQ(response.kind(), bridge::Response::Kind::Error);
        EXPECT_EQ(response.text(), message);
    }
    // The error is still nullopt: a refused pair is reported to the caller of apply but not
    // recorded in the status.
    EXPECT_EQ(m_registry.status(),
              (shortcuts::Status{"Alt+Space", "CommandOrControl+Shift+L", std::nullopt}));
    EXPECT_EQ(saved("shortcut.quick"), std::nullopt);
    EXPECT_EQ(saved("shortcut.main"), std::nullopt);
}

TEST_F(ShortcutCommands, ApplyThatCannotRegisterKeepsThePreviousPairAndStoresNothing) {
    // This pair passes the checks, so the failure comes from registration, and the message names
    // the quick key.
    auto response = call("shortcuts_apply", {{"quick", "Ctrl+Alt+K"}, {"main", "Ctrl+Alt+M"}});
    EXPECT_EQ(response.kind(), bridge::Response::Kind::Error);
    EXPECT_EQ(response.text(),
              std::string("Ctrl+Alt+K could not be registered; another app may be using it. (") + kNoHotkeys +
                  ")");
    EXPECT_EQ(m_registry.bindings(), shortcuts::Bindings{});
    EXPECT_EQ(saved("shortcut.quick"), std::nullopt);
}

TEST_F(ShortcutCommands, StartWithoutHotkeysRecordsTheMessageAndPauseLeavesIt) {
    windows::register_saved(m_host, m_registry, {"Alt+J", "Alt+K"});
    const std::string message =
        std::string("Alt+J could not be registered; another app may be using it. (") + kNoHotkeys + ")";
    EXPECT_EQ(m_registry.status(), (shortcuts::Status{"Alt+J", "Alt+K", message}));

    // Pausing succeeds even though nothing is registered; resuming tries the same pair again and
    // so fails with the message from the start.
    EXPECT_EQ(call("shortcuts_pause", {{"paused", true}}).json(), nullptr);
    auto resumed = call("shortcuts_pause", {{"paused", false}});
    EXPECT_EQ(resumed.kind(), bridge::Response::Kind::Error);
    EXPECT_EQ(resumed.text(), message);
    EXPECT_EQ(call("shortcuts_get").json()["error"], message);
}

TEST_F(ShortcutCommands, ArgumentsAreCheckedBeforeAnythingRuns) {
    // Rejected differs from Error: a missing argument, a null one and the string "true" in place
    // of a boolean are turned down for their shape.
    const std::vector<std::pair<std::string, Json>> cases = {
        {"shortcuts_apply", {{"main", "Alt+M"}}},
        {"shortcuts_apply", {{"quick", "Alt+K"}, {"main", nullptr}}},
        {"shortcuts_pause", Json::object()},
        {"shortcuts_pause", {{"paused", "true"}}},
    };
    for (const auto& [command, args] : cases)
        EXPECT_EQ(call(command, args).kind(), bridge::Response::Kind::Rejected)
            << command << " " << args.dump();
}

TEST_F(ShortcutCommands, LoadSavedReadsTheSettingsTable) {
    const std::filesystem::path home = m_home.path().toStdString();
    EXPECT_EQ(shortcuts::load_saved(home), shortcuts::Bindings{});
    save("shortcut.quick", "ctrl + alt + k");
    // The saved text comes back as it was spelled, spaces and case included.
    EXPECT_EQ(shortcuts::load_saved(home),
              (shortcuts::Bindings{"ctrl + alt + k", "CommandOrControl+Shift+L"}));
    // KeyK is another name for K, so both settings now mean Ctrl+Alt+K and the whole pair gives
    // way to the defaults.
    save("shortcut.main", "Control+Alt+KeyK");
    EXPECT_EQ(shortcuts::load_saved(home), shortcuts::Bindings{});
    // Nothing is written back when the saved pair is refused.
    EXPECT_EQ(saved("shortcut.quick"), "ctrl + alt + k");
}

TEST_F(ShortcutCommands, LoadSavedReadsTheHomeItIsGivenNotTheEnvironment) {
    // It runs on a thread beside the start, which changes the environment: the home directory is
    // found before the thread starts.
    save("shortcut.quick", "Alt+K");
    const std::filesystem::path home = m_home.path().toStdString();
    qputenv("WISP_HOME_DIR", m_home.filePath(QStringLiteral("elsewhere")).toUtf8());
    EXPECT_EQ(shortcuts::load_saved(home), (shortcuts::Bindings{"Alt+K", "CommandOrControl+Shift+L"}));
    // A lookup through the environment could also leave its directory behind, so its absence is
    // checked too.
    EXPECT_FALSE(QFile::exists(m_home.filePath(QStringLiteral("elsewhere"))));
}

TEST_F(ShortcutCommands, LoadSavedFallsBackWhenTheDatabaseCannotBeOpened) {
    // A regular file stands where a parent directory is needed, so no database can be created
    // below it.
    const QString file = m_home.filePath("not-a-dir");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(shortcuts::load_saved((file + "/home").toStdString()), shortcuts::Bindings{});
}

} // namespace
} // namespace wisp

int main(int argc, char** argv) {
    // Qt takes its own options, such as -platform, out of argv here, before GoogleTest reads what
    // is left.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
