// wispctl git-hook install|uninstall|status [REPO]: the post-commit hook that stages each new
// commit's subject line; and git-hook run SHA, what that hook calls in the background.
#include "bridge/dispatcher.h"
#include "cli/io.h"
#include "cli/subcommand.h"
#include "platform/git_hooks.h"
#include "store/home.h"

#include <QUuid>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace wisp::cli {
namespace {

constexpr const char* kGitHookUsage = "usage: wispctl git-hook install|uninstall|status [REPO]";
// The hook's staging gives up after this long rather than linger behind a commit.
constexpr unsigned kRunSeconds = 20;

// Failures of the hook's background staging go here: nobody is looking at a terminal for them.
void log_failure(const std::string& where, const std::string& message) {
    // The error code overload keeps a failed check from throwing. A missing home is not created
    // just for a log; the message is then dropped.
    std::error_code ec;
    const std::filesystem::path home = wisp_home_dir();
    if (!std::filesystem::is_directory(home, ec))
        return;
    std::ofstream log(home / "git-hook.log", std::ios::app);
    if (!log)
        return;
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    // Local time without an offset, such as 2026-01-02T03:04:05: 19 characters and the terminator,
    // which fit the 32 bytes.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", std::localtime(&now));
    log << stamp << ' ' << where << ": " << message << '\n';
}

// The entry's id for a commit: the same for the same commit of the same repository (a name-based
// UUID), so that the hook running twice for one commit stages it once.
std::string entry_id(const git_hooks::Repo& repo, const std::string& sha) {
    static const QUuid kNamespace("2cc0714c-53b2-44b1-a110-4770ed18c577");
    const std::string name = repo.common_dir.string() + '\n' + sha;
    return QUuid::createUuidV5(kNamespace, QByteArray::fromStdString(name))
        .toString(QUuid::WithoutBraces)
        .toStdString();
}

int run_hook(const std::string& sha) {
    alarm(kRunSeconds);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    auto repo = git_hooks::locate(folder);
    if (!repo) {
        log_failure(folder.string(), repo.error());
        return kExitFailed;
    }
    // A hook in a shared hooks folder runs for every repository that uses it: only those it was
    // installed for are staged.
    if (!git_hooks::state_of(*repo, git_hooks::read_list(wisp_home_dir() / git_hooks::kListFileName))
             .installed)
        return kExitOk;
    auto captured = git_hooks::capture(folder, sha);
    if (!captured) {
        log_failure(folder.string(), captured.error());
        return kExitFailed;
    }
    if (!*captured)
        return kExitOk; // a merge, an amend, a rebase or a cherry-pick
    auto response = bridge::make_core_dispatcher().dispatch(bridge::request_for(
        commands::kStageMicroLog, {entry_id(*repo, sha), (*captured)->subject, (*captured)->link}));
    if (!response.ok()) {
        log_failure(folder.string(), response.text());
        return kExitFailed;
    }
    return kExitOk;
}

void describe(const Json& state) {
    const std::string repo = state.value("repo", std::string());
    if (!state.value("installed", false)) {
        std::cout << "No Wisp hook in " << repo;
        if (state.value("present", false))
            std::cout << " (the shared hooks folder " << state.value("hooks", std::string())
                      << " has it for other repositories; \"wispctl git-hook install\" here adds this one)";
        std::cout << '\n';
        return;
    }
    std::cout << "Wisp's post-commit hook is installed in " << repo;
    if (state.value("chained", false))
        std::cout << " (in the post-commit hook that was there, which runs as before)";
    if (state.value("shared", false))
        std::cout << " (through the shared hooks folder " << state.value("hooks", std::string())
                  << ", for this repository only)";
    std::cout << '\n';
}

int run_git_hook(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "wispctl git-hook: %s\n", kGitHookUsage);
        return kExitRejected;
    }
    const std::string& action = args[0];
    if (action == "run") {
        if (args.size() != 2) {
            std::fputs("wispctl git-hook run: usage: wispctl git-hook run SHA (called by the hook)\n",
                       stderr);
            return kExitRejected;
        }
        return run_hook(args[1]);
    }
    if ((action != "install" && action != "uninstall" && action != "status") || args.size() > 2) {
        std::fprintf(stderr, "wispctl git-hook: %s\n", kGitHookUsage);
        return kExitRejected;
    }
    std::error_code ec;
    std::filesystem::path folder =
        args.size() == 2 ? std::filesystem::path(args[1]) : std::filesystem::current_path(ec);
    folder = std::filesystem::absolute(folder, ec);
    const auto& command = action == "install"     ? commands::kGitHookInstall
                          : action == "uninstall" ? commands::kGitHookUninstall
                                                  : commands::kGitHookStatus;
    auto response = bridge::make_core_dispatcher().dispatch(bridge::request_for(command, {folder.string()}));
    if (!response.ok())
        return print_response(response);
    describe(response.json());
    return kExitOk;
}

// The help text leaves out the run action, which is meant for the hook and not for the user.
const Registration git_hook_registration{
    {"git-hook",
     "git-hook install|uninstall|status [REPO]\n      Stage each new commit of a git repository (default: "
     "the one "
     "here)\n      through a post-commit hook; uninstall removes only Wisp's hook",
     run_git_hook}};

} // namespace
} // namespace wisp::cli
