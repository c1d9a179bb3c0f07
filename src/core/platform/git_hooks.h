#pragma once

#include "common/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Capture from git: a post-commit hook that stages each new commit's subject line. The hook is a
// small shell script that asks wispctl, in the background, to stage what HEAD was when the hook ran;
// a hook the repository already had is kept beside ours and still runs first.
namespace wisp::git_hooks {

// A repository as git sees it from a folder inside it.
struct Repo {
    std::filesystem::path top;   // the working tree's top folder
    std::filesystem::path hooks; // where git looks for hooks (core.hooksPath or .git/hooks)
};

struct HookState {
    Repo repo;
    bool installed = false; // our hook is the repository's post-commit hook
    bool chained = false;   // a hook that was there before ours runs before it
};

// The repository that holds `folder`, asking git (so worktrees and core.hooksPath count).
Result<Repo> locate(const std::filesystem::path& folder);

Result<HookState> status(const std::filesystem::path& folder);
// Installs our hook, running `wispctl`. Installing twice changes nothing; any other post-commit
// hook is renamed to run first from ours.
Result<HookState> install(const std::filesystem::path& folder, const std::filesystem::path& wispctl);
// Removes only our hook, putting back the one it chained.
Result<HookState> uninstall(const std::filesystem::path& folder);

// The script written as the post-commit hook.
std::string hook_script(const std::filesystem::path& wispctl);

// What the hook stages for the commit `sha` of the repository at `folder`: its subject line, and
// its address on github.com when `origin` is there. Nothing (no error) for a merge, an amend, and
// the commits a rebase or a cherry-pick makes.
struct Capture {
    std::string subject;
    std::optional<std::string> link;
};
Result<std::optional<Capture>> capture(const std::filesystem::path& folder, const std::string& sha);

// https://github.com/<owner>/<repo>/commit/<sha> when `remote` (a remote's URL, over https or
// ssh) names a repository on github.com; nothing for any other host or a malformed URL.
std::optional<std::string> github_commit_link(const std::string& remote, const std::string& sha);

// Runs a program (no shell: arguments are passed as they are) in `folder`, with a time limit, and
// answers its standard output; an error when it cannot start, fails or runs too long.
Result<std::string> run_program(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                                int seconds = 10);

} // namespace wisp::git_hooks
