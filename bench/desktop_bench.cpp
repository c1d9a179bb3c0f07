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
#include <initializer_list>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A started program and the read end of its standard error; both stay -1 when the start failed.
struct Launch {
    pid_t pid = -1;
    int err_fd = -1;
};

// Starts the program with its standard error on a pipe and the caller's environment, so variables
// set with setenv before the call reach it. The caller owns the result and hands it to stop, or
// reaps and closes it itself.
Launch spawn(const std::string& path, std::vector<std::string> args = {}) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or read would never report the end of the pipe
    // after the child exits.
    close(fds[1]);
    // posix_spawn returns an error number rather than setting pid, so the read end is closed here
    // and the caller gets the -1 values.
    if (rc != 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

// Reads the child's standard error into `seen` until it holds `marker`; false on end or time-out.
bool wait_for(int fd, const std::string& marker, std::chrono::seconds limit, std::string& seen) {
    auto deadline = Clock::now() + limit;
    char buf[4096];
    // The whole of `seen` is searched each time, so a marker split over two reads is still found,
    // and one that arrived during an earlier call returns at once.
    while (seen.find(marker) == std::string::npos) {
        if (Clock::now() >= deadline)
            return false;
        // Waits at most 100 ms at a time so that the deadline is checked even when the child is
        // silent; arriving data ends the wait early, so this adds no fixed delay to the timings.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        seen.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

bool wait_for(int fd, const std::string& marker, std::chrono::seconds limit) {
    std::string seen;
    return wait_for(fd, marker, limit, seen);
}

// Puts this process's clock readings in the same form as the nanosecond stamps in the app's phase
// lines, so the two can be subtracted.
std::int64_t monotonic_ns(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The app's "wisp: phase NAME NS" lines (WISP_STARTUP_PROFILE=1): each phase's name and the
// monotonic time at its end, in the order written.
std::vector<std::pair<std::string, std::int64_t>> phases(const std::string& seen) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    std::istringstream lines(seen);
    std::string line;
    const std::string prefix = "wisp: phase ";
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        // Phase names may hold spaces, so the last space is the divider: "wisp: phase main window
        // painted 123" gives "main window painted" and 123.
        const auto space = line.rfind(' ');
        // The prefix itself ends in a space; when that is the last one, the line has no separate
        // name and number and is passed over.
        if (space <= prefix.size())
            continue;
        out.emplace_back(line.substr(prefix.size(), space - prefix.size()),
                         std::strtoll(line.c_str() + space + 1, nullptr, 10));
    }
    return out;
}

// Finds a line such as "VmHWM:   51200 kB" in /proc; strtol skips the blanks and stops before the
// unit. Gives -1 when the process is gone or the field is absent.
long status_kib(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// User plus system time the process has used so far, from /proc; 250 ticks at 100 ticks a second
// give 2.5. Gives 0 when the file cannot be read.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold spaces or parentheses, so
    // counting fields is only reliable after the last one.
    auto close_paren = stat.rfind(')');
    if (close_paren == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close_paren + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    // Two characters past the parenthesis is field 3, hence the start at 3; fields 14 and 15 are
    // user and system time in clock ticks.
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

// Asks the program to end and waits until it has, so no two passes overlap and no zombie stays.
// The Launch is not changed, so call this once for each start.
void stop(const Launch& l) {
    // The test matters: kill with a pid of -1 would signal every process this user may signal.
    if (l.pid > 0) {
        kill(l.pid, SIGTERM);
        int status = 0;
        waitpid(l.pid, &status, 0);
    }
    if (l.err_fd >= 0)
        close(l.err_fd);
}

using wisp::bench::TempHome;

// One start's figures: time to the marker, peak RSS at that moment (KiB) and, for wisp, what each
// phase of the start cost (µs, in the app's order, including the steps it leaves for after ready).
struct StartFigures {
    double us = 0;
    long rss_kib = 0;
    std::vector<std::pair<std::string, double>> phase_us;
};

// Times one start from just before the spawn, so process creation and library loading count. `out`
// must be fresh, as phases are appended to it.
bool measure(const std::string& path, const std::string& marker, StartFigures& out) {
    const auto t0 = Clock::now();
    Launch l = spawn(path);
    if (l.pid < 0)
        return false;
    std::string seen;
    const bool ok = wait_for(l.err_fd, marker, std::chrono::seconds(20), seen);
    const auto t1 = Clock::now();
    // Has to be read while the process is alive, so before stop.
    out.rss_kib = status_kib(l.pid, "VmHWM");
    out.us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    // Only a program that writes phase lines gets the second wait. Its result is not checked: on a
    // time-out the phases seen so far are still used. `us` is already fixed by then.
    if (ok && seen.find("wisp: phase ") != std::string::npos) {
        wait_for(l.err_fd, "wisp: phase idle done", std::chrono::seconds(20), seen);
        // The app goes on to its idle steps at once; its own reading at ready is the one that counts.
        const std::string peak = "wisp: peak memory ";
        if (const auto at = seen.find(peak); at != std::string::npos)
            out.rss_kib = std::strtol(seen.c_str() + at + peak.size(), nullptr, 10);
        // The stamps are absolute, so each phase costs the gap to the one before, the first
        // counting from the spawn: stamps 3 ms and 8 ms after t0 give 3000 and 5000 µs.
        std::int64_t previous = monotonic_ns(t0);
        for (const auto& [name, ns] : phases(seen)) {
            out.phase_us.emplace_back(name, double(ns - previous) / 1000.0);
            previous = ns;
        }
    }
    stop(l);
    return ok;
}

// Whether the display and every program the benchmark starts are there; when not, the benchmark
// is skipped with its iterations run empty.
bool can_start(benchmark::State& state, std::initializer_list<std::string> programs) {
    bool found = std::getenv("DISPLAY") != nullptr;
    for (const auto& program : programs)
        found = found && fs::exists(program);
    if (found)
        return true;
    state.SkipWithError("needs DISPLAY and the built programs");
    for (auto _ : state) {
    }
    return false;
}

// One program's starts, as the bench takes them.
struct StartSeries {
    StartSeries(std::string n, std::string p, std::string m)
        : name(std::move(n)), path(std::move(p)), marker(std::move(m)) {}

    std::string name;
    std::string path;
    std::string marker;
    std::vector<double> times, rss;
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> phase_samples;

    bool take() {
        StartFigures f;
        if (!measure(path, marker, f))
            return false;
        times.push_back(f.us);
        rss.push_back(double(f.rss_kib) * 1024.0 / 1e6); // recorded in MB in the µs columns
        for (const auto& [phase, us] : f.phase_us) {
            if (!phase_samples.count(phase))
                order.push_back(phase);
            phase_samples[phase].push_back(us);
        }
        return true;
    }

    void record() {
        wisp::bench::record(name + ": start-up to ready", times, "process start until ready, µs");
        wisp::bench::record(name + ": peak RSS at ready (MB)", rss, "VmHWM, MB (not µs)");
        for (const auto& phase : order)
            wisp::bench::record("  " + name + " phase: " + phase, phase_samples[phase],
                                phase == "main" ? "exec, libraries, static init"
                                                : "since the previous phase");
    }
};

// The minimal program and the app started in turn, so that both meet the machine in the same
// state: on a shared machine its speed drifts over a run by more than the difference measured.
void BM_Startup(benchmark::State& state) {
    StartSeries floor{"minimal Qt Widgets app", std::string(WISP_BINARY_DIR) + "/bench/minimal_qt_app",
                      "ready"};
    StartSeries app{"wisp", std::string(WISP_BINARY_DIR) + "/src/wisp", "wisp: ready"};
    if (!can_start(state, {floor.path, app.path}))
        return;
    TempHome home;
    setenv("WISP_READY_MARKER", "1", 1);
    setenv("WISP_STARTUP_PROFILE", "1", 1);
    for (auto _ : state) {
        for (StartSeries* series : {&floor, &app}) {
            if (!series->take()) {
                state.SkipWithError(("no ready marker from " + series->path).c_str());
                break;
            }
        }
    }
    unsetenv("WISP_STARTUP_PROFILE");
    floor.record();
    app.record();
    wisp::bench::ratios().emplace_back("wisp: start-up to ready",
                                       "minimal Qt Widgets app: start-up to ready");
    wisp::bench::ratios().emplace_back("wisp: peak RSS at ready (MB)",
                                       "minimal Qt Widgets app: peak RSS at ready (MB)");
}

// The first `wispctl show main`, asked right after ready (the worst moment: the steps the app
// leaves for after ready may not have run yet), until the main window has been painted.
void BM_FirstShowMain(benchmark::State& state) {
    const std::string path = std::string(WISP_BINARY_DIR) + "/src/wisp";
    const std::string ctl = std::string(WISP_BINARY_DIR) + "/src/cli/wispctl";
    if (!can_start(state, {path, ctl}))
        return;
    TempHome home;
    setenv("WISP_READY_MARKER", "1", 1);
    setenv("WISP_STARTUP_PROFILE", "1", 1);
    std::vector<double> samples;
    for (auto _ : state) {
        Launch l = spawn(path);
        std::string seen;
        if (!wait_for(l.err_fd, "wisp: ready", std::chrono::seconds(20), seen)) {
            stop(l);
            state.SkipWithError("no ready marker");
            break;
        }
        const auto asked = Clock::now();
        Launch show = spawn(ctl, {"show", "main"});
        const bool painted =
            wait_for(l.err_fd, "wisp: phase main window painted", std::chrono::seconds(20), seen);
        if (show.pid > 0)
            waitpid(show.pid, nullptr, 0);
        if (show.err_fd >= 0)
            close(show.err_fd);
        stop(l);
        if (!painted) {
            state.SkipWithError("the main window was not painted");
            break;
        }
        for (const auto& [name, ns] : phases(seen))
            if (name == "main window painted")
                samples.push_back(double(ns - monotonic_ns(asked)) / 1000.0);
    }
    unsetenv("WISP_STARTUP_PROFILE");
    wisp::bench::record("wisp: first `wispctl show main` -> painted", samples,
                        "asked right after ready, µs; goal under 100 ms");
}

// CPU used over 30 s idle with both windows hidden.
void BM_IdleCpu(benchmark::State& state) {
    const std::string path = std::string(WISP_BINARY_DIR) + "/src/wisp";
    if (!can_start(state, {path}))
        return;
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

BENCHMARK(BM_Startup)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstShowMain)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);
