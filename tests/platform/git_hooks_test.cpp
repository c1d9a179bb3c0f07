#include "platform/git_hooks.h"

#include <gtest/gtest.h>

namespace wisp::git_hooks {
namespace {

constexpr const char* kSha = "0123456789abcdef0123456789abcdef01234567";

TEST(GitHubCommitLink, RemotesOnGitHubGiveTheCommitsAddress) {
    const std::string link = std::string("https://github.com/octo/app/commit/") + kSha;
    for (const char* remote :
         {"https://github.com/octo/app.git", "https://github.com/octo/app", "https://github.com/octo/app/",
          "https://sam@github.com/octo/app.git", "https://sam:secret@github.com/octo/app.git",
          "http://github.com/octo/app.git", "https://GitHub.com/octo/app.git", "git@github.com:octo/app.git",
          "git@github.com:octo/app", "ssh://git@github.com/octo/app.git",
          "ssh://git@github.com:22/octo/app.git", "git://github.com/octo/app.git",
          "https://www.github.com/octo/app.git"})
        EXPECT_EQ(github_commit_link(remote, kSha), link) << remote;
    EXPECT_EQ(github_commit_link("git@github.com:octo/my.app.git", kSha),
              std::string("https://github.com/octo/my.app/commit/") + kSha);
}

TEST(GitHubCommitLink, AnythingElseGivesNone) {
    for (const char* remote :
         {"https://gitlab.com/octo/app.git", "https://github.com.evil.example/octo/app.git",
          "https://evil.example/github.com/octo/app.git", "git@gitlab.com:octo/app.git", "/srv/git/app.git",
          "../app", "file:///srv/github.com/octo/app.git", "https://github.com/octo",
          "https://github.com/octo/", "https://github.com//app.git", "https://github.com/octo/app/extra.git",
          "https://github.com/../app.git", "https://github.com/octo/a%20b.git",
          "git@github.com:octo/app b.git", ""})
        EXPECT_EQ(github_commit_link(remote, kSha), std::nullopt) << remote;
    // Only a full commit id makes an address.
    for (const char* sha : {"0123456", "", "0123456789ABCDEF0123456789ABCDEF01234567", "../../etc/passwd"})
        EXPECT_EQ(github_commit_link("https://github.com/octo/app.git", sha), std::nullopt) << sha;
}

TEST(HookScript, QuotesTheProgramsPath) {
    const std::string script = hook_script("/opt/it's here/wispctl");
    EXPECT_NE(script.find("'/opt/it'\\''s here/wispctl' git-hook run \"$wisp_head\""), std::string::npos)
        << script;
    EXPECT_EQ(script.rfind("#!/bin/sh\n", 0), 0u);
}

} // namespace
} // namespace wisp::git_hooks
