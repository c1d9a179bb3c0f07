// Start at login: the entry written from the template, what counts as enabled, the Exec line for
// where the app is installed, and turning it on and off in a temporary config folder.
#include "platform/autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace wisp {
namespace {

namespace fs = std::filesystem;

// A fresh directory for each instance, deleted with all it holds when the instance goes. Tests can
// therefore leave files behind without disturbing one another.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "wisp-autostart-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the buffer it is given, hence the mutable
        // string, and returns that same buffer.
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The overload with an error code keeps a failed cleanup from throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Permissions are set after the temporary stream has closed, so a file meant to be read-only can
// still be filled first. The default, owner_all, includes the execute bit, which makes the small
// scripts below runnable programs.
void write(const fs::path& path, const std::string& text, fs::perms perms = fs::perms::owner_all) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, perms);
}

std::string read(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AutostartEntry, EnabledUnlessHiddenOrDisabledInItsOwnGroup) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"[Desktop Entry]\nExec=wisp\n", true},
        {"[Desktop Entry]\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\r\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=wisp\n[Desktop Action x]\nHidden=true\n", true},
    };
    // The cases fix the reading rules: spaces around the equals sign and a trailing carriage
    // return do not hide a key, and a Hidden=true in a later group says nothing about the entry
    // itself.
    for (const auto& [text, enabled] : cases)
        EXPECT_EQ(autostart::entry_enables(text), enabled) << text;
}

TEST(AutostartEntry, ExecLineNamesThisInstallation) {
    TempDir dir;
    const fs::path installed = dir.path() / "usr/bin";
    const fs::path built = dir.path() / "build dir/100%";
    write(installed / "wisp", "#!/bin/sh\n");
    write(installed / "wispctl", "#!/bin/sh\n");
    write(built / "wisp", "#!/bin/sh\n");
    // The first directory does not exist, so the search has to pass over it to reach the installed
    // one.
    const std::string path_env = "/nonexistent:" + installed.string();

    // The app beside this caller is the one PATH leads to, so the bare name is enough.
    EXPECT_EQ(*autostart::exec_value(installed / "wispctl", path_env), "wisp");
    // A build elsewhere names its own app, quoted and escaped for the Exec key.
    EXPECT_EQ(*autostart::exec_value(built / "wispctl", path_env),
              "\"" + (dir.path() / "build dir/100%%/wisp").string() + "\"");
    // Nothing beside the caller (a test binary): the template's own "wisp".
    EXPECT_EQ(*autostart::exec_value(dir.path() / "nothing/here", path_env), "wisp");

    // Only the Exec line may change; the lines around it keep their text and order.
    const std::string entry = autostart::entry_text("[Desktop Entry]\nName=Wisp\nExec=wisp\nTerminal=false\n",
                                                    "/opt/wisp/bin/wisp");
    EXPECT_EQ(entry, "[Desktop Entry]\nName=Wisp\nExec=/opt/wisp/bin/wisp\nTerminal=false\n");
}

// Points the config folder at a temporary directory for one test. GoogleTest builds a new fixture
// object per test, so each starts with an empty folder, and the variable is unset before that
// folder is deleted.
class AutostartFolder : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    fs::path entry() const { return m_dir.path() / "autostart/io.wispapp.Wisp.desktop"; }

    TempDir m_dir;
};

TEST_F(AutostartFolder, OffByDefaultThenOnAndOffAgain) {
    EXPECT_EQ(autostart::entry_path(), entry());
    // The result itself tells whether the state could be read, and the dereferenced value is the
    // state. The first must hold before the second is looked at.
    ASSERT_TRUE(autostart::enabled());
    EXPECT_FALSE(*autostart::enabled());
    EXPECT_TRUE(autostart::set_enabled(false)); // nothing to remove is fine

    ASSERT_TRUE(autostart::set_enabled(true));
    EXPECT_TRUE(*autostart::enabled());
    const std::string text = read(entry());
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=wisp\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(entry().string() + ".partial"));

    ASSERT_TRUE(autostart::set_enabled(false));
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_FALSE(*autostart::enabled());
}

TEST_F(AutostartFolder, AnEntryTheDesktopDisabledIsOffAndTurningOnReplacesIt) {
    // The planted entry is read-only, so for an ordinary user turning on cannot depend on opening
    // the old file for writing.
    write(entry(), "[Desktop Entry]\nType=Application\nExec=wisp\nHidden=true\n", fs::perms::owner_read);
    EXPECT_FALSE(*autostart::enabled());
    ASSERT_TRUE(autostart::set_enabled(true));
    EXPECT_TRUE(*autostart::enabled());
}

TEST_F(AutostartFolder, AFolderThatCannotBeMadeIsReportedWithItsPath) {
    // An ordinary file takes the folder's name, so creating the directory fails even for a
    // privileged user.
    write(m_dir.path() / "autostart", "a file where the folder should be\n");
    auto on = autostart::set_enabled(true);
    ASSERT_FALSE(on);
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the path.
    EXPECT_EQ(on.error().rfind((m_dir.path() / "autostart").string() + ": ", 0), 0u) << on.error();
}

TEST_F(AutostartFolder, ARelativeConfigHomeIsIgnored) {
    const char* home = std::getenv("HOME");
    // Copied to a string before HOME is changed, because setenv may invalidate the pointer getenv
    // returned.
    const std::string saved = home ? home : "";
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    ::setenv("HOME", m_dir.path().c_str(), 1);
    // With the relative value ignored, the path falls back to .config under HOME.
    EXPECT_EQ(autostart::entry_path(), m_dir.path() / ".config/autostart/io.wispapp.Wisp.desktop");
    ::setenv("HOME", saved.c_str(), 1);
}

} // namespace
} // namespace wisp
