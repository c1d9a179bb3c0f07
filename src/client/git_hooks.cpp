/*
 * Asks the core for the hooked repositories or for a hook's removal, and turns the JSON answers
 * into plain records or a status.
 */
#include "client/git_hooks.h"

namespace wisp::client {

Result<std::vector<HookedRepo>> hooked_repos(CoreApi& core) {
    auto answer = core.invoke(commands::kGitHookList);
    if (!answer)
        return answer.take_error();
    std::vector<HookedRepo> repos;
    // A missing or non-array "repositories" gives an empty list, not an error.
    if (answer->contains("repositories") && (*answer)["repositories"].is_array()) {
        for (const auto& item : (*answer)["repositories"]) {
            // Skips an item without a textual "repo"; a missing "installed" reads as false.
            if (!item.is_object() || !item.contains("repo") || !item["repo"].is_string())
                continue;
            repos.push_back(
                {QString::fromStdString(item["repo"].get<std::string>()), item.value("installed", false)});
        }
    }
    return repos;
}

Status remove_git_hook(CoreApi& core, const QString& folder) {
    auto answer = core.invoke(commands::kGitHookUninstall, {folder.toStdString()});
    if (!answer)
        return answer.take_error();
    return {};
}

} // namespace wisp::client
