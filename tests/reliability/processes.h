#pragma once

// Child processes for the process-level reliability tests: started in a process group of their
// own (so a kill reaches everything they started), their output read through pipes.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wisp::testing {

// The build tree, where the programs under test are.
inline const std::string kBin = WISP_BINARY_DIR;

// A child process in a process group of its own, its standard output (and error) on pipes.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

inline Child spawn(const std::vector<std::string>& argv) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return {};
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    return {pid, out[0], err[0]};
}

inline std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

inline int finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

inline void kill_group(pid_t pid) {
    ::kill(-pid, SIGKILL);
}

// Runs a child to its end; answers its exit status (-1 when it did not exit) and its output.
inline std::pair<int, std::string> run_child(const std::vector<std::string>& argv) {
    Child c = spawn(argv);
    std::string err;
    std::thread errors([&] { err = read_all(c.err); });
    std::string out = read_all(c.out);
    errors.join();
    const int status = finish(c.pid);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out + err};
}

} // namespace wisp::testing
