#pragma once

#include "client/core_api.h"
#include "common/json.h"
#include "common/result.h"

#include <QDateTime>

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace wisp::client {

class ApiClient;

// The filter that reads every repository.
inline constexpr char kAllRepositories[] = "all";

// One line of the GitHub dialog.
struct GithubRow {
    std::string url; // identity of the row and address of the proof
    std::string title;
    std::string detail; // "octo/app#12 · draft · updated 3 hours ago", "octo/app@1a2b3c4 · yesterday"
    std::string status; // "open", "merged", "closed"; "commit" for commits
    bool operator==(const GithubRow&) const = default;
};

struct GithubWork {
    std::optional<bool> connected; // not known until something has loaded
    std::vector<std::string> repos;
    std::vector<GithubRow> pull_requests;
    std::vector<GithubRow> commits;
    bool is_loading = false;
    bool is_unavailable = false;
};

GithubRow pull_request_row(const Json& pull_request, const QDateTime& now);
GithubRow commit_row(const Json& commit, const QDateTime& now);

// The user's recent GitHub work through the server: repositories, pull requests and commits, read
// together; fails when any of the three fails without a stored copy to serve. Answers for all
// repositories are kept in the cache table ("github_repos", "github_pull_requests",
// "github_commits"); a filtered answer never is, and when it fails the stored copy for all
// repositories serves, narrowed to the filter. `now` (default: the current time) dates the rows.
QCoro::Task<Result<GithubWork>> read_github_work(CoreApi& core, ApiClient& api, StoredCredentials credentials,
                                                 std::string filter, QDateTime now = {});

// The read as a data-cache reader: the work as JSON (to_json), or the failure's text.
QCoro::Task<Result<Json>> github_work_reader(CoreApi& core, ApiClient& api, StoredCredentials credentials,
                                             std::string filter);

// The form kept in the data cache.
Json to_json(const GithubWork& work);
std::optional<GithubWork> github_work_from_json(const Json& json);

// What the dialog shows for the cache's state of the read: the loaded data (kept when a later
// refresh fails), or empty lists with connected unknown, unavailable when nobody is signed in or
// the read failed.
GithubWork github_work_shown(const std::optional<Json>& data, bool loading, bool failed, bool signed_in);

} // namespace wisp::client
