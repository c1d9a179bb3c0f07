// The typed calls views make instead of naming commands: the login item and the export through the
// real bridge and store on a temporary home; the shortcut support answer as a shell may give it.
#include "bridge/dispatcher.h"
#include "client/core_api.h"
#include "client/main/export_file.h"
#include "client/settings/autostart.h"
#include "client/settings/shortcut_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wisp;
using namespace wisp::client;

namespace {

// Points both the store and the desktop's configuration directory into one temporary directory, so
// that switching the login item on does not touch the account running the tests.
class CoreServices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        qputenv("WISP_HOME_DIR", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    }
    void TearDown() override {
        qunsetenv("WISP_HOME_DIR");
        qunsetenv("XDG_CONFIG_HOME");
    }

    QTemporaryDir m_home;
    // Declared before the core that is built on it. Tests may still add commands afterwards, and
    // the core then uses those.
    bridge::Dispatcher m_dispatcher = bridge::make_core_dispatcher();
    CoreApi m_core{m_dispatcher, "main"};
};

TEST_F(CoreServices, LoginItemReadsBackWhatWasSet) {
    auto initially = login_item_enabled(m_core);
    ASSERT_TRUE(initially) << initially.error();
    EXPECT_FALSE(*initially);

    auto on = set_login_item(m_core, true);
    // The result itself tells whether the call worked, and the value inside tells whether the item
    // is on. Both need a check: a successful call may well carry false.
    ASSERT_TRUE(on) << on.error();
    EXPECT_TRUE(*on);
    // Looks at the disk as well, so that a setter and a getter that merely agree with each other
    // are not enough to pass.
    EXPECT_TRUE(QFile::exists(m_home.filePath(QStringLiteral("config/autostart/io.wispapp.Wisp.desktop"))));
    EXPECT_TRUE(login_item_enabled(m_core).value());

    auto off = set_login_item(m_core, false);
    ASSERT_TRUE(off) << off.error();
    EXPECT_FALSE(*off);
    EXPECT_FALSE(login_item_enabled(m_core).value());
}

TEST_F(CoreServices, LoginItemAnswerWithoutItsStateIsAnError) {
    // Adding a command under a name already taken replaces the real one, which lets the test
    // choose the answer.
    m_dispatcher.add("autostart_get",
                     [](const bridge::Request&) { return bridge::Response::value(Json::object()); });
    m_dispatcher.add("autostart_set",
                     [](const bridge::Request&) { return bridge::Response::error("read-only"); });
    // Tests the result, not its value: an answer that lacks the state must be an error and must
    // not be read as "off".
    EXPECT_FALSE(login_item_enabled(m_core));
    auto set = set_login_item(m_core, true);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error(), "read-only");
}

TEST_F(CoreServices, ExportMakesARelativeChoiceAbsoluteAndCounts) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString before = QDir::currentPath();
    // The relative path is resolved against the working directory, which belongs to the whole
    // process. It is put back before the next assertion, since a failing one would leave the test
    // at once.
    ASSERT_TRUE(QDir::setCurrent(out.path()));
    auto written =
        write_export(m_core, ExportChoice{QStringLiteral("json"), QStringLiteral("sub/../week.json")});
    QDir::setCurrent(before);
    ASSERT_TRUE(written) << written.error();
    // "sub" does not exist; the path is cleaned as text, so "sub/../week.json" becomes "week.json"
    // inside the chosen directory.
    EXPECT_EQ(written->path, QDir(out.path()).filePath(QStringLiteral("week.json")).toStdString());
    // A new home has nothing to export, yet the file is still written.
    EXPECT_EQ(written->entries, 0);
    EXPECT_EQ(written->commits, 0);
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("week.json"))));

    // An unknown format and a day that is not a date are each refused with an error.
    auto refused =
        write_export(m_core, ExportChoice{QStringLiteral("xml"), out.filePath(QStringLiteral("a.xml"))});
    EXPECT_FALSE(refused);
    auto bad_day =
        write_export(m_core, ExportChoice{QStringLiteral("csv"), out.filePath(QStringLiteral("a.csv"))},
                     std::string("yesterday"));
    EXPECT_FALSE(bad_day);
}

// Only a boolean false counts as a no. The text "no", a missing field, an answer that is no object
// and a failed command all leave the recorder available.
TEST(ShortcutSupport, OnlyAPlainNoTakesTheRecorderAway) {
    const struct {
        const char* name;
        std::optional<Json> answer; // nullopt: the command fails
        bool available;
    } cases[] = {
        {"no", Json{{"available", false}}, false}, {"yes", Json{{"available", true}}, true},
        {"silent", Json::object(), true},          {"mistyped", Json{{"available", "no"}}, true},
        {"not an object", Json(nullptr), true},    {"failed", std::nullopt, true},
    };
    for (const auto& c : cases) {
        bridge::Dispatcher dispatcher;
        dispatcher.add("shortcuts_support", [answer = c.answer](const bridge::Request&) {
            return answer ? bridge::Response::value(*answer) : bridge::Response::error("no shell");
        });
        CoreApi core(dispatcher, "main");
        EXPECT_EQ(global_shortcuts_available(core), c.available) << c.name;
    }
    // A dispatcher without the command at all counts as available too.
    bridge::Dispatcher empty;
    CoreApi bare(empty, "main");
    EXPECT_TRUE(global_shortcuts_available(bare));
}

} // namespace
