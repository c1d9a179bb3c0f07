// The desktop app's start-up to ready and peak memory, side by side with a minimal Qt Widgets
// program, and the CPU the app uses while idle with both windows hidden. Needs an X display
// (bench/run provides a private Xvfb); skipped without one.
#include "bench_table.h"
#include "temp_home.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Launch {
    pid_t pid = -1;
    int err_fd = -1;
};

Launch spawn(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

// Reads the child's standard error until a line contains `marker`; false on end or time-out.
bool wait_for(int fd, const std::string& marker, std::chrono::seconds limit) {
    std::string seen;
    auto deadline = Clock::now() + limit;
    char buf[4096];
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        seen.append(buf, static_cast<std::size_t>(n));
        if (seen.find(marker) != std::string::npos)
            return true;
    }
    return false;
}

long status_kib(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close_paren = stat.rfind(')');
    if (close_paren == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close_paren + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14)
            utime = std::stoull(f);
        if (i == 15) {
            stime = std::stoull(f);
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void stop(const Launch& l) {
    if (l.pid > 0) {
        kill(l.pid, SIGTERM);
        int status = 0;
        waitpid(l.pid, &status, 0);
    }
    if (l.err_fd >= 0)
        close(l.err_fd);
}

using wisp::bench::TempHome;

// One start: time to the marker and peak RSS at that moment (KiB). The minimal program exits by
// itself; wisp is stopped after the measurement.
bool measure(const std::string& path, const std::string& marker, double& us, long& rss_kib) {
    auto t0 = Clock::now();
    Launch l = spawn(path);
    if (l.pid < 0)
        return false;
    bool ok = wait_for(l.err_fd, marker, std::chrono::seconds(20));
    auto t1 = Clock::now();
    rss_kib = status_kib(l.pid, "VmHWM");
    us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    stop(l);
    return ok;
}

void run_startup(benchmark::State& state, const std::string& name, const std::string& path,
                 const std::string& marker) {
    if (!std::getenv("DISPLAY") || !fs::exists(path)) {
        state.SkipWithError("needs DISPLAY and the built program");
        for (auto _ : state) {
        }
        return;
    }
    TempHome home;
    setenv("WISP_READY_MARKER", "1", 1);
    std::vector<double> times, rss;
    for (auto _ : state) {
        double us = 0;
        long kib = 0;
        if (!measure(path, marker, us, kib)) {
            state.SkipWithError(("no ready marker from " + path).c_str());
            break;
        }
        times.push_back(us);
        rss.push_back(double(kib) * 1024.0 / 1e6); // recorded in MB in the µs columns
    }
    wisp::bench::record(name + ": start-up to ready", times, "process start until ready, µs");
    wisp::bench::record(name + ": peak RSS at ready (MB)", rss, "VmHWM, MB (not µs)");
}

void BM_StartupFloor(benchmark::State& state) {
    run_startup(state, "minimal Qt Widgets app", std::string(WISP_BINARY_DIR) + "/bench/minimal_qt_app",
                "ready");
}

void BM_StartupWisp(benchmark::State& state) {
    run_startup(state, "wisp", std::string(WISP_BINARY_DIR) + "/src/wisp", "wisp: ready");
    wisp::bench::ratios().emplace_back("wisp: start-up to ready",
                                       "minimal Qt Widgets app: start-up to ready");
    wisp::bench::ratios().emplace_back("wisp: peak RSS at ready (MB)",
                                       "minimal Qt Widgets app: peak RSS at ready (MB)");
}

// CPU used over 30 s idle with both windows hidden.
void BM_IdleCpu(benchmark::State& state) {
    const std::string path = std::string(WISP_BINARY_DIR) + "/src/wisp";
    if (!std::getenv("DISPLAY") || !fs::exists(path)) {
        state.SkipWithError("needs DISPLAY and the built program");
        for (auto _ : state) {
        }
        return;
    }
    TempHome home;
    setenv("WISP_READY_MARKER", "1", 1);
    std::vector<double> cpu_ms;
    for (auto _ : state) {
        Launch l = spawn(path);
        if (!wait_for(l.err_fd, "wisp: ready", std::chrono::seconds(20))) {
            stop(l);
            state.SkipWithError("no ready marker");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(2)); // let start-up work settle
        double before = cpu_seconds(l.pid);
        std::this_thread::sleep_for(std::chrono::seconds(30));
        double after = cpu_seconds(l.pid);
        stop(l);
        cpu_ms.push_back((after - before) * 1000.0);
    }
    wisp::bench::record("wisp: CPU over 30 s idle, windows hidden (ms)", cpu_ms, "ms of CPU (not µs)");
}

} // namespace

BENCHMARK(BM_StartupFloor)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWisp)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);
