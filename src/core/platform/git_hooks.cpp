#include "platform/git_hooks.h"

#include "common/ascii.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace wisp::git_hooks {
namespace {

constexpr const char* kHookName = "post-commit";
// The repository's own hook, moved aside while ours is installed; ours runs it first.
constexpr const char* kChainedName = "post-commit.before-wisp";
// The line that tells our hook from any other.
constexpr const char* kMarker = "# wisp-git-hook: stages each new commit in Wisp";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool is_ours(const fs::path& hook) {
    std::error_code ec;
    if (!fs::is_regular_file(hook, ec))
        return false;
    return read_file(hook).find(kMarker) != std::string::npos;
}

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string trim_line(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// A single-quoted shell word: nothing in the path can end the quoting or run anything.
std::string shell_quote(const std::string& s) {
    std::string quoted = "'";
    for (char c : s) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool is_hex_sha(const std::string& s) {
    return (s.size() == 40 || s.size() == 64) && std::all_of(s.begin(), s.end(), [](char c) {
               return ascii::is_hex_digit(c) && !ascii::is_upper(c);
           });
}

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

HookState state_of(const Repo& repo) {
    HookState state;
    state.repo = repo;
    state.installed = is_ours(repo.hooks / kHookName);
    state.chained = state.installed && present(repo.hooks / kChainedName);
    return state;
}

Status write_executable(const fs::path& path, const std::string& text) {
    const fs::path temp = path.string() + ".wisp-new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out)
            return fail("Could not write " + temp.string());
    }
    std::error_code ec;
    fs::permissions(temp,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
    if (!ec)
        fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return fail("Could not write " + path.string() + ": " + ec.message());
    }
    return {};
}

} // namespace

Result<std::string> run_program(const std::vector<std::string>& argv, const fs::path& folder, int seconds) {
    if (argv.empty())
        return fail("Nothing to run");
    int out[2];
    int err[2];
    if (pipe(out) != 0)
        return fail(std::string("Could not start ") + argv[0] + ": " + std::strerror(errno));
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return fail(std::string("Could not start ") + argv[0] + ": " + std::strerror(errno));
    }
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::string dir = folder.string();
    const pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        return fail(std::string("Could not start ") + argv[0] + ": " + std::strerror(errno));
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(127);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    std::string output;
    std::string errors;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool timed_out = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open_fds = 2;
    while (open_fds > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (auto& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(p.fd, buffer, sizeof buffer);
            if (n > 0) {
                (p.fd == out[0] ? output : errors).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(p.fd);
                p.fd = -1;
                --open_fds;
            }
        }
    }
    for (auto& p : fds)
        if (p.fd >= 0)
            close(p.fd);
    if (timed_out)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timed_out)
        return fail(argv[0] + " did not finish within " + std::to_string(seconds) + " s");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && output.empty() && errors.empty())
        return fail("Could not run " + argv[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string said = trim_line(errors);
        return fail(said.empty() ? argv[0] + " failed" : said);
    }
    return output;
}

Result<Repo> locate(const fs::path& folder) {
    auto top = run_program({"git", "rev-parse", "--show-toplevel"}, folder);
    if (!top)
        return fail("Not a git repository: " + folder.string());
    auto hooks = run_program({"git", "rev-parse", "--git-path", "hooks"}, folder);
    if (!hooks)
        return hooks.take_error();
    Repo repo;
    repo.top = fs::path(trim_line(*top));
    fs::path dir(trim_line(*hooks));
    // A relative answer is relative to where git ran.
    repo.hooks = (dir.is_absolute() ? dir : fs::absolute(folder) / dir).lexically_normal();
    return repo;
}

Result<HookState> status(const fs::path& folder) {
    auto repo = locate(folder);
    if (!repo)
        return repo.take_error();
    return state_of(*repo);
}

std::string hook_script(const fs::path& wispctl) {
    std::string s;
    s += "#!/bin/sh\n";
    s += std::string(kMarker) + "\n";
    s += "# Added by \"wispctl git-hook install\"; \"wispctl git-hook uninstall\" removes it and puts back\n";
    s += "# the hook that was here before, which meanwhile runs first.\n";
    s += "status=0\n";
    s += "chained=\"$(dirname \"$0\")/" + std::string(kChainedName) + "\"\n";
    s += "if [ -x \"$chained\" ]; then\n";
    s += "  \"$chained\" \"$@\"\n";
    s += "  status=$?\n";
    s += "fi\n";
    s += "# Staged in the background, detached from the terminal: the commit never waits for Wisp.\n";
    s += "head=$(git rev-parse HEAD 2>/dev/null) &&\n";
    s += "  " + shell_quote(wispctl.string()) + " git-hook run \"$head\" </dev/null >/dev/null 2>&1 &\n";
    s += "exit $status\n";
    return s;
}

Result<HookState> install(const fs::path& folder, const fs::path& wispctl) {
    auto repo = locate(folder);
    if (!repo)
        return repo.take_error();
    std::error_code ec;
    fs::create_directories(repo->hooks, ec);
    if (ec)
        return fail("Could not create " + repo->hooks.string() + ": " + ec.message());
    const fs::path hook = repo->hooks / kHookName;
    const fs::path chained = repo->hooks / kChainedName;
    if (present(hook) && !is_ours(hook)) {
        if (present(chained))
            return fail(chained.string() + " is in the way: move it, then install again");
        fs::rename(hook, chained, ec);
        if (ec)
            return fail("Could not move the existing hook aside: " + ec.message());
    }
    if (auto written = write_executable(hook, hook_script(wispctl)); !written)
        return written.take_error();
    return state_of(*repo);
}

Result<HookState> uninstall(const fs::path& folder) {
    auto repo = locate(folder);
    if (!repo)
        return repo.take_error();
    const fs::path hook = repo->hooks / kHookName;
    const fs::path chained = repo->hooks / kChainedName;
    if (!is_ours(hook))
        return state_of(*repo);
    std::error_code ec;
    fs::remove(hook, ec);
    if (ec)
        return fail("Could not remove " + hook.string() + ": " + ec.message());
    if (present(chained)) {
        fs::rename(chained, hook, ec);
        if (ec)
            return fail("Could not put back " + hook.string() + ": " + ec.message());
    }
    return state_of(*repo);
}

std::optional<std::string> github_commit_link(const std::string& remote, const std::string& sha) {
    if (!is_hex_sha(sha))
        return std::nullopt;
    std::string rest;
    auto lower = [](std::string s) { return ascii::lower(s); };
    // The path after the host, for the forms git accepts for github.com.
    if (const auto scheme = remote.find("://"); scheme != std::string::npos) {
        const std::string protocol = lower(remote.substr(0, scheme));
        if (protocol != "https" && protocol != "http" && protocol != "ssh" && protocol != "git")
            return std::nullopt;
        std::string authority_and_path = remote.substr(scheme + 3);
        const auto slash = authority_and_path.find('/');
        if (slash == std::string::npos)
            return std::nullopt;
        std::string host = authority_and_path.substr(0, slash);
        if (const auto at = host.rfind('@'); at != std::string::npos)
            host = host.substr(at + 1);
        if (const auto colon = host.find(':'); colon != std::string::npos)
            host = host.substr(0, colon);
        host = lower(host);
        if (host != "github.com" && host != "www.github.com")
            return std::nullopt;
        rest = authority_and_path.substr(slash + 1);
    } else {
        // scp-like: [user@]github.com:owner/repo
        const auto colon = remote.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        std::string host = remote.substr(0, colon);
        if (const auto at = host.rfind('@'); at != std::string::npos)
            host = host.substr(at + 1);
        if (lower(host) != "github.com")
            return std::nullopt;
        rest = remote.substr(colon + 1);
    }
    while (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    if (rest.size() > 4 && rest.compare(rest.size() - 4, 4, ".git") == 0)
        rest.resize(rest.size() - 4);
    const auto slash = rest.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    const std::string owner = rest.substr(0, slash);
    const std::string name = rest.substr(slash + 1);
    auto valid = [](const std::string& part, bool dots) {
        return !part.empty() && part != "." && part != ".." &&
               std::all_of(part.begin(), part.end(), [dots](char c) {
                   return ascii::is_alnum(c) || c == '-' || c == '_' || (dots && c == '.');
               });
    };
    if (!valid(owner, false) || !valid(name, true))
        return std::nullopt;
    return "https://github.com/" + owner + "/" + name + "/commit/" + sha;
}

Result<std::optional<Capture>> capture(const fs::path& folder, const std::string& sha) {
    if (!is_hex_sha(sha))
        return fail("Not a commit: " + sha);
    auto described = run_program({"git", "log", "-1", "--format=%P%x00%s", sha, "--"}, folder);
    if (!described)
        return described.take_error();
    const std::string line = trim_line(*described);
    const auto nul = line.find('\0');
    if (nul == std::string::npos)
        return fail("git log answered nothing for " + sha);
    const std::string parents = line.substr(0, nul);
    const std::string subject = line.substr(nul + 1);
    if (std::count(parents.begin(), parents.end(), ' ') > 0)
        return std::optional<Capture>(); // a merge
    if (subject.find_first_not_of(" \t") == std::string::npos)
        return std::optional<Capture>();

    // How HEAD came to this commit: the reflog names amends, rebases and cherry-picks.
    bool told = false;
    if (auto reflog =
            run_program({"git", "log", "-g", "-n", "20", "--format=%H%x00%gs", "HEAD", "--"}, folder)) {
        std::istringstream lines(*reflog);
        std::string entry;
        while (std::getline(lines, entry)) {
            const auto sep = entry.find('\0');
            if (sep == std::string::npos || entry.substr(0, sep) != sha)
                continue;
            const std::string how = entry.substr(sep + 1);
            if (!(starts_with(how, "commit: ") || starts_with(how, "commit (initial): ") ||
                  starts_with(how, "revert: ")))
                return std::optional<Capture>();
            told = true;
            break;
        }
    }
    if (!told) {
        // No reflog (core.logAllRefUpdates off): what git tells its hooks, and a rebase under way.
        const char* action = std::getenv("GIT_REFLOG_ACTION");
        const std::string acting = action ? action : "";
        if (acting.find("rebase") != std::string::npos || acting.find("cherry-pick") != std::string::npos)
            return std::optional<Capture>();
        for (const char* state : {"rebase-merge", "rebase-apply"}) {
            auto path = run_program({"git", "rev-parse", "--git-path", state}, folder);
            if (path && present(fs::absolute(folder) / trim_line(*path)))
                return std::optional<Capture>();
        }
    }

    Capture captured;
    captured.subject = subject;
    if (auto origin = run_program({"git", "remote", "get-url", "origin"}, folder))
        captured.link = github_commit_link(trim_line(*origin), sha);
    return std::optional<Capture>(std::move(captured));
}

} // namespace wisp::git_hooks
