// The real executable: the address line, persistence in a data file, a clean stop, bad start-ups.
#include "standin_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

// Runs the built server as a child process and judges it from outside, by its output, its exit
// code, its HTTP answers and the files it leaves. ServerProcess starts it with both output streams
// on pipes; first_line() waits for the address, port_of() takes the port from it, and an Http
// client then talks to that port. wait() collects the exit code, and the destructor kills a child
// that was not waited for. The child inherits this process's environment through environ, which
// POSIX leaves to the program to declare.
extern char** environ;

namespace standin::test {
namespace {

namespace fs = std::filesystem;

// One run of standin-server with its standard output and error on pipes.
class ServerProcess {
public:
    // Taken by value so that the program path can go in front and argv can point into the strings,
    // which must stay alive until posix_spawn returns.
    explicit ServerProcess(std::vector<std::string> args) {
        args.insert(args.begin(), STANDIN_SERVER_BIN);
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn does not search PATH, so argv[0] has to be a usable path. After a failure
        // the pid is unspecified, hence the reset to -1.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write ends: while one is open, a read never meets end of file,
        // and error_text() would hang after the child has gone.
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    ~ServerProcess() {
        // wait() sets m_pid to -1 once the child is collected. The check matters because kill()
        // with -1 signals every process it may reach, and a collected pid can belong to someone
        // else.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
        close(m_err);
    }

    // The first line of standard output (empty when the process ended before writing one).
    std::string first_line() {
        // Reads one byte at a time so that nothing after the newline is taken from the pipe. It
        // blocks until the line or end of file arrives, which also makes the test wait for
        // start-up.
        std::string line;
        char c;
        while (read(m_out, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // Reads to end of file, so it returns only when the server has closed its error stream; call
    // it for a process that is about to end.
    std::string error_text() {
        std::string text;
        char buffer[256];
        ssize_t n;
        while ((n = read(m_err, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }
    // Sends the signal (when given) and waits for the exit code.
    int wait(int signal = 0) {
        if (signal)
            kill(m_pid, signal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        // A death by signal becomes 128 plus its number, as shells report it: SIGKILL (9) gives
        // 137, which no test takes for a clean 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
};

// The whole line must match; anything else, an empty line included, gives 0, which the tests
// reject as a port.
int port_of(const std::string& address) {
    std::smatch m;
    static const std::regex pattern(R"(http://127\.0\.0\.1:(\d+))");
    return std::regex_match(address, m, pattern) ? std::stoi(m[1]) : 0;
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep runs that happen side by side out of each other's files.
        m_dir = fs::temp_directory_path() / ("standin-test-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(ProcessTest, DataFilePersistsAcrossRestartsAndNeverHoldsAKey) {
    const std::string data = (m_dir / "standin.sqlite").string();
    std::string key;
    {
        // Port 0 lets the system pick a free port, so the real one is known only from the address
        // line.
        ServerProcess server({"--port", "0", "--admin", "--data", data});
        const std::string address = server.first_line();
        const int port = port_of(address);
        ASSERT_GT(port, 0) << "first line: " << address;
        Http http(port);
        Reply minted = http.send("POST", "/_admin/keys", "{}");
        ASSERT_EQ(minted.status, 200);
        key = minted.json()["apiKey"];
        EXPECT_EQ(minted.json()["apiUrl"], address);
        Reply staged = http.send("POST", "/v1/firms/northwind/stage/batch",
                                 R"({"logs":[{"clientLogId":"c1","rawText":"Kept","source":"quick"}]})",
                                 {{"Authorization", "Bearer " + key}});
        ASSERT_EQ(staged.status, 200) << staged.body;
        // The server has to stop before its files are searched and opened by the next run.
        EXPECT_EQ(server.wait(SIGTERM), 0);
    }
    // Searches the whole directory, since SQLite can keep journal files next to the database.
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(file_bytes(entry.path()).find(key), std::string::npos) << entry.path();

    ServerProcess again({"--port", "0", "--data", data});
    Http http(port_of(again.first_line()));
    Reply stage = http.send("GET", "/v1/firms/northwind/stage", {}, {{"Authorization", "Bearer " + key}});
    ASSERT_EQ(stage.status, 200);
    EXPECT_EQ(stage.json()["logs"][0]["rawText"], "Kept");
    // Without --admin the controls do not exist.
    EXPECT_EQ(http.send("POST", "/_admin/keys", "{}").status, 404);
    EXPECT_EQ(again.wait(SIGINT), 0);
}

TEST_F(ProcessTest, StartUpFailuresAreReported) {
    // Stays up through the loop, because the first case needs its port to be taken.
    ServerProcess first({"--port", "0"});
    const int port = port_of(first.first_line());
    ASSERT_GT(port, 0);

    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    // Code 2 marks a bad command line, such as 70000, above the highest port 65535; code 1 marks a
    // valid one that could not be carried out.
    const Case cases[] = {
        {{"--port", std::to_string(port)}, 1, "Cannot listen on 127.0.0.1:"},
        {{"--port", "70000"}, 2, "--port needs a whole number"},
        {{"--port"}, 2, "--port needs a value"},
        {{"--bogus"}, 2, "Unknown option --bogus"},
        {{"--port", "0", "--data", (m_dir / "missing" / "x.sqlite").string()}, 1, "Cannot open"},
    };
    for (const auto& c : cases) {
        ServerProcess server(c.args);
        EXPECT_EQ(server.first_line(), "") << c.message;
        // The error text is read before wait(): a child blocked on a full pipe would never exit.
        EXPECT_NE(server.error_text().find(c.message), std::string::npos) << c.message;
        EXPECT_EQ(server.wait(), c.code) << c.message;
    }
    EXPECT_EQ(first.wait(SIGTERM), 0);
}

} // namespace
} // namespace standin::test
