// The running app's local socket serves only what needs the running app; the store and the
// keychain stay out of reach of other processes of the user. And wispctl sync, which follows the
// app's run through that socket, survives whatever the other end answers.
#include "ipc/ipc.h"
#include "ipc/server.h"
#include "processes.h"
#include "standin_fixture.h"

#include <QTemporaryDir>

#include <atomic>
#include <sys/stat.h>

namespace wisp::testing {
namespace {

class LocalSocket : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        ASSERT_TRUE(m_dir.isValid());
        const std::string run = m_dir.path().toStdString() + "/run";
        ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
        ::setenv("WISP_HOME_DIR", (m_dir.path().toStdString() + "/home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        auto dir = ipc::runtime_dir();
        ASSERT_TRUE(dir.ok()) << dir.error();
        m_socket = ipc::socket_path(*dir);
    }

    void TearDown() override {
        if (m_app.pid > 0) {
            kill_group(m_app.pid);
            finish(m_app.pid);
            ::close(m_app.out);
            ::close(m_app.err);
        }
    }

    // The real app, offscreen, answering on its socket.
    void start_app() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_app = spawn({kBin + "/src/wisp"});
        ASSERT_GT(m_app.pid, 0);
        ASSERT_TRUE(wait_until([&] { return ipc::is_listening(m_socket); }, 20000))
            << "the app never answered";
    }

    bridge::Response send(const std::string& command, Json args = Json::object()) {
        auto response = ipc::send(m_socket, bridge::Request{command, std::move(args), {}, {}, ""}, 10000);
        EXPECT_TRUE(response.ok()) << command << ": " << response.error();
        return response ? *response : bridge::Response::error(response.error());
    }

    QTemporaryDir m_dir;
    std::string m_socket;
    Child m_app;
};

TEST_F(LocalSocket, TheAppServesItsWindowsShortcutsAndSyncButNotTheStoreOrTheKeychain) {
    start_app();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    struct Refused {
        const char* command;
        Json args;
    };
    const Refused refused[] = {
        {"credentials_load", Json::object()},
        {"credentials_save", {{"credentials", {{"apiUrl", "x"}, {"apiKey", "stolen"}, {"handle", "h"}}}}},
        {"credentials_clear", Json::object()},
        {"stage_micro_log", {{"clientLogId", "planted"}, {"rawText", "planted"}}},
        {"queue_list_staged", Json::object()},
        {"queue_reconcile", {{"remote", Json::array()}}},
        {"cache_get", {{"key", "workspace"}}},
        {"settings_set", {{"key", "shortcut.quick"}, {"value", "Alt+Q"}}},
        {"proof_file_read", {{"path", "/etc/passwd"}}},
        {"sync_lock_acquire", Json::object()},
        {"no_such_command", Json::object()},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.command);
        const auto answer = send(r.command, r.args);
        EXPECT_EQ(answer.kind(), bridge::Response::Kind::Rejected);
        EXPECT_EQ(answer.text(), std::string("The running Wisp app does not serve ") + r.command +
                                     " on its local socket; store and credential commands run in the "
                                     "calling process, as wispctl runs them.");
    }
    // Nothing was staged through it.
    EXPECT_EQ(run_child({kBin + "/src/cli/wispctl", "list", "--json"}).second, "[]\n");

    // What wispctl needs from the running app goes through.
    EXPECT_EQ(send("remote_show", {{"label", "main"}}).kind(), bridge::Response::Kind::Value);
    EXPECT_EQ(send("remote_toggle", {{"label", "quick"}}).kind(), bridge::Response::Kind::Value);
    EXPECT_EQ(send("window_show", {{"label", "main"}}).kind(), bridge::Response::Kind::Value);
    EXPECT_EQ(send("window_hide").kind(), bridge::Response::Kind::Value);
    const auto shortcuts = send("shortcuts_get");
    ASSERT_EQ(shortcuts.kind(), bridge::Response::Kind::Value) << shortcuts.text();
    EXPECT_EQ(shortcuts.json()["quick"], "Alt+Space");
    // Offscreen there are no key grabs, so pausing them answers the command's own error.
    EXPECT_NE(send("shortcuts_pause", {{"paused", false}}).kind(), bridge::Response::Kind::Rejected);
    EXPECT_EQ(send("shortcuts_support").kind(), bridge::Response::Kind::Value);
    EXPECT_EQ(send("autostart_get").kind(), bridge::Response::Kind::Value);
    const std::string exported = m_dir.path().toStdString() + "/export.json";
    const auto written = send("export_write", {{"format", "json"}, {"path", exported}, {"since", nullptr}});
    EXPECT_EQ(written.kind(), bridge::Response::Kind::Value) << written.text();
    // The sync requests pass the socket to the main window's sync (signed out here: nothing starts).
    for (const char* command : {"remote_sync_request", "remote_sync_status"})
        EXPECT_EQ(send(command).kind(), bridge::Response::Kind::Value) << command;
}

// A fake app on the socket answers wispctl sync's requests with whatever a broken or foreign app
// might send. wispctl must end with a message, never abort or hang.
TEST_F(LocalSocket, WispctlSyncSurvivesAnyAnswerFromTheApp) {
    struct Case {
        const char* status; // the answer to remote_sync_status
        int exit;
        const char* line; // expected on standard output or error
    };
    const Case cases[] = {
        {R"({"settledRun": 1, "succeeded": true})", 0, "Synced: 0 entries and commits sent."},
        {R"({"settledRun": 1, "succeeded": true, "result": 4})", 0, "Synced: 4 entries and commits sent."},
        {R"({"settledRun": 1, "succeeded": false})", 1, "Sync failed"},
        {R"({"settledRun": 1, "succeeded": false, "message": 7})", 1, "Sync failed"},
        {R"({"settledRun": 1, "succeeded": false, "message": "Wisp API answered 500 on /v1/auth/me"})", 1,
         "Sync failed: Wisp API answered 500 on /v1/auth/me"},
        {R"({"settledRun": "1", "succeeded": true})", 1, "wispctl sync: lost touch with the Wisp app"},
        {R"({"succeeded": true})", 1, "wispctl sync: lost touch with the Wisp app"},
        {R"([1, 2])", 1, "wispctl sync: lost touch with the Wisp app"},
        {R"("text")", 1, "wispctl sync: lost touch with the Wisp app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const Json status = Json::parse(c.status);
        ipc::Server fake([&](const bridge::Request& request) {
            if (request.command == "remote_sync_request")
                return bridge::Response::value(Json{{"started", true}, {"run", 1}});
            return bridge::Response::value(status);
        });
        ASSERT_TRUE(fake.listen(m_socket).ok());
        Child ctl = spawn({kBin + "/src/cli/wispctl", "sync"});
        std::string out, err;
        std::thread read_out([&] { out = read_all(ctl.out); });
        std::thread read_err([&] { err = read_all(ctl.err); });
        int wait_status = 0;
        bool ended = false;
        const bool in_time = wait_until(
            [&] { return ended || (ended = ::waitpid(ctl.pid, &wait_status, WNOHANG) == ctl.pid); }, 20000);
        if (!in_time) {
            kill_group(ctl.pid);
            finish(ctl.pid);
        }
        read_out.join();
        read_err.join();
        ASSERT_TRUE(in_time) << "wispctl sync hung: " << out << err;
        ASSERT_TRUE(WIFEXITED(wait_status))
            << "wispctl ended by signal " << WTERMSIG(wait_status) << ": " << err;
        EXPECT_EQ(WEXITSTATUS(wait_status), c.exit) << out << err;
        EXPECT_NE((out + err).find(c.line), std::string::npos) << out << err;
        fake.close();
    }
}

} // namespace
} // namespace wisp::testing
