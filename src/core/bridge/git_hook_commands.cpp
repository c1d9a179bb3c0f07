// git_hook_install, git_hook_uninstall, git_hook_status, git_hook_list: the post-commit hook that
// stages each new commit, and the list of repositories that have it (git-hooks.json in the home
// directory), which Settings shows.
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "platform/git_hooks.h"
#include "store/home.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace wisp::bridge {
namespace {

fs::path list_path() {
    return wisp_home_dir() / git_hooks::kListFileName;
}

std::vector<std::string> read_list() {
    return git_hooks::read_list(list_path());
}

Status write_list(const std::vector<std::string>& repos) {
    return git_hooks::write_list(list_path(), repos);
}

Json state_json(const git_hooks::HookState& state) {
    Json j = Json::object();
    j["repo"] = state.repo.top.string();
    j["hooks"] = state.repo.hooks.string();
    j["installed"] = state.installed;
    j["chained"] = state.chained;
    j["shared"] = state.repo.shared;
    j["present"] = state.present;
    return j;
}

// wispctl beside the running program (the app and wispctl are installed side by side), or the
// running program when it is wispctl.
fs::path wispctl_path() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "wispctl";
    if (self.filename() == "wispctl")
        return self;
    const fs::path beside = self.parent_path() / "wispctl";
    if (access(beside.c_str(), X_OK) == 0)
        return beside;
    // Tests and build trees keep the two in different folders.
    const fs::path built = self.parent_path() / "cli" / "wispctl";
    if (access(built.c_str(), X_OK) == 0)
        return built;
    return "wispctl";
}

} // namespace

void register_git_hook_commands(Dispatcher& dispatcher) {
    // {"repo": folder} -> {"repo", "hooks", "installed", "chained", "shared", "present"}
    dispatcher.on(commands::kGitHookInstall, [](const RepoFolder& a) {
        const auto& folder = a.repo;
        auto repos = read_list();
        auto state = git_hooks::install(folder, wispctl_path(), repos);
        if (!state)
            return Response::error(state.error());
        const std::string top = state->repo.top.string();
        if (std::find(repos.begin(), repos.end(), top) == repos.end()) {
            repos.push_back(top);
            if (auto written = write_list(repos); !written)
                return Response::error("The hook is installed, but " + written.error());
        }
        return Response::value(state_json(git_hooks::state_of(state->repo, repos)));
    });
    // {"repo": folder} -> as git_hook_install. A folder that is no longer a repository only leaves
    // the list.
    dispatcher.on(commands::kGitHookUninstall, [](const RepoFolder& a) {
        const auto& folder = a.repo;
        auto repos = read_list();
        auto state = git_hooks::uninstall(folder, repos);
        std::string top = folder;
        if (state)
            top = state->repo.top.string();
        else if (std::find(repos.begin(), repos.end(), folder) == repos.end())
            return Response::error(state.error());
        if (const auto it = std::find(repos.begin(), repos.end(), top); it != repos.end()) {
            repos.erase(it);
            if (auto written = write_list(repos); !written)
                return Response::error(written.error());
        }
        if (state)
            return Response::value(state_json(git_hooks::state_of(state->repo, repos)));
        Json gone = Json::object();
        gone["repo"] = folder;
        gone["hooks"] = nullptr;
        gone["installed"] = false;
        gone["chained"] = false;
        gone["shared"] = false;
        gone["present"] = false;
        return Response::value(std::move(gone));
    });
    // {"repo": folder} -> as git_hook_install
    dispatcher.on(commands::kGitHookStatus, [](const RepoFolder& a) {
        const auto& folder = a.repo;
        auto state = git_hooks::status(folder, read_list());
        if (!state)
            return Response::error(state.error());
        return Response::value(state_json(*state));
    });
    // {"check": true or false (default true)} -> {"repositories": [{"repo", "installed"}]}: the
    // listed repositories, each checked again (a hook removed by hand, or a repository deleted,
    // shows as not installed). Without the check (git can be slow) the entries have no "installed":
    // git_hook_status answers it, one repository at a time. "check" may be left out, so it is read
    // from the request itself.
    dispatcher.on(commands::kGitHookList, [](NoArgs, const Request& r) {
        const bool check = !r.args.is_object() || !r.args.contains("check") || r.args["check"] != false;
        const auto repos = read_list();
        Json list = Json::array();
        for (const auto& repo : repos) {
            Json item = Json::object();
            item["repo"] = repo;
            if (check) {
                auto state = git_hooks::status(repo, repos);
                item["installed"] = state && state->installed;
            }
            list.push_back(std::move(item));
        }
        Json result = Json::object();
        result["repositories"] = std::move(list);
        return Response::value(std::move(result));
    });
}

} // namespace wisp::bridge
