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
    return wisp_home_dir() / "git-hooks.json";
}

// The repositories' top folders, in the order they got the hook. A missing or unreadable list is
// an empty one: it only names what to show.
std::vector<std::string> read_list() {
    std::ifstream in(list_path(), std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    const Json parsed = Json::parse(text.str(), nullptr, false);
    std::vector<std::string> repos;
    if (parsed.is_object() && parsed.contains("repositories") && parsed["repositories"].is_array()) {
        for (const auto& r : parsed["repositories"])
            if (r.is_string())
                repos.push_back(r.get<std::string>());
    }
    return repos;
}

Status write_list(const std::vector<std::string>& repos) {
    Json doc = Json::object();
    doc["repositories"] = repos;
    const fs::path path = list_path();
    const fs::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        out.close();
        if (!out)
            return fail("Could not write " + path.string());
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec)
        return fail("Could not write " + path.string() + ": " + ec.message());
    return {};
}

Json state_json(const git_hooks::HookState& state) {
    Json j = Json::object();
    j["repo"] = state.repo.top.string();
    j["hooks"] = state.repo.hooks.string();
    j["installed"] = state.installed;
    j["chained"] = state.chained;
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
    // {"repo": folder} -> {"repo", "hooks", "installed", "chained"}
    dispatcher.on(commands::kGitHookInstall, [](const RepoFolder& a) {
        const auto& folder = a.repo;
        auto state = git_hooks::install(folder, wispctl_path());
        if (!state)
            return Response::error(state.error());
        auto repos = read_list();
        const std::string top = state->repo.top.string();
        if (std::find(repos.begin(), repos.end(), top) == repos.end()) {
            repos.push_back(top);
            if (auto written = write_list(repos); !written)
                return Response::error("The hook is installed, but " + written.error());
        }
        return Response::value(state_json(*state));
    });
    // {"repo": folder} -> as git_hook_install. A folder that is no longer a repository only leaves
    // the list.
    dispatcher.on(commands::kGitHookUninstall, [](const RepoFolder& a) {
        const auto& folder = a.repo;
        auto repos = read_list();
        auto state = git_hooks::uninstall(folder);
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
            return Response::value(state_json(*state));
        Json gone = Json::object();
        gone["repo"] = folder;
        gone["hooks"] = nullptr;
        gone["installed"] = false;
        gone["chained"] = false;
        return Response::value(std::move(gone));
    });
    // {"repo": folder} -> as git_hook_install
    dispatcher.on(commands::kGitHookStatus, [](const RepoFolder& a) {
        const auto& folder = a.repo;
        auto state = git_hooks::status(folder);
        if (!state)
            return Response::error(state.error());
        return Response::value(state_json(*state));
    });
    // {} -> {"repositories": [{"repo", "installed"}]}: the listed repositories, each checked again
    // (a hook removed by hand, or a repository deleted, shows as not installed).
    dispatcher.on(commands::kGitHookList, [](NoArgs) {
        Json list = Json::array();
        for (const auto& repo : read_list()) {
            Json item = Json::object();
            item["repo"] = repo;
            auto state = git_hooks::status(repo);
            item["installed"] = state && state->installed;
            list.push_back(std::move(item));
        }
        Json result = Json::object();
        result["repositories"] = std::move(list);
        return Response::value(std::move(result));
    });
}

} // namespace wisp::bridge
