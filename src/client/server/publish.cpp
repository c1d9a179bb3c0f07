/*
 * Turns locally recorded commits into commits on the server. publish_pending takes the pending
 * ones one at a time and hands each to publish_commit, which resolves the log entries, then
 * settles the proofs, then posts the create request built by commit_request. The run's context
 * carries the core, the API client, the credentials and the firm slug; the slug must be filled in
 * beforehand, because the upload and create paths are built from it. Progress is written to the
 * core as it happens, so a run that stops halfway can be taken up by the next.
 */
#include "client/server/publish.h"

#include "client/server/api.h"
#include "client/server/sync_answers.h"

#include <QString>

#include <utility>

namespace wisp::client {

namespace {

// White space at both ends, as the composer's own trimming sees it (the byte-order mark included).
std::string trimmed(const std::string& text) {
    // Works on UTF-16 so that Unicode spaces are recognised; U+FEFF is tested apart because
    // isSpace does not cover it. For " a " begin stops at 1 and end at 2, leaving "a"; text that
    // is all blank gives an empty string.
    QString s = QString::fromStdString(text);
    qsizetype begin = 0;
    qsizetype end = s.size();
    auto blank = [](QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; };
    while (begin < end && blank(s.at(begin)))
        ++begin;
    while (end > begin && blank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin).toStdString();
}

// Both carry the local id as their idempotency key: when the server applied an attempt whose
// answer was lost, the next attempt gets that first answer instead of a refusal or a second copy.
CallOptions create_options(const RunContext& context, const std::string& commit_id, Json body) {
    CallOptions options;
    options.method = "POST";
    options.api_key = context.credentials.api_key;
    options.idempotency_key = commit_id;
    options.body = std::move(body);
    return options;
}

// Sets bytes and not body, so the file goes out raw; its name travels in the query instead.
CallOptions upload_options(const RunContext& context, const std::string& proof_id, std::string bytes) {
    CallOptions options;
    options.method = "POST";
    options.api_key = context.credentials.api_key;
    options.idempotency_key = proof_id;
    options.bytes = std::move(bytes);
    return options;
}

std::optional<std::pair<std::string, std::string>> filename_query(const std::string& file_name) {
    return std::make_pair(std::string("filename"), file_name);
}

// Reads a string one or two levels deep without throwing: {"artifact": {"id": "a1"}} with
// "artifact" and "id" gives "a1", while a missing key, a non-object on the way or a number at the
// end gives nullopt. An empty string counts as found.
std::optional<std::string> text_at(const Json& object, const char* outer, const char* inner = nullptr) {
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(outer);
    if (it == object.end())
        return std::nullopt;
    const Json* value = &*it;
    if (inner) {
        if (!value->is_object())
            return std::nullopt;
        auto in = value->find(inner);
        if (in == value->end())
            return std::nullopt;
        value = &*in;
    }
    if (!value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::string quoted(const std::string& summary) {
    return "\"" + trimmed(summary) + "\"";
}

// Uploads the stored copy of one file proof and records its artifact at once, so that no later
// attempt uploads it again, whatever happens to the commit.
QCoro::Task<Result<std::string>> upload_file_proof(RunContext& context, LocalProof proof) {
    // The caller must have checked that file_path and file_name are set; both are dereferenced
    // here unchecked.
    auto bytes = context.core.proof_file_read(*proof.file_path);
    if (!bytes)
        co_return Error::bare(bytes.error());
    // Only names the request in the unexpected-answer error; the call below builds its own path
    // from the endpoint.
    const std::string path = with_query(fill_path(endpoints::kArtifactsUpload.path, slug_param(context.slug)),
                                        "filename", *proof.file_name);
    auto answer = co_await context.api.call(
        context.credentials.api_url, endpoints::kArtifactsUpload, slug_param(context.slug),
        upload_options(context, proof.id, std::move(bytes).value()), filename_query(*proof.file_name));
    if (!answer)
        co_return answer.failure();
    auto artifact_id = text_at(*answer, "artifact", "id");
    if (!artifact_id)
        co_return unexpected_answer(path);
    // If this write fails the proof fails too, although the server already has the file; the next
    // attempt sends it under the same key.
    auto recorded = context.core.commit_set_proof_artifact(proof.id, *artifact_id);
    if (!recorded)
        co_return Error::bare(recorded.error());
    context.report(SyncStep::Kind::Upload, true, "Uploaded " + *proof.file_name);
    co_return *artifact_id;
}

} // namespace

Json url_proof(const LocalProof& proof) {
    Json out = Json::object();
    out["kind"] = "url";
    // The key is present even without a url, as an empty string.
    out["url"] = proof.url.value_or("");
    return out;
}

Json file_proof(const std::string& artifact_id) {
    Json out = Json::object();
    out["kind"] = "file";
    out["artifactId"] = artifact_id;
    return out;
}

Json commit_request(const LocalCommit& commit, const std::vector<std::string>& staged_log_ids,
                    const Json& proofs) {
    Json body = Json::object();
    body["type"] = commit.commit_type;
    if (commit.domain && !commit.domain->empty())
        body["domain"] = *commit.domain;
    body["summary"] = trimmed(commit.summary);
    body["stagedLogIds"] = staged_log_ids;
    if (proofs.is_array() && !proofs.empty())
        body["proofs"] = proofs;
    return body;
}

// The commit is taken by value because the coroutine keeps reading it after its waits.
QCoro::Task<Result<std::string>> publish_commit(RunContext& context, LocalCommit commit) {
    std::vector<std::string> staged_log_ids;
    staged_log_ids.reserve(commit.client_log_ids.size());
    for (const std::string& client_log_id : commit.client_log_ids) {
        // An id the core lacks makes this read the whole stage list and record the ids found
        // there, so later entries of the commit can be answered from the core.
        auto server_id = co_await resolve_server_id(context, client_log_id);
        if (!server_id)
            co_return server_id.failure();
        // The outer result tells whether the lookup worked, the inner optional whether the server
        // has the entry. Stopping here means no proof is uploaded for a commit that cannot be
        // created yet.
        if (!*server_id)
            co_return Error::shown(publish_messages::kEntryNotOnServer);
        staged_log_ids.push_back(std::move(**server_id));
    }

    Json proofs = Json::array();
    for (const LocalProof& proof : commit.proofs) {
        if (proof.kind != "file") {
            proofs.push_back(url_proof(proof));
            continue;
        }
        // Uploaded by an earlier attempt: if the second of two files failed then, only that one is
        // uploaded now.
        if (proof.artifact_id) {
            proofs.push_back(file_proof(*proof.artifact_id));
            continue;
        }
        if (!proof.file_path || !proof.file_name)
            co_return Error::shown(publish_messages::kNoStoredCopy);
        auto artifact_id = co_await upload_file_proof(context, proof);
        if (!artifact_id)
            co_return artifact_id.failure();
        proofs.push_back(file_proof(*artifact_id));
    }

    const std::string path = fill_path(endpoints::kCommitsCreate.path, slug_param(context.slug));
    auto answer = co_await context.api.call(
        context.credentials.api_url, endpoints::kCommitsCreate, slug_param(context.slug),
        create_options(context, commit.id, commit_request(commit, staged_log_ids, proofs)));
    if (!answer)
        co_return answer.failure();
    auto short_hash = text_at(*answer, "shortHash");
    if (!short_hash)
        co_return unexpected_answer(path);
    co_return *short_hash;
}

// With three pending commits and a failure on the second, the first stays marked synced, the
// second gets its failure recorded, the third is not tried, and the result is the failure, not a
// count of 1.
QCoro::Task<Result<std::int64_t>> publish_pending(RunContext& context) {
    auto pending = context.core.commit_list_pending();
    if (!pending)
        co_return Error::bare(pending.error());
    std::int64_t published = 0;
    for (const LocalCommit& commit : *pending) {
        auto short_hash = co_await publish_commit(context, commit);
        if (!short_hash) {
            const Error failure = short_hash.failure();
            const std::string recorded = failure.message_or(publish_messages::kCommitFailed);
            // The commit stays pending with the attempt counted; the later ones wait behind it.
            (void)context.core.commit_mark_failed(commit.id, recorded);
            context.report(SyncStep::Kind::Commit, false,
                           "Could not publish " + quoted(commit.summary) + ": " + recorded);
            co_return failure;
        }
        // The commit already exists on the server at this point. A failed write ends the run
        // without marking the commit failed.
        auto marked = context.core.commit_mark_synced(commit.id, *short_hash);
        if (!marked)
            co_return Error::bare(marked.error());
        ++published;
        context.report(SyncStep::Kind::Commit, true,
                       "Published " + quoted(commit.summary) + " as " + *short_hash);
    }
    co_return published;
}

} // namespace wisp::client
