#pragma once

#include "common/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Capture from git: a post-commit hook that stages each new commit's subject line. The hook is a
// few lines of shell that read HEAD and hand it to wispctl in the background. Where the repository
// already has a post-commit hook of its own (a plain shell script), those lines are added to it as
// a marked block and the file keeps its name, place and everything else; uninstall takes the block
// out again, byte for byte.
namespace wisp::git_hooks {

// A repository as git sees it from a folder inside it. Every path is git's own absolute answer,
// so a folder reached through a symlink names the same repository.
struct Repo {
    std::filesystem::path top;        // the working tree's top folder
    std::filesystem::path common_dir; // the git directory its worktrees share
    std::filesystem::path hooks;      // where git looks for hooks (core.hooksPath or .git/hooks)
    // The hooks folder lies outside the repository's git directory (a global or shared
    // core.hooksPath): a hook there runs for every repository that uses the folder.
    bool shared = false;
    // The hooks folder lies inside the working tree (core.hooksPath names a folder of the
    // repository's own files, which may be tracked and published).
    bool in_working_tree = false;
};

struct HookState {
    Repo repo;
    bool installed = false; // commits made here are staged: our hook is there and, in a shared
                            // folder, this repository is on the list of those it stages for
    bool chained = false;   // our lines run from a post-commit hook that was there before them
    bool present = false;   // our hook is in the hooks folder (for this or another repository)
};

// The repository that holds `folder`, asking git (so worktrees and core.hooksPath count).
Result<Repo> locate(const std::filesystem::path& folder);

// Whether `repo`'s commits are staged; `listed` are the top folders of the repositories the hook
// was installed for (a hook in a shared folder stages only for those).
HookState state_of(const Repo& repo, const std::vector<std::string>& listed);
Result<HookState> status(const std::filesystem::path& folder, const std::vector<std::string>& listed);
// Installs our hook, running `wispctl`. Installing twice changes nothing. A post-commit hook that
// is there already gets our lines added when it is a plain shell script; any other hook is left
// alone and the install refused with what to do. A hooks folder inside the working tree is refused,
// and so is a shared one inside another repository (its working tree, where it is not ignored, or
// its git directory).
// The caller puts the repository on the list afterwards (`listed` is the list before that).
Result<HookState> install(const std::filesystem::path& folder, const std::filesystem::path& wispctl,
                          const std::vector<std::string>& listed);
// Removes our lines, leaving any other hook as it was before install. In a shared folder the hook
// stays while another repository on `listed` (the list without this one) uses the same folder.
Result<HookState> uninstall(const std::filesystem::path& folder, const std::vector<std::string>& listed);

// The lines added to a hook, and the script written when there is no hook yet.
std::string hook_block(const std::filesystem::path& wispctl);
std::string hook_script(const std::filesystem::path& wispctl);

// The list of repositories that have the hook (their top folders, in the order they got it), kept
// in Wisp's home directory under this name; read from and written to `file`. A missing or unreadable list is
// an empty one.
inline constexpr const char* kListFileName = "git-hooks.json";
std::vector<std::string> read_list(const std::filesystem::path& file);
Status write_list(const std::filesystem::path& file, const std::vector<std::string>& repos);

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
