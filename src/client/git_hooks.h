#pragma once

#include "client/core_api.h"

#include <QString>

#include <vector>

namespace wisp::client {

// A repository whose commits Wisp stages through its post-commit hook ("wispctl git-hook install").
struct HookedRepo {
    QString folder;
    bool installed = false; // false once the hook or the repository is gone
};

// The repositories that got the hook, in the order they got it.
Result<std::vector<HookedRepo>> hooked_repos(CoreApi& core);
// Removes Wisp's hook from the repository (putting back the one it kept) and drops it from the
// list; a repository that no longer exists only leaves the list.
Status remove_git_hook(CoreApi& core, const QString& folder);

} // namespace wisp::client
