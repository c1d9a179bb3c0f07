/*
 * Puts a block into a repository's post-commit hook that hands each new commit to wispctl, and
 * takes it out again. git itself says where the hooks are; installing refuses folders that could
 * publish the hook or serve another repository, then writes a whole file, renews the block or
 * inserts one, and uninstalling cuts out what the same markers find. Both end by reading the state
 * back from disk. The list of repositories is passed in by the caller, which also stores it. A
 * separate step decides whether a commit is worth staging and finds its GitHub link.
 */
#include "platform/git_hooks.h"

#include "common/ascii.h"
#include "common/json.h"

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

// The texts below are also how hooks already on disk are recognised: with a changed marker, begin
// or end line, find_block and is_whole_ours would no longer know the ones written before.
constexpr const char* kHookName = "post-commit";
// Where earlier releases moved the repository's own hook (ours then ran it first); install and
// uninstall put it back in its place.
constexpr const char* kChainedName = "post-commit.before-wisp";
// The second line of the hook we write when there is none: the whole file is ours.
constexpr const char* kMarker = "# wisp-git-hook: stages each new commit in Wisp";
// The lines that start and end our block in a hook. A hook whose first line had no line break
// gets one with the block, and a begin line that says so, so that uninstall takes it out too.
constexpr const char* kBegin = "# >>> wisp-git-hook: stages this commit in Wisp";
constexpr const char* kBeginBroken =
    "# >>> wisp-git-hook (with a line break before it): stages this commit in Wisp";
constexpr const char* kEnd = "# <<< wisp-git-hook";
constexpr const char* kShebang = "#!/bin/sh\n";

// A file that cannot be read gives an empty string, the same as an empty file.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks at the link itself, so a dangling symbolic link counts as present and install does not
// take its name for a free one. A lookup that fails counts as absent.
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
        // it's becomes 'it'\''s': the quoting closes, an escaped quote follows, and the quoting
        // opens again.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Full ids only, 40 digits for SHA-1 or 64 for SHA-256, in the lower case git prints. "HEAD", a
// short id or a word that starts with a dash is refused before it gets to git's command line or
// into a link.
bool is_hex_sha(const std::string& s) {
    return (s.size() == 40 || s.size() == 64) && std::all_of(s.begin(), s.end(), [](char c) {
               return ascii::is_hex_digit(c) && !ascii::is_upper(c);
           });
}

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Whether `path` is `dir` or lies under it, symlinks resolved as far as the paths exist.
bool inside(const fs::path& path, const fs::path& dir) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    const fs::path d = fs::weakly_canonical(dir, ec);
    // Compared component by component: /srv/hooks-old does not lie in /srv/hooks, though its text
    // begins with it.
    auto pi = p.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++pi) {
        if (di->empty() && std::next(di) == d.end())
            break; // a trailing separator
        if (pi == p.end() || *pi != *di)
            return false;
    }
    return true;
}

// Two folders that each lie in the other are the same one, even when they are reached through
// different symlinks.
bool same_folder(const fs::path& a, const fs::path& b) {
    return inside(a, b) && inside(b, a);
}

// The whole file is a hook we wrote.
bool is_whole_ours(const std::string& text) {
    // The #! line and the marker decide; what follows them is not looked at.
    return starts_with(text, std::string(kShebang) + kMarker + "\n");
}

// Where our block lies in a hook's text: [begin, end), the line break added before it included.
struct Block {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::optional<Block> find_block(const std::string& text) {
    for (const char* opening : {kBeginBroken, kBegin}) {
        std::size_t at = 0;
        while ((at = text.find(opening, at)) != std::string::npos) {
            const std::size_t line_end = text.find('\n', at);
            // The begin text must fill its line. Where it is only part of one, as in an echo or
            // after an indent, the search goes on one character further.
            const bool whole_line = (at == 0 || text[at - 1] == '\n') && line_end != std::string::npos &&
                                    line_end == at + std::strlen(opening);
            if (!whole_line) {
                ++at;
                continue;
            }
            const std::string closing = std::string("\n") + kEnd;
            // The search starts at the line break that ends the begin line, since the closing text
            // starts with a line break itself.
            const std::size_t close = text.find(closing, line_end);
            // A begin line without its end line gives no block: where the user's own lines start
            // again cannot be told, so nothing is cut.
            if (close == std::string::npos)
                return std::nullopt;
            std::size_t end = close + closing.size();
            if (end < text.size() && text[end] != '\n')
                return std::nullopt;
            // The line break after the end line belongs to the block; at the end of the file it
            // may be missing.
            if (end < text.size())
                ++end;
            Block block{at, end};
            // Takes in the line break that install added. "#!/bin/sh" without one is 9 characters,
            // the begin line then starts at 10 and the block at 9, so cutting it gives back the 9
            // characters.
            if (opening == kBeginBroken && at > 0)
                --block.begin;
            return block;
        }
    }
    return std::nullopt;
}

bool has_ours(const fs::path& hook) {
    std::error_code ec;
    // Tested before reading, as opening a named pipe could wait for a writer.
    if (!fs::is_regular_file(hook, ec))
        return false;
    const std::string text = read_file(hook);
    return is_whole_ours(text) || find_block(text).has_value();
}

// Why a hook that is not ours cannot take our block (it must stay exactly as it is, and under its
// name: hook managers dispatch on the name a hook is run by); nothing when it can.
std::optional<std::string> not_plain_script(const fs::path& hook, const std::string& text) {
    std::error_code ec;
    // Taken without following a link; otherwise a link to a script would pass for a regular file
    // in the checks below.
    const auto status = fs::symlink_status(hook, ec);
    if (fs::is_symlink(status))
        return std::string("a symbolic link (as hook managers make them), and changing what it points to "
                           "would change other hooks too");
    if (!fs::is_regular_file(status))
        return std::string("not a regular file");
    // write_hook renames a new file over this name only, so the other names would keep the old
    // text and the link between them would be lost.
    if (fs::hard_link_count(hook, ec) > 1)
        return std::string("linked under other names too");
    if ((status.permissions() & fs::perms::owner_exec) == fs::perms::none)
        return std::string("not executable, so git does not run it (make it executable or remove it, then "
                           "install again)");
    // A NUL byte marks a compiled program or other binary data.
    if (text.find('\0') != std::string::npos || !starts_with(text, "#!"))
        return std::string("not a shell script");
    // The interpreter: the first word after #!, or the one after env.
    std::istringstream line(
        text.substr(2, text.find('\n') == std::string::npos ? std::string::npos : text.find('\n') - 2));
    std::string word;
    line >> word;
    std::string program = fs::path(word).filename().string();
    if (program == "env") {
        // Skips env's options: for "#!/usr/bin/env -S bash -e" the words read are -S and then
        // bash, which ends the loop and is the interpreter.
        while (line >> word && starts_with(word, "-")) {
        }
        program = fs::path(word).filename().string();
    }
    // The block uses plain sh syntax, which each of these shells runs.
    for (const char* shell : {"sh", "bash", "dash", "ash", "ksh", "mksh", "zsh"})
        if (program == shell)
            return std::nullopt;
    return std::string("a ") + (program.empty() ? "program" : program) + " script, not a shell script";
}

// Writes `text` to `path` in one step (a new file renamed over the old), with the permissions given.
Status write_hook(const fs::path& path, const std::string& text, fs::perms perms) {
    // The temporary file lies beside the hook, so the rename stays within one file system and
    // replaces the old file in one step.
    const fs::path temp = path.string() + ".wisp-new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        // Tested after close(), since buffered text may reach the disk only then and a full disk
        // shows up there.
        if (!out)
            return fail("Could not write " + temp.string());
    }
    std::error_code ec;
    // Set before the rename, so that git does not come upon the new hook while it is not yet
    // executable.
    fs::permissions(temp, perms, ec);
    if (!ec)
        fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return fail("Could not write " + path.string() + ": " + ec.message());
    }
    return {};
}

constexpr fs::perms kHookPerms = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec;

// Used to carry a hook's permissions over to its replacement, as the rename brings in a new file
// with a mode of its own.
fs::perms perms_of(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    return ec ? kHookPerms : status.permissions();
}

// Another repository on the list whose hooks folder is this one's.
bool folder_used_by_others(const Repo& repo, const std::vector<std::string>& listed) {
    for (const auto& other : listed) {
        if (fs::path(other) == repo.top)
            continue;
        // An entry git cannot locate, such as a deleted repository, does not count as a user of
        // the folder.
        auto located = locate(other);
        if (located && same_folder(located->hooks, repo.hooks))
            return true;
    }
    return false;
}

// What else a shared hooks folder belongs to: the git directory of another repository (whose own
// hooks they are, so that its commits would be staged too), or a working tree in which it is not
// ignored (its files may be tracked and published). Nothing for a folder of its own.
std::optional<std::string> owner_of_shared(const fs::path& hooks) {
    std::error_code ec;
    fs::path folder = hooks;
    // The hooks folder may not exist yet, and git has to be started in one that does: the nearest
    // existing parent answers for it.
    while (!fs::is_directory(folder, ec) && folder.has_parent_path() && folder != folder.parent_path())
        folder = folder.parent_path();
    auto inside_git =
        run_program({"git", "rev-parse", "--is-inside-git-dir", "--is-inside-work-tree"}, folder);
    if (!inside_git)
        return std::nullopt; // in no repository
    // git answers in the order of the options, one "true" or "false" on each line.
    std::istringstream lines(*inside_git);
    std::string in_git_dir, in_work_tree;
    std::getline(lines, in_git_dir);
    std::getline(lines, in_work_tree);
    // Has to come before the working tree test: inside a git directory that answer is "false", and
    // the folder would pass as belonging to nobody.
    if (in_git_dir == "true") {
        auto dir = run_program({"git", "rev-parse", "--path-format=absolute", "--git-common-dir"}, folder);
        return "the hooks folder of another repository (" + (dir ? trim_line(*dir) : folder.string()) +
               "), so its commits would be staged too";
    }
    if (in_work_tree != "true")
        return std::nullopt;
    auto top = run_program({"git", "rev-parse", "--show-toplevel"}, folder);
    if (!top)
        return std::nullopt;
    // check-ignore exits with 0 only for an ignored path. Its other exits come back as errors, so
    // a failed check counts as not ignored and install refuses the folder.
    if (run_program({"git", "check-ignore", "-q", hooks.string()}, trim_line(*top)))
        return std::nullopt; // ignored there: never published
    return "inside the working tree of the repository at " + trim_line(*top) +
           ", where its files may be tracked and published";
}

} // namespace

// Runs a program without a shell and returns what it wrote to its standard output; when it exits
// with anything but 0, the error carries its standard error. One poll loop drains both pipes,
// because a child that fills a pipe nobody reads would stop there and not exit.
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
    // The argument array and the folder's text are built before the fork: in a process with
    // several threads the child should not allocate memory between fork and exec. The pointers
    // lead into argv, which outlives their use.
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
        // A folder that cannot be entered ends like a program that cannot be started, with a
        // silent 127. _exit leaves out the exit handlers and the buffered output copied from the
        // parent.
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(127);
        execvp(args[0], args.data());
        _exit(127);
    }
    // The parent has to give up its write ends, or the pipes would not report their end when the
    // child exits and the loop would run to the deadline.
    close(out[1]);
    close(err[1]);
    std::string output;
    std::string errors;
    // One deadline covers the whole run, so a child that keeps writing does not prolong it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool timed_out = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open_fds = 2;
    // Runs until both pipes are at their end, not until the child exits: a background process that
    // holds one open is waited for too, up to the deadline.
    while (open_fds > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) {
            // A signal came in; the time left is worked out again from the deadline.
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
                // poll skips a negative descriptor, and the clean-up after the loop does too, so
                // it is not closed twice.
                p.fd = -1;
                --open_fds;
            }
        }
    }
    for (auto& p : fds)
        if (p.fd >= 0)
            close(p.fd);
    // Killed before the wait, which has no time limit of its own; the wait then collects the
    // child, so that no zombie stays behind.
    if (timed_out)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timed_out)
        return fail(argv[0] + " did not finish within " + std::to_string(seconds) + " s");
    // A silent 127 is what the child above gives when chdir or execvp fails. With text on either
    // stream it is treated as the program's own exit.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && output.empty() && errors.empty())
        return fail("Could not run " + argv[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string said = trim_line(errors);
        return fail(said.empty() ? argv[0] + " failed" : said);
    }
    return output;
}

Result<Repo> locate(const fs::path& folder) {
    // Absolute paths from git itself: a relative answer would be read against a folder reached
    // through a symlink, and land somewhere else.
    auto answer = run_program({"git", "rev-parse", "--path-format=absolute", "--show-toplevel",
                               "--git-common-dir", "--git-path", "hooks"},
                              folder);
    if (!answer)
        return fail("Not a git repository: " + folder.string());
    // One line for each thing asked, in the order of the arguments: working tree, common git
    // directory, hooks folder.
    std::istringstream lines(*answer);
    std::string top, common, hooks;
    if (!std::getline(lines, top) || !std::getline(lines, common) || !std::getline(lines, hooks) ||
        top.empty() || common.empty() || hooks.empty())
        return fail("Not a git repository: " + folder.string());
    Repo repo;
    repo.top = fs::path(top).lexically_normal();
    repo.common_dir = fs::path(common).lexically_normal();
    repo.hooks = fs::path(hooks).lexically_normal();
    // For a repository at /w/app, the default /w/app/.git/hooks is not shared, /home/me/hooks is
    // shared, and /w/app/.githooks is shared and in the working tree. The common directory is
    // compared because linked worktrees use the main repository's hooks.
    repo.shared = !inside(repo.hooks, repo.common_dir);
    repo.in_working_tree = repo.shared && inside(repo.hooks, repo.top);
    return repo;
}

HookState state_of(const Repo& repo, const std::vector<std::string>& listed) {
    HookState state;
    state.repo = repo;
    const fs::path hook = repo.hooks / kHookName;
    state.present = has_ours(hook);
    if (state.present) {
        const std::string text = read_file(hook);
        // Chained means that the repository has a hook of its own besides ours, in the same file
        // or still under the name an earlier release moved it to.
        state.chained = !is_whole_ours(text) || present(repo.hooks / kChainedName);
    }
    // A hook outside the git directory runs for every repository that uses its folder; wispctl
    // stages only for the ones on the list (see `git-hook run`).
    state.installed = state.present && (!repo.shared || std::find(listed.begin(), listed.end(),
                                                                  repo.top.string()) != listed.end());
    return state;
}

Result<HookState> status(const fs::path& folder, const std::vector<std::string>& listed) {
    auto repo = locate(folder);
    if (!repo)
        return repo.take_error();
    return state_of(*repo, listed);
}

std::string hook_block(const fs::path& wispctl) {
    std::string s;
    // Has to stay the first text of the block: install cuts it off by its length when it puts
    // kBeginBroken in its place.
    s += std::string(kBegin) + "\n";
    s += "# (\"wispctl git-hook uninstall\" takes these lines out.) HEAD is read before going to the\n";
    s += "# background, where wispctl stages it, detached: the commit never waits for Wisp.\n";
    // Inside an `if`, a failing rev-parse does not end a hook that runs with "sh -e"; with no HEAD
    // to read, nothing is started.
    s += "if wisp_head=$(git rev-parse --verify --quiet HEAD 2>/dev/null); then\n";
    // The id is passed as a value, since HEAD may have moved by the time wispctl runs. The
    // redirections keep the background process off git's streams, so a program that reads git's
    // output to its end is not held up.
    s += "  " + shell_quote(wispctl.string()) + " git-hook run \"$wisp_head\" </dev/null >/dev/null 2>&1 &\n";
    s += "fi\n";
    // Keeps the variable from reaching the user's own lines below the block.
    s += "unset wisp_head\n";
    s += std::string(kEnd) + "\n";
    return s;
}

// The first two lines are what is_whole_ours looks for. The file holds a block as well, so callers
// test for a whole file before they look for a block; otherwise they would treat it as a user's
// hook with ours inside.
std::string hook_script(const fs::path& wispctl) {
    std::string s = kShebang;
    s += std::string(kMarker) + "\n";
    s += "# Added by \"wispctl git-hook install\"; \"wispctl git-hook uninstall\" removes it.\n";
    s += hook_block(wispctl);
    s += "exit 0\n";
    return s;
}

// Running it again with the same wispctl writes nothing, as the text worked out equals the one on
// disk. The list is only read for the returned state: in a shared folder the hook can be present
// and still not count as installed until the caller has listed the repository.
Result<HookState> install(const fs::path& folder, const fs::path& wispctl,
                          const std::vector<std::string>& listed) {
    auto repo = locate(folder);
    if (!repo)
        return repo.take_error();
    // Comes before owner_of_shared, which would accept a folder that git ignores; inside this
    // repository's own working tree even an ignored one is refused.
    if (repo->in_working_tree)
        return fail(
            "core.hooksPath is " + repo->hooks.string() +
            ", a folder inside this repository's working tree: its files may be tracked and published "
            "with your commits, and Wisp's hook names a program on this machine. Wisp does not write "
            "there. Keep your hooks there and add Wisp to your own post-commit hook, or point "
            "core.hooksPath at a folder outside the working tree (or unset it), then install again.");
    if (repo->shared) {
        if (const auto owner = owner_of_shared(repo->hooks))
            return fail("core.hooksPath is " + repo->hooks.string() + ", " + *owner +
                        ". Wisp does not write there. Point core.hooksPath at a folder of this machine's "
                        "own (or unset it), then install again.");
    }
    std::error_code ec;
    fs::create_directories(repo->hooks, ec);
    if (ec)
        return fail("Could not create " + repo->hooks.string() + ": " + ec.message());
    const fs::path hook = repo->hooks / kHookName;
    const fs::path chained = repo->hooks / kChainedName;
    // After the rename, `hook` is the repository's own script, and the code below handles it like
    // any other and adds a block to it.
    if (present(hook) && is_whole_ours(read_file(hook)) && present(chained)) {
        // An earlier release moved the repository's own hook aside: it goes back in its place.
        fs::rename(chained, hook, ec);
        if (ec)
            return fail("Could not put back " + hook.string() + ": " + ec.message());
    }
    if (!present(hook)) {
        if (auto written = write_hook(hook, hook_script(wispctl), kHookPerms); !written)
            return written.take_error();
        return state_of(*repo, listed);
    }
    const std::string text = read_file(hook);
    std::string updated;
    if (is_whole_ours(text)) {
        // Written anew as a whole, so that a moved wispctl or a changed template gets in.
        updated = hook_script(wispctl);
    } else if (const auto block = find_block(text)) {
        // Ours already: the block is written again (wispctl may have moved), the rest kept.
        const bool broken =
            text.compare(block->begin, std::strlen(kBeginBroken) + 1, std::string("\n") + kBeginBroken) == 0;
        std::string lines = hook_block(wispctl);
        // Keeps the begin line that tells of the added line break. With the plain one, uninstall
        // would leave that break behind.
        if (broken)
            lines = "\n" + std::string(kBeginBroken) + lines.substr(std::strlen(kBegin));
        updated = text.substr(0, block->begin) + lines + text.substr(block->end);
    } else {
        if (auto why = not_plain_script(hook, text))
            return fail(hook.string() + " is " + *why +
                        ". Wisp leaves it as it is. To stage your commits, have it run, in the background: " +
                        shell_quote(wispctl.string()) +
                        " git-hook run \"$(git rev-parse HEAD)\" (with a hook manager, as a post-commit "
                        "command of its own); or make it a plain shell script and install again.");
        // Right after the #! line, so that the block runs whatever the rest does (exit, exec).
        const auto line_end = text.find('\n');
        // The whole hook is a #! line without a line break; one is added, and the begin line
        // records it.
        if (line_end == std::string::npos)
            updated = text + "\n" + kBeginBroken + hook_block(wispctl).substr(std::strlen(kBegin));
        else
            updated = text.substr(0, line_end + 1) + hook_block(wispctl) + text.substr(line_end + 1);
    }
    // An unchanged hook is not replaced, and so keeps its file and its time stamp.
    if (updated != text) {
        if (auto written = write_hook(hook, updated, perms_of(hook)); !written)
            return written.take_error();
    }
    return state_of(*repo, listed);
}

// The list may still name this repository, as folder_used_by_others passes over it. When the hook
// stays for others, the returned state says present, and installed only while this repository is
// listed.
Result<HookState> uninstall(const fs::path& folder, const std::vector<std::string>& listed) {
    auto repo = locate(folder);
    if (!repo)
        return repo.take_error();
    const fs::path hook = repo->hooks / kHookName;
    const fs::path chained = repo->hooks / kChainedName;
    // Nothing of ours there is a success, so uninstalling twice does no harm.
    if (!has_ours(hook))
        return state_of(*repo, listed);
    // A shared folder's hook stays for the other repositories on the list that use it.
    if (repo->shared && folder_used_by_others(*repo, listed))
        return state_of(*repo, listed);
    const std::string text = read_file(hook);
    std::error_code ec;
    if (is_whole_ours(text)) {
        // The rename replaces our file with the repository's own hook in one step.
        if (present(chained))
            fs::rename(chained, hook, ec);
        else
            fs::remove(hook, ec);
        if (ec)
            return fail("Could not remove " + hook.string() + ": " + ec.message());
    } else if (const auto block = find_block(text)) {
        // Only the block goes: lines the user added or changed around it since the install stay,
        // as does a file left with just its #! line.
        const std::string restored = text.substr(0, block->begin) + text.substr(block->end);
        if (auto written = write_hook(hook, restored, perms_of(hook)); !written)
            return written.take_error();
    }
    return state_of(*repo, listed);
}

// A missing file, text that is not JSON or an object without the array gives an empty list, not an
// error; entries that are not strings are left out.
std::vector<std::string> read_list(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the test below.
    const Json parsed = Json::parse(text.str(), nullptr, false);
    std::vector<std::string> repos;
    if (parsed.is_object() && parsed.contains("repositories") && parsed["repositories"].is_array()) {
        for (const auto& r : parsed["repositories"])
            if (r.is_string())
                repos.push_back(r.get<std::string>());
    }
    return repos;
}

Status write_list(const fs::path& file, const std::vector<std::string>& repos) {
    Json doc = Json::object();
    doc["repositories"] = repos;
    // Written beside the list and renamed over it, so a reader finds the old list or the new one.
    // The folder has to exist already.
    const fs::path temp = file.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        out.close();
        if (!out)
            return fail("Could not write " + file.string());
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec)
        return fail("Could not write " + file.string() + ": " + ec.message());
    return {};
}

// Both branches reduce the remote to the path after the host, and the shared code below takes
// owner and name from it. Any other host, protocol or shape gives nothing, which means no link and
// not an error.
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
        // The user part goes before the port: in "name:password@host:22" a cut at the first colon
        // would leave only the name.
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
    // Slashes go before the suffix: octo/tool.git/ becomes octo/tool.git and then octo/tool. The
    // other way round, the slash would hide the suffix.
    while (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    if (rest.size() > 4 && rest.compare(rest.size() - 4, 4, ".git") == 0)
        rest.resize(rest.size() - 4);
    const auto slash = rest.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    const std::string owner = rest.substr(0, slash);
    const std::string name = rest.substr(slash + 1);
    // Names may have dots, as in tool.js, owners may not. A further slash fails as well:
    // octo/tool/wiki gives the name "tool/wiki". What passes needs no escaping in the link.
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

// Has three outcomes: an error when git cannot describe the commit, an empty optional for one that
// is left out on purpose (a merge, a blank subject, a rewritten or copied commit), and otherwise
// the capture.
Result<std::optional<Capture>> capture(const fs::path& folder, const std::string& sha) {
    if (!is_hex_sha(sha))
        return fail("Not a commit: " + sha);
    // A NUL separates the parents from the subject, since it cannot occur in either. The closing
    // "--" has git read the id as a revision and not as a file name.
    auto described = run_program({"git", "log", "-1", "--format=%P%x00%s", sha, "--"}, folder);
    if (!described)
        return described.take_error();
    const std::string line = trim_line(*described);
    const auto nul = line.find('\0');
    if (nul == std::string::npos)
        return fail("git log answered nothing for " + sha);
    const std::string parents = line.substr(0, nul);
    const std::string subject = line.substr(nul + 1);
    // Parents are separated by spaces: the first commit has none and an ordinary one a single id,
    // so a space means two parents or more.
    if (std::count(parents.begin(), parents.end(), ' ') > 0)
        return std::optional<Capture>(); // a merge
    if (subject.find_first_not_of(" \t") == std::string::npos)
        return std::optional<Capture>();

    // How HEAD came to this commit: the reflog names amends, rebases and cherry-picks.
    bool told = false;
    if (auto reflog =
            run_program({"git", "log", "-g", "-n", "200", "--format=%H%x00%gs", "HEAD", "--"}, folder)) {
        std::istringstream lines(*reflog);
        std::string entry;
        while (std::getline(lines, entry)) {
            // The reflog runs from the newest entry, so the latest one for this commit decides.
            // Other commits are passed over, as HEAD may have moved on since the hook started
            // wispctl in the background.
            const auto sep = entry.find('\0');
            if (sep == std::string::npos || entry.substr(0, sep) != sha)
                continue;
            const std::string how = entry.substr(sep + 1);
            // "commit: Fix typo" is accepted; "commit (amend): Fix typo" has none of these
            // beginnings and gives nothing, as do the entries of rebases and cherry-picks.
            if (!(starts_with(how, "commit: ") || starts_with(how, "commit (initial): ") ||
                  starts_with(how, "revert: ")))
                return std::optional<Capture>();
            told = true;
            break;
        }
    }
    // Also reached when the last 200 entries do not name the commit.
    if (!told) {
        // No reflog (core.logAllRefUpdates off): what git tells its hooks, and a rebase under way.
        const char* action = std::getenv("GIT_REFLOG_ACTION");
        const std::string acting = action ? action : "";
        if (acting.find("rebase") != std::string::npos || acting.find("cherry-pick") != std::string::npos)
            return std::optional<Capture>();
        for (const char* state : {"rebase-merge", "rebase-apply"}) {
            auto path = run_program({"git", "rev-parse", "--git-path", state}, folder);
            // git may answer with a path relative to `folder`, which is joined to it here; an
            // absolute answer replaces the left side of the join.
            if (path && present(fs::absolute(folder) / trim_line(*path)))
                return std::optional<Capture>();
        }
    }

    Capture captured;
    captured.subject = subject;
    // A repository without an origin is still captured, only without a link.
    if (auto origin = run_program({"git", "remote", "get-url", "origin"}, folder))
        captured.link = github_commit_link(trim_line(*origin), sha);
    return std::optional<Capture>(std::move(captured));
}

} // namespace wisp::git_hooks
