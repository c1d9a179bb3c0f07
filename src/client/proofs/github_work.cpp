/*
 * Loads repositories, pull requests and commits from the server and shapes them into display rows,
 * with stored answers as a fallback. Each read is checked for its list first; an unfiltered one
 * then goes through the stored copy's keep-or-fall-back step, while a filtered one uses that copy
 * only after a failure, narrowed to the repository. The three answers are assembled into one work
 * object, which also converts to and from JSON. The last step combines such JSON with the loading,
 * failure and sign-in state to decide what is displayed.
 */
#include "client/proofs/github_work.h"

#include "client/cache/stored_copy.h"
#include "client/server/api.h"
#include "client/time/relative_time.h"

#include <utility>

namespace wisp::client {

namespace {

// " · ": space, middle dot, space.
constexpr char kSeparator[] = " \u00B7 ";

// Missing keys, nulls and non-objects all give an empty string, so the row builders need no checks
// of their own. Other values come out as JSON text: the number 42 becomes "42", which is how a
// pull request's number gets into its detail.
std::string json_text_of(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    return it->dump();
}

std::string relative(const Json& object, const char* key, const QDateTime& now) {
    return long_relative_time(QString::fromStdString(json_text_of(object, key)), now).toStdString();
}

// Which list each read answers, and where its good answer for all repositories is kept.
struct Read {
    Endpoint endpoint;
    const char* list;
    const char* stored_key;
};
constexpr Read kRepos{endpoints::kGithubRepos, "repos", "github_repos"};
constexpr Read kPullRequests{endpoints::kGithubPullRequests, "pullRequests", "github_pull_requests"};
constexpr Read kCommits{endpoints::kGithubCommits, "commits", "github_commits"};

// An answer without its list is no answer: it must not replace a good stored copy.
Result<Json> with_list(Result<Json> answer, const char* list) {
    if (!answer)
        return answer;
    // contains() has to precede the subscript, which on a non-const document would insert a null
    // under a missing key. An empty array passes, since having no results is a valid answer.
    if (!answer->is_object() || !answer->contains(list) || !(*answer)[list].is_array())
        return Error::shown(std::string("The GitHub answer has no ") + list + ".");
    return answer;
}

CallOptions keyed_for(const StoredCredentials& credentials) {
    CallOptions options;
    options.api_key = credentials.api_key;
    return options;
}

std::optional<std::pair<std::string, std::string>> repo_query(const std::string& filter) {
    return std::make_pair(std::string("repo"), filter);
}

// Keeps the items of one repository when the copy says connected; a copy that says not connected
// serves unchanged.
Json narrowed(Json copy, const char* list, const std::string& repository) {
    if (!copy.is_object() || copy.value("connected", Json(false)) != Json(true))
        return copy;
    auto it = copy.find(list);
    if (it == copy.end() || !it->is_array())
        return copy;
    Json kept = Json::array();
    for (auto& item : *it) {
        // The match is exact, case included. The name is read before the item is moved out, and an
        // item without one compares as an empty string.
        if (json_text_of(item, "repoFullName") == repository)
            kept.push_back(std::move(item));
    }
    *it = std::move(kept);
    return copy;
}

// The credentials are taken by value so that they live in the coroutine across the await; core and
// api are references and must outlive the task.
QCoro::Task<Result<Json>> read_all(CoreApi& core, ApiClient& api, StoredCredentials credentials, Read read) {
    auto answer = co_await api.call(credentials.api_url, read.endpoint, {}, keyed_for(credentials));
    // The list check runs before the storing step, so a malformed answer arrives there as a
    // failure.
    co_return keep_or_fall_back(core, read.stored_key, with_list(std::move(answer), read.list));
}

QCoro::Task<Result<Json>> read_filtered(CoreApi& core, ApiClient& api, StoredCredentials credentials,
                                        Read read, std::string repository) {
    auto answer = co_await api.call(credentials.api_url, read.endpoint, {}, keyed_for(credentials),
                                    repo_query(repository));
    auto checked = with_list(std::move(answer), read.list);
    // A good filtered answer is returned without being stored: the stored key holds the list for
    // all repositories, and a single repository's items would displace it.
    if (checked)
        co_return checked;
    auto stored = stored_copy(core, read.stored_key);
    // A failure to read the store is reported in place of the server's failure; when the store
    // merely holds nothing, the server's failure is returned.
    if (!stored)
        co_return stored.failure();
    if (!*stored)
        co_return checked;
    co_return narrowed(std::move(**stored), read.list, repository);
}

// Not a coroutine itself: it hands back the task of the reader it picks, and that task owns the
// credentials and filter moved into it.
QCoro::Task<Result<Json>> read_one(CoreApi& core, ApiClient& api, StoredCredentials credentials, Read read,
                                   std::string filter) {
    if (filter == kAllRepositories)
        return read_all(core, api, std::move(credentials), read);
    return read_filtered(core, api, std::move(credentials), read, std::move(filter));
}

Result<GithubWork> assemble(const Json& repos, const Json& pull_requests, const Json& commits,
                            const QDateTime& now) {
    for (const auto& [answer, list] : {std::pair<const Json&, const char*>{repos, kRepos.list},
                                       {pull_requests, kPullRequests.list},
                                       {commits, kCommits.list}}) {
        // The lists are checked again because a stored copy can stand in for a fresh answer, and
        // only fresh answers went through with_list. The at() calls below rely on this.
        if (!answer.is_object() || !answer.contains(list) || !answer.at(list).is_array())
            return Error::shown(std::string("The GitHub answer has no ") + list + ".");
    }
    GithubWork work;
    // find(), not operator[]: on a const document a missing key is not a null but undefined
    // behaviour (an assertion), and an answer without "connected" is the server's to send.
    if (auto connected = repos.find("connected"); connected != repos.end() && connected->is_boolean())
        work.connected = connected->get<bool>();
    for (const auto& repo : repos.at(kRepos.list))
        work.repos.push_back(json_text_of(repo, "fullName"));
    for (const auto& pr : pull_requests.at(kPullRequests.list))
        work.pull_requests.push_back(pull_request_row(pr, now));
    for (const auto& commit : commits.at(kCommits.list))
        work.commits.push_back(commit_row(commit, now));
    return work;
}

// The keys written here are the ones rows_from_json reads, so both have to change together.
Json rows_to_json(const std::vector<GithubRow>& rows) {
    Json out = Json::array();
    for (const auto& r : rows)
        out.push_back(Json{{"url", r.url}, {"title", r.title}, {"detail", r.detail}, {"status", r.status}});
    return out;
}

std::optional<std::vector<GithubRow>> rows_from_json(const Json& json) {
    if (!json.is_array())
        return std::nullopt;
    std::vector<GithubRow> rows;
    // An element that is not an object becomes a row of empty strings, so the row count is
    // preserved.
    for (const auto& r : json)
        rows.push_back({json_text_of(r, "url"), json_text_of(r, "title"), json_text_of(r, "detail"),
                        json_text_of(r, "status")});
    return rows;
}

} // namespace

// Number 12 of repository a/b, marked as a draft, gives "a/b#12 · draft · updated " followed by
// the age.
GithubRow pull_request_row(const Json& pull_request, const QDateTime& now) {
    std::string detail =
        json_text_of(pull_request, "repoFullName") + "#" + json_text_of(pull_request, "number");
    // Only a JSON true marks a draft; a missing key, a null or the string "true" does not.
    if (pull_request.is_object() && pull_request.value("draft", Json(false)) == Json(true))
        detail += std::string(kSeparator) + "draft";
    detail += std::string(kSeparator) + "updated " + relative(pull_request, "updatedAt", now);
    return {json_text_of(pull_request, "url"), json_text_of(pull_request, "title"), std::move(detail),
            json_text_of(pull_request, "state")};
}

GithubRow commit_row(const Json& commit, const QDateTime& now) {
    const std::string sha = json_text_of(commit, "sha");
    // substr accepts a sha shorter than seven characters, even an empty one, and then returns what
    // there is.
    std::string detail = json_text_of(commit, "repoFullName") + "@" + sha.substr(0, 7) + kSeparator +
                         relative(commit, "committedAt", now);
    return {json_text_of(commit, "url"), json_text_of(commit, "title"), std::move(detail), "commit"};
}

QCoro::Task<Result<GithubWork>> read_github_work(CoreApi& core, ApiClient& api, StoredCredentials credentials,
                                                 std::string filter, QDateTime now) {
    // The three go out together; each settles on its own.
    auto repos = read_one(core, api, credentials, kRepos, kAllRepositories);
    // The filter is passed as a copy because both this read and the next need it; the repository
    // list above ignores it, so it is read in full even when one repository is chosen.
    auto pull_requests = read_one(core, api, credentials, kPullRequests, filter);
    auto commits = read_one(core, api, credentials, kCommits, filter);
    auto repos_answer = co_await repos;
    auto pull_requests_answer = co_await pull_requests;
    auto commits_answer = co_await commits;
    // All three have finished by now. If several failed, the first in this order is the one
    // reported. A single failure fails the whole read, even when the other two answers are good.
    for (const auto* answer : {&repos_answer, &pull_requests_answer, &commits_answer}) {
        if (!*answer)
            co_return answer->failure();
    }
    // An invalid time means the current one, taken after the answers have arrived, so the ages do
    // not lag by the length of the requests.
    co_return assemble(*repos_answer, *pull_requests_answer, *commits_answer,
                       now.isValid() ? now : QDateTime::currentDateTimeUtc());
}

QCoro::Task<Result<Json>> github_work_reader(CoreApi& core, ApiClient& api, StoredCredentials credentials,
                                             std::string filter) {
    auto work = co_await read_github_work(core, api, std::move(credentials), std::move(filter));
    // Only the message of the failure is carried into the new one.
    if (!work)
        co_return fail(work.failure().message);
    co_return to_json(*work);
}

Json to_json(const GithubWork& work) {
    Json out = Json::object();
    // An unknown connection is written as null, which github_work_from_json reads back as unset,
    // so "unknown" and "not connected" stay distinct.
    out["connected"] = work.connected ? Json(*work.connected) : Json(nullptr);
    out["repos"] = work.repos;
    out["pullRequests"] = rows_to_json(work.pull_requests);
    out["commits"] = rows_to_json(work.commits);
    out["isLoading"] = work.is_loading;
    out["isUnavailable"] = work.is_unavailable;
    return out;
}

std::optional<GithubWork> github_work_from_json(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    GithubWork work;
    // The boolean test also proves that the key exists, which the subscript on a const document
    // requires.
    if (json.value("connected", Json()).is_boolean())
        work.connected = json["connected"].get<bool>();
    if (json.contains("repos") && json["repos"].is_array()) {
        for (const auto& r : json["repos"])
            work.repos.push_back(r.is_string() ? r.get<std::string>() : std::string());
    }
    // A missing list is read as null, which rows_from_json rejects, so both row lists are
    // mandatory here; repositories and flags may be absent.
    auto prs = rows_from_json(json.value("pullRequests", Json()));
    auto commits = rows_from_json(json.value("commits", Json()));
    if (!prs || !commits)
        return std::nullopt;
    work.pull_requests = std::move(*prs);
    work.commits = std::move(*commits);
    work.is_loading = json.value("isLoading", false);
    work.is_unavailable = json.value("isUnavailable", false);
    return work;
}

// Usable data wins over a failure: with data present and both loading and failed set, a signed-in
// user sees the data, marked as loading and available. Signed out, the data is ignored.
GithubWork github_work_shown(const std::optional<Json>& data, bool loading, bool failed, bool signed_in) {
    if (data && signed_in) {
        if (auto work = github_work_from_json(*data)) {
            // The flags inside the JSON describe the moment it was made, so the current state
            // replaces them.
            work->is_loading = loading;
            work->is_unavailable = false;
            return *work;
        }
    }
    GithubWork empty;
    // Data that cannot be parsed also ends here. Signed out, the result is unavailable and never
    // loading; signed in, it is unavailable only after a failure, and may be loading at the same
    // time.
    empty.is_loading = signed_in && loading;
    empty.is_unavailable = !signed_in || failed;
    return empty;
}

} // namespace wisp::client
