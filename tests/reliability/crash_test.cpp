// Writers killed with SIGKILL at random moments, many times: wispctl staging in a loop, the
// running app staging through its command table, and a synchronisation run. After each kill every
// capture whose id was acknowledged is in the queue exactly once and the database passes SQLite's
// integrity check; after the killed sync runs, one more run leaves the server holding every entry
// and commit once.
//
// WISP_SOAK_KILLS sets the number of kills per writer (a handful by default).
#include "ipc/ipc.h"
#include "processes.h"
#include "sync_world.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace wisp::testing {
namespace {

const std::string kWispctl = kBin + "/src/cli/wispctl";
const std::string kCaptureApp = kBin + "/tests/reliability/capture_app";

// Complete lines of output that are ids, as wispctl stage prints them.
std::vector<std::string> acknowledged_ids(const std::string& output) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        if (line.size() == 36)
            ids.push_back(line);
    }
    return ids;
}

// What one look at the queue after a kill finds.
struct QueueCheck {
    bool intact = false;
    std::int64_t lost = 0;
    std::int64_t duplicated = 0;
};

QueueCheck check_queue(const std::string& db_path, const std::vector<std::string>& acked) {
    QueueCheck check;
    if (::access(db_path.c_str(), F_OK) != 0) { // killed before anything was written
        check.intact = true;
        check.lost = static_cast<std::int64_t>(acked.size());
        return check;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        check.lost = static_cast<std::int64_t>(acked.size());
        return check;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    check.intact = sqlite3_step(st) == SQLITE_ROW &&
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT count(*) FROM local_queue WHERE client_log_id = ?1", -1, &st, nullptr);
    for (const auto& id : acked) {
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        const std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_reset(st);
        if (n == 0)
            ++check.lost;
        if (n > 1)
            check.duplicated += n - 1;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return check;
}

// A private home and runtime directory for the processes this test starts.
class Crash : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.path().toStdString() + "/home";
        const std::string run = m_dir.path().toStdString() + "/run";
        ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
        ::setenv("WISP_HOME_DIR", m_home.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        ::setenv("WISP_KEYCHAIN_SERVICE", ("wisp-crash-test-" + fresh_id()).c_str(), 1);
        m_rng.seed(static_cast<std::uint32_t>(env_number("WISP_SOAK_SEED", std::random_device{}())));
    }

    // Waits a random moment (the kill's timing is what is tested, so this sleep is the point).
    void random_pause(int min_ms, int max_ms) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(min_ms, max_ms)(m_rng)));
    }

    // The queue of whichever home the processes use now.
    static std::string db_path() { return std::string(std::getenv("WISP_HOME_DIR")) + "/queue.sqlite"; }

    void report(const char* writer, std::int64_t kills, std::int64_t acked, const QueueCheck& total) {
        std::printf("figures: crash writer=%s kills=%lld acked=%lld lost=%lld duplicated=%lld\n", writer,
                    static_cast<long long>(kills), static_cast<long long>(acked),
                    static_cast<long long>(total.lost), static_cast<long long>(total.duplicated));
    }

    QTemporaryDir m_dir;
    std::string m_home;
    std::mt19937 m_rng;
};

TEST_F(Crash, WispctlStagingKilledAtRandomLosesNoAcknowledgedCapture) {
    const std::int64_t kills = env_number("WISP_SOAK_KILLS", 8);
    std::vector<std::string> acked;
    QueueCheck total;
    for (std::int64_t k = 0; k < kills; ++k) {
        Child writer =
            spawn({"/bin/sh", "-c", "while :; do \"$0\" stage \"crash entry $$\" || exit 1; done", kWispctl});
        std::string out;
        std::thread reader([&] { out = read_all(writer.out); });
        std::thread errors([&] { (void)read_all(writer.err); });
        random_pause(100, 1500);
        kill_group(writer.pid);
        finish(writer.pid);
        reader.join();
        errors.join();
        for (auto& id : acknowledged_ids(out))
            acked.push_back(std::move(id));

        const QueueCheck check = check_queue(db_path(), acked);
        EXPECT_TRUE(check.intact) << "after kill " << k;
        EXPECT_EQ(check.lost, 0) << "after kill " << k;
        EXPECT_EQ(check.duplicated, 0) << "after kill " << k;
        total.lost += check.lost;
        total.duplicated += check.duplicated;
    }
    EXPECT_GT(acked.size(), 0u);
    report("wispctl", kills, static_cast<std::int64_t>(acked.size()), total);
}

TEST_F(Crash, AppStagingKilledAtRandomLosesNoAcknowledgedCapture) {
    const std::int64_t kills = env_number("WISP_SOAK_KILLS", 8);
    const std::string socket = m_dir.path().toStdString() + "/capture.sock";
    ::setenv("WISP_CAPTURE_SOCKET", socket.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("WISP_READY_MARKER", "1", 1);
    std::vector<std::string> acked;
    QueueCheck total;
    for (std::int64_t k = 0; k < kills; ++k) {
        Child app = spawn({kCaptureApp});
        // Ready once it says so on standard error; the rest of its output is drained meanwhile.
        std::atomic<bool> ready = false;
        std::string errors;
        std::thread reader([&] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(app.err, buffer, sizeof buffer)) > 0;) {
                errors.append(buffer, static_cast<std::size_t>(n));
                if (errors.find("wisp: ready\n") != std::string::npos)
                    ready = true;
            }
            ::close(app.err);
        });
        std::thread drain([&] { (void)read_all(app.out); });
        for (int i = 0; i < 2000 && !ready; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(ready) << errors;

        // Stage as fast as the app answers until it is gone.
        std::atomic<bool> stop = false;
        std::vector<std::string> answered;
        std::string refused;
        std::thread client([&] {
            while (!stop) {
                bridge::Request request;
                request.command = "stage_micro_log";
                const std::string id = fresh_id();
                request.args = {
                    {"clientLogId", id}, {"rawText", "app crash entry"}, {"githubPrUrl", nullptr}};
                auto response = ipc::send(socket, request, 5000);
                if (!response)
                    return;
                if (response->kind() == bridge::Response::Kind::Value &&
                    response->json()["clientLogId"] == id)
                    answered.push_back(id);
                else if (refused.empty())
                    refused = response->text();
            }
        });
        random_pause(100, 1500);
        ::kill(app.pid, SIGKILL);
        finish(app.pid);
        stop = true;
        client.join();
        reader.join();
        drain.join();
        acked.insert(acked.end(), answered.begin(), answered.end());
        EXPECT_EQ(refused, "");

        const QueueCheck check = check_queue(db_path(), acked);
        EXPECT_TRUE(check.intact) << "after kill " << k;
        EXPECT_EQ(check.lost, 0) << "after kill " << k;
        total.lost += check.lost;
        total.duplicated += check.duplicated;
    }
    EXPECT_GT(acked.size(), 0u);
    report("app", kills, static_cast<std::int64_t>(acked.size()), total);
}

// The run is killed at random moments (between its calls and in the middle of its store
// commands); a delay on one of its calls each time spreads the kills over the whole run.
TEST_F(Crash, SyncRunKilledAtRandomLeavesTheServerWithEverythingOnce) {
    const std::int64_t kills = env_number("WISP_SOAK_KILLS", 8) / 2 + 2;
    SyncWorld world(5000);
    ASSERT_TRUE(world.ok());
    ASSERT_TRUE(world.core().credentials_save(world.credentials()).ok());
    Standin& server = world.server();
    const char* const paths[] = {"/v1/auth/me",         "/v1/firms/*/stage/batch", "/v1/firms/*/stage",
                                 "/v1/firms/*/commits", "/v1/firms/*/artifacts",   "/v1/auth/firms"};
    for (std::int64_t k = 0; k < kills; ++k) {
        for (int i = 0; i < 30; ++i)
            world.stage();
        world.edit(m_rng);
        world.remove(m_rng);
        world.commit(world.staged_ids(), 1, true);
        server.admin("DELETE", "/_admin/requests");
        const int delay = std::uniform_int_distribution<int>(50, 300)(m_rng);
        server.admin("POST", "/_admin/faults",
                     {{"method", "*"},
                      {"path", paths[std::uniform_int_distribution<int>(0, std::size(paths) - 1)(m_rng)]},
                      {"delayMs", delay},
                      {"times", 1}});

        Child sync = spawn({kWispctl, "sync"});
        std::thread drain_out([&] { (void)read_all(sync.out); });
        std::thread drain_err([&] { (void)read_all(sync.err); });
        random_pause(0, 300);
        kill_group(sync.pid);
        finish(sync.pid);
        drain_out.join();
        drain_err.join();
        // A request the server was still holding ends before the next run looks.
        const bool fired = server.admin("GET", "/_admin/faults")["faults"].empty();
        server.admin("DELETE", "/_admin/faults");
        if (fired) {
            ASSERT_TRUE(wait_until(
                [&] {
                    for (const Json& entry : server.requests())
                        if (entry["delayed"] == true)
                            return true;
                    return false;
                },
                10000));
        }
        const QueueCheck check = check_queue(db_path(), {});
        EXPECT_TRUE(check.intact) << "after kill " << k;
    }
    const auto [status, output] = run_child({kWispctl, "sync"});
    EXPECT_EQ(status, 0) << output;
    const Verdict verdict = world.verify();
    for (const auto& problem : verdict.problems)
        ADD_FAILURE() << problem;
    std::printf("figures: crash writer=sync kills=%lld entries=%lld lost=%lld duplicated=%lld\n",
                static_cast<long long>(kills), static_cast<long long>(verdict.entries),
                static_cast<long long>(verdict.losses), static_cast<long long>(verdict.duplicates));
}

} // namespace
} // namespace wisp::testing
