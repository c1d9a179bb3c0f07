// GNOME's custom shortcuts written through the real gsettings into a private keyfile backend, with
// the desktop's real schemas: the list is appended to and given back exactly.
#include "client/settings/gnome_shortcuts.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wisp::client {
namespace {

namespace gnome = gnome_shortcuts;

const QString kMediaKeys = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
const QString kCustom = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:");
const QString kOther =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");

QString gsettings(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("gsettings"), args);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class GnomeShortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gnome::available())
            GTEST_SKIP() << "GNOME's media-keys schema is not installed";
        ASSERT_TRUE(m_config.isValid());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }
    void TearDown() override {
        qunsetenv("GSETTINGS_BACKEND");
        qunsetenv("XDG_CONFIG_HOME");
    }
    QTemporaryDir m_config;
};

TEST_F(GnomeShortcuts, AppendsFreeKeysAndRemovesExactlyWhatItWrote) {
    // The user's own shortcut holds the first key Wisp would offer for quick stage.
    gsettings({"set", kCustom + kOther, "name", "'Terminal'"});
    gsettings({"set", kCustom + kOther, "command", "'x-terminal-emulator'"});
    gsettings({"set", kCustom + kOther, "binding", "'<Primary><Alt>space'"});
    gsettings({"set", kMediaKeys, "custom-keybindings", "['" + kOther + "']"});
    // GNOME's own window menu keeps Alt+Space; a command with a quote survives the round trip.
    const auto written =
        gnome::set_up(gnome::wisp_entries("'/opt/it'\\''s/wispctl' toggle quick", "wispctl toggle main"));
    ASSERT_TRUE(written) << written.error();
    ASSERT_EQ(written->size(), 2u);
    EXPECT_EQ((*written)[0].key, "<Control><Shift>space");
    EXPECT_EQ((*written)[1].key, "<Control><Shift>l");
    EXPECT_EQ(gnome::readable_key((*written)[0].key), "Ctrl+Shift+Space");
    const QString list = gsettings({"get", kMediaKeys, "custom-keybindings"});
    EXPECT_TRUE(list.startsWith("['" + kOther + "', ")) << list.toStdString();
    EXPECT_TRUE(gnome::is_set_up());
    const QString quick = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/wisp-quick/";
    EXPECT_EQ(gsettings({"get", kCustom + quick, "command"}), R"("'/opt/it'\\''s/wispctl' toggle quick")");

    // Written twice, the entries are not doubled.
    ASSERT_TRUE(gnome::set_up(gnome::wisp_entries("wispctl toggle quick", "wispctl toggle main")));
    EXPECT_EQ(gsettings({"get", kMediaKeys, "custom-keybindings"}).count("wisp-"), 2);

    ASSERT_TRUE(gnome::remove());
    EXPECT_EQ(gsettings({"get", kMediaKeys, "custom-keybindings"}), "['" + kOther + "']");
    EXPECT_EQ(gsettings({"get", kCustom + kOther, "binding"}), "'<Primary><Alt>space'");
    EXPECT_FALSE(gnome::is_set_up());
}

} // namespace
} // namespace wisp::client
