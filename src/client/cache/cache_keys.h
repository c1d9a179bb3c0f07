#pragma once

#include <QString>
#include <QStringList>

namespace wisp::client {

// A data-cache key: a list of texts. Invalidation matches by prefix, and two keys are the same
// when their texts joined by "/" are the same.
using CacheKey = QStringList;

namespace cache_keys {

inline CacheKey pending_count() {
    return {QStringLiteral("queue"), QStringLiteral("pending-count")};
}
inline CacheKey staged() {
    return {QStringLiteral("queue"), QStringLiteral("staged")};
}
// Under staged(): whatever reads the staged list again reads its count again.
inline CacheKey staged_count() {
    return {QStringLiteral("queue"), QStringLiteral("staged"), QStringLiteral("count")};
}
inline CacheKey credentials() {
    return {QStringLiteral("credentials")};
}
// Prefix of every workspace entry.
inline CacheKey workspace() {
    return {QStringLiteral("workspace")};
}
inline CacheKey workspace(const QString& handle) {
    return {QStringLiteral("workspace"), handle};
}
// Prefix of every GitHub work entry.
inline CacheKey github_work() {
    return {QStringLiteral("github"), QStringLiteral("work")};
}
inline CacheKey github_work(const QString& handle, const QString& filter) {
    return {QStringLiteral("github"), QStringLiteral("work"), handle, filter};
}
// Prefix of every History read (one key per search and range).
inline CacheKey history() {
    return {QStringLiteral("history")};
}
inline CacheKey shortcuts() {
    return {QStringLiteral("settings"), QStringLiteral("shortcuts")};
}

} // namespace cache_keys

// Keys of the core's cache table (cache_get / cache_set), holding the last good server answers.
namespace stored_keys {
inline constexpr char kWorkspace[] = "workspace";
inline constexpr char kGithubRepos[] = "github_repos";
inline constexpr char kGithubPullRequests[] = "github_pull_requests";
inline constexpr char kGithubCommits[] = "github_commits";
} // namespace stored_keys

} // namespace wisp::client
