// The stage of staged micro logs, commits that take them, and artifact uploads.
#include "api_util.h"
#include "clock.h"
#include "crypto.h"

#include <set>

namespace standin {
namespace {

// Counted in bytes, because upload_artifact compares it with std::string::size(). A name of
// exactly 255 bytes passes, and one with multi-byte characters reaches the limit with fewer
// characters.
constexpr std::size_t kFilenameLimit = 255;

// Cuts white space from both ends only. For "  fix \n" the first kept index is 2 and the last is
// 4, so 4 - 2 + 1 = 3 characters remain. A blank text must return early, since substr would throw
// when given npos as its start.
std::string trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    std::size_t start = text.find_first_not_of(space);
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find_last_not_of(space) - start + 1);
}

// The row must exist: callers pass an id they have just found or inserted. Reading it back makes
// the answer show what is stored, including a creation time that the server filled in.
wisp::Json stage_log_by_row_id(Db& db, std::int64_t rowId) {
    auto row = db.query(std::string("SELECT ") + kStageLogColumns + " FROM stage_logs WHERE id = ?1", rowId);
    row.step();
    return stage_log_json(row, 0);
}

// The staged (not yet committed) entry of the user with server id ctx.params[1].
std::optional<std::int64_t> staged_row(Context& ctx, const Firm& firm) {
    // An entry of another user, of another firm or already in a commit gives no row, just like an
    // unknown id. This is what keeps update_log and delete_log away from committed entries, and
    // why they answer 404 for all these cases.
    auto row = ctx.db.query("SELECT id FROM stage_logs WHERE sid = ?1 AND firm_id = ?2 AND user_id = ?3 "
                            "AND commit_id IS NULL",
                            ctx.params.at(1), firm.id, ctx.user->id);
    return row.step() ? std::optional<std::int64_t>(row.i64(0)) : std::nullopt;
}

Response list_stage(Context& ctx) {
    Response error;
    auto firm = member_firm(ctx, error);
    if (!firm)
        return error;
    wisp::Json logs = wisp::Json::array();
    // The commit_id test is what defines the stage: an entry leaves this list once create_commit
    // sets that column. Entries with the same created_at follow in the order of their row ids.
    auto rows = ctx.db.query(std::string("SELECT ") + kStageLogColumns +
                                 " FROM stage_logs WHERE firm_id = ?1 AND user_id = ?2 AND commit_id IS NULL "
                                 "ORDER BY created_at, id",
                             firm->id, ctx.user->id);
    while (rows.step())
        logs.push_back(stage_log_json(rows, 0));
    return ok({{"logs", logs}});
}

// Stores a client's pending entries and names the ones it accepted. One bad entry does not fail
// the batch, and sending a batch again adds no rows for entries that are still stored, so a client
// can repeat it after losing the answer.
Response batch_sync(Context& ctx) {
    Response error;
    auto firm = member_firm(ctx, error);
    if (!firm)
        return error;
    auto body = object_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    auto logs = body->find("logs");
    if (logs == body->end() || !logs->is_array())
        return error_response(400, "logs must be a list.");

    // A partial fault cuts the batch short: with 5 entries and a value of 2, the entries at index
    // 0 and 1 are handled, and the other three are neither stored nor named in the answer. A value
    // above the list size changes nothing.
    std::size_t limit = logs->size();
    if (ctx.partial)
        limit = std::min(limit, static_cast<std::size_t>(*ctx.partial));

    // Both lists grow together, so the entry at an index in `answered` belongs to the client id at
    // the same index in `synced`.
    wisp::Json synced = wisp::Json::array();
    wisp::Json answered = wisp::Json::array();
    std::set<std::string> seen;
    // One transaction spans the batch, so the new rows take effect together at the commit, before
    // the answer names them as synced.
    Transaction tx(ctx.db);
    for (std::size_t i = 0; i < limit; ++i) {
        const wisp::Json& entry = (*logs)[i];
        if (!entry.is_object())
            continue;
        // Each result has two layers: the outer one fails on a wrong type, the inner one is empty
        // when the field is absent or null. The test below needs both layers for clientLogId and
        // rawText, but just the outer one for the other fields, which may be missing. An empty
        // rawText is accepted, an empty clientLogId is not.
        auto clientLogId = optional_text(entry, "clientLogId");
        auto rawText = optional_text(entry, "rawText");
        auto source = optional_text(entry, "source");
        auto prUrl = optional_text(entry, "githubPrUrl");
        auto createdAt = optional_text(entry, "createdAt");
        // A malformed entry is left out of the answer, so the client keeps it pending.
        if (!clientLogId || !*clientLogId || clientLogId->value().empty() || !rawText || !*rawText ||
            !source || !prUrl || !createdAt)
            continue;
        const std::string& id = clientLogId->value();

        // The client id counts per firm and user, so the same id in another firm is a new entry.
        // There is no commit_id test here on purpose of the lookup's reach: an entry that is
        // already committed is found too, and a late retry does not put it back on the stage. The
        // stored text wins over a changed one in the retry.
        auto existing = ctx.db.query("SELECT id FROM stage_logs WHERE firm_id = ?1 AND user_id = ?2 AND "
                                     "client_log_id = ?3",
                                     firm->id, ctx.user->id, id);
        std::int64_t rowId;
        if (existing.step()) {
            rowId = existing.i64(0); // sent before: answer the stored entry, never a second copy
        } else {
            std::string sid = unique_id(ctx.db, "log_", kStageLogExists);
            ctx.db.run("INSERT INTO stage_logs (sid, firm_id, user_id, client_log_id, raw_text, source, "
                       "github_pr_url, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                       sid, firm->id, ctx.user->id, id, **rawText, *source, *prUrl,
                       createdAt->value_or(iso_from_ms(now_ms())));
            // Read this before any other insert on the connection, because the next one would
            // replace the value.
            rowId = ctx.db.last_insert_id();
        }
        // An id that stands twice in one batch finds the row its first copy inserted, and is
        // answered once: the ids a, b, a give the synced list a, b.
        if (seen.insert(id).second) {
            synced.push_back(id);
            answered.push_back(stage_log_by_row_id(ctx.db, rowId));
        }
    }
    tx.commit();
    return ok({{"syncedClientLogIds", synced}, {"logs", answered}});
}

// Changes just the fields that the body contains, so an empty object leaves the entry as it is and
// still returns it.
Response update_log(Context& ctx) {
    Response error;
    auto firm = member_firm(ctx, error);
    if (!firm)
        return error;
    auto body = object_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    auto rowId = staged_row(ctx, *firm);
    if (!rowId)
        return error_response(404, "No staged entry with that id.");
    // A null is refused here because it is not a string; the text of an entry can be replaced but
    // not removed.
    if (body->contains("rawText")) {
        const auto& text = (*body)["rawText"];
        if (!text.is_string())
            return error_response(400, "rawText must be a text.");
        ctx.db.run("UPDATE stage_logs SET raw_text = ?1 WHERE id = ?2", text.get<std::string>(), *rowId);
    }
    // The `contains` test separates two cases that optional_text reports alike: an absent field
    // keeps the stored URL, while an explicit null clears it.
    if (body->contains("githubPrUrl")) {
        auto url = optional_text(*body, "githubPrUrl");
        if (!url)
            return error_response(400, url.error());
        ctx.db.run("UPDATE stage_logs SET github_pr_url = ?1 WHERE id = ?2", *url, *rowId);
    }
    return ok({{"log", stage_log_by_row_id(ctx.db, *rowId)}});
}

// The row goes away entirely, and its client id with it. If the client sends that id again,
// batch_sync finds no stored entry and inserts a new one with a new server id.
Response delete_log(Context& ctx) {
    Response error;
    auto firm = member_firm(ctx, error);
    if (!firm)
        return error;
    auto rowId = staged_row(ctx, *firm);
    if (!rowId)
        return error_response(404, "No staged entry with that id.");
    ctx.db.run("DELETE FROM stage_logs WHERE id = ?1", *rowId);
    return ok({{"deleted", true}, {"id", ctx.params.at(1)}});
}

// The error texts in create_commit spell out the members of these two sets, so a new value has to
// be added in both places.
const std::set<std::string> kCommitTypes = {"output", "insight"};
const std::set<std::string> kDomains = {"engineering", "research", "ops", "finance", "pitch"};

// A proof that has passed the checks. The kind decides which fields are set: "url" fills url,
// "file" fills both artifact fields. The row number goes into the database and the artifactId into
// the answer; fields left empty are stored as NULL.
struct ProofIn {
    std::string kind;
    std::optional<std::string> url;
    std::optional<std::int64_t> artifactRow;
    std::optional<std::string> artifactId;
};

// Works in three stages: check the body, check the named entries, then write. Each refusal comes
// before the first INSERT, so a 400 or 409 leaves the stage and the commits as they were. Keep new
// checks ahead of the writes.
Response create_commit(Context& ctx) {
    Response error;
    auto firm = member_firm(ctx, error);
    if (!firm)
        return error;
    auto body = object_body(ctx.req);
    if (!body)
        return error_response(400, body.error());

    auto type = body->find("type");
    if (type == body->end() || !type->is_string() || !kCommitTypes.count(type->get<std::string>()))
        return error_response(400, "type must be \"output\" or \"insight\".");
    // An absent or null domain passes and is stored as NULL. An empty text is a given value that
    // is not in the set, so it is refused.
    auto domain = optional_text(*body, "domain");
    if (!domain || (*domain && !kDomains.count(**domain)))
        return error_response(400, "domain must be engineering, research, ops, finance or pitch.");
    // The emptiness test runs on the trimmed text, so a summary of spaces alone is refused. The
    // trimmed form is also what gets stored and answered.
    auto summaryField = body->find("summary");
    if (summaryField == body->end() || !summaryField->is_string() ||
        trim(summaryField->get<std::string>()).empty())
        return error_response(400, "summary must be a text that is not empty.");
    const std::string summary = trim(summaryField->get<std::string>());

    auto ids = body->find("stagedLogIds");
    if (ids == body->end() || !ids->is_array())
        return error_response(400, "stagedLogIds must be a list.");
    // Duplicates must be caught here, because the later check would not see them: it reads all
    // entries before any is marked as committed. A repeated id would then pass twice, and its
    // second position would overwrite the first. An empty list is accepted.
    std::set<std::string> unique;
    for (const auto& id : *ids) {
        if (!id.is_string())
            return error_response(400, "stagedLogIds must hold texts.");
        if (!unique.insert(id.get<std::string>()).second)
            return error_response(400, "stagedLogIds names an entry twice.");
    }

    std::vector<ProofIn> proofs;
    if (auto list = body->find("proofs"); list != body->end() && !list->is_null()) {
        if (!list->is_array())
            return error_response(400, "proofs must be a list.");
        for (const auto& p : *list) {
            if (!p.is_object() || !p.contains("kind") || !p["kind"].is_string())
                return error_response(400, "Each proof needs a kind.");
            ProofIn proof{p["kind"].get<std::string>(), std::nullopt, std::nullopt, std::nullopt};
            if (proof.kind == "url") {
                if (!p.contains("url") || !p["url"].is_string())
                    return error_response(400, "A url proof needs a url.");
                proof.url = p["url"].get<std::string>();
            } else if (proof.kind == "file") {
                if (!p.contains("artifactId") || !p["artifactId"].is_string())
                    return error_response(400, "A file proof needs an artifactId.");
                proof.artifactId = p["artifactId"].get<std::string>();
                // The lookup asks for the firm but not the user, so a member can cite a file that
                // another member uploaded. An artifact of another firm is answered like an unknown
                // one.
                auto row = ctx.db.query("SELECT id FROM artifacts WHERE aid = ?1 AND firm_id = ?2",
                                        *proof.artifactId, firm->id);
                if (!row.step())
                    return error_response(400, "No artifact " + *proof.artifactId + " in this firm.");
                proof.artifactRow = row.i64(0);
            } else {
                return error_response(400, "A proof's kind is \"url\" or \"file\".");
            }
            proofs.push_back(std::move(proof));
        }
    }

    Transaction tx(ctx.db);
    // Filled in the order of stagedLogIds, which the loop below turns into each entry's position
    // in the commit.
    std::vector<std::int64_t> rows;
    for (const auto& id : *ids) {
        // Unlike staged_row, this query also finds committed entries and reads their commit_id.
        // That lets the answer tell an unknown entry (400) from one that an earlier commit has
        // taken (409).
        auto row = ctx.db.query(
            "SELECT id, commit_id FROM stage_logs WHERE sid = ?1 AND firm_id = ?2 AND user_id = ?3",
            id.get<std::string>(), firm->id, ctx.user->id);
        if (!row.step())
            return error_response(400, "No staged entry " + id.get<std::string>() + ".");
        if (!row.is_null(1))
            return error_response(409, "The entry " + id.get<std::string>() + " is already committed.");
        rows.push_back(row.i64(0));
    }
    const std::string cid = unique_id(ctx.db, "cmt_", "SELECT 1 FROM commits WHERE cid = ?1");
    std::string shortHash;
    // Four random bytes give 8 hex digits, of which 7 are kept. That leaves 16^7 = 268,435,456
    // values, few enough for a repeat to be possible, so the draw goes on until no commit in any
    // firm has the hash.
    do {
        shortHash = random_hex(4).substr(0, 7);
    } while (ctx.db.query("SELECT 1 FROM commits WHERE short_hash = ?1", shortHash).step());
    const std::string createdAt = iso_from_ms(now_ms());
    ctx.db.run("INSERT INTO commits (cid, short_hash, firm_id, user_id, type, domain, summary, created_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
               cid, shortHash, firm->id, ctx.user->id, type->get<std::string>(), *domain, summary, createdAt);
    // Must be read before the proofs are inserted, since each of those inserts changes the last
    // id.
    const std::int64_t commitRow = ctx.db.last_insert_id();
    // Setting commit_id takes the entry off the stage. The position keeps the client's order: for
    // the ids log_b, log_a it stores 0 for log_b and 1 for log_a, whatever their row ids are.
    for (std::size_t i = 0; i < rows.size(); ++i)
        ctx.db.run("UPDATE stage_logs SET commit_id = ?1, commit_position = ?2 WHERE id = ?3", commitRow,
                   static_cast<std::int64_t>(i), rows[i]);
    wisp::Json proofJson = wisp::Json::array();
    for (std::size_t i = 0; i < proofs.size(); ++i) {
        ctx.db.run("INSERT INTO commit_proofs (commit_id, position, kind, url, artifact_id) VALUES (?1, ?2, "
                   "?3, ?4, ?5)",
                   commitRow, static_cast<std::int64_t>(i), proofs[i].kind, proofs[i].url,
                   proofs[i].artifactRow);
        // The dereferences rely on the checks above: a proof that is not "url" can only be "file",
        // and each kind has its own field set by then.
        proofJson.push_back(proofs[i].kind == "url"
                                ? wisp::Json{{"kind", "url"}, {"url", *proofs[i].url}}
                                : wisp::Json{{"kind", "file"}, {"artifactId", *proofs[i].artifactId}});
    }
    tx.commit();
    return ok({{"shortHash", shortHash},
               {"commit",
                {{"id", cid},
                 {"shortHash", shortHash},
                 {"type", type->get<std::string>()},
                 {"domain", *domain ? wisp::Json(**domain) : wisp::Json(nullptr)},
                 {"summary", summary},
                 {"stagedLogIds", *ids},
                 {"proofs", proofJson},
                 {"createdAt", createdAt}}}});
}

// The request body is the file itself, not JSON, so the name comes from the query and the type
// from the header. An empty body is stored as a file of size 0.
Response upload_artifact(Context& ctx) {
    Response error;
    auto firm = member_firm(ctx, error);
    if (!firm)
        return error;
    const std::string filename = ctx.req.param("filename");
    if (filename.empty())
        return error_response(400, "The filename query parameter is required.");
    if (filename.size() > kFilenameLimit)
        return error_response(400, "The file name is too long.");
    std::string contentType = ctx.req.header("content-type");
    if (contentType.empty())
        contentType = "application/octet-stream";
    const std::string aid = unique_id(ctx.db, "art_", "SELECT 1 FROM artifacts WHERE aid = ?1");
    // The values are bound one by one because the file data needs bind_blob, while the others go
    // through bind. The indexes start at 1 and must follow the order of the column list.
    auto insert =
        ctx.db.query("INSERT INTO artifacts (aid, firm_id, user_id, filename, content_type, size, data, "
                     "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.bind(1, aid);
    insert.bind(2, firm->id);
    insert.bind(3, ctx.user->id);
    insert.bind(4, filename);
    insert.bind(5, contentType);
    insert.bind(6, static_cast<std::int64_t>(ctx.req.body.size()));
    insert.bind_blob(7, ctx.req.body);
    insert.bind(8, iso_from_ms(now_ms()));
    insert.run();
    return ok({{"artifact",
                {{"id", aid},
                 {"filename", filename},
                 {"size", ctx.req.body.size()},
                 {"contentType", contentType}}}});
}

} // namespace

// The order of the ":" parts is fixed by the handlers: member_firm reads the slug from params[0],
// and staged_row and delete_log read the entry id from params[1].
void add_stage_routes(std::vector<Route>& routes) {
    routes.insert(routes.end(), {
                                    {"GET", "/v1/firms/:slug/stage", true, list_stage},
                                    {"POST", "/v1/firms/:slug/stage/batch", true, batch_sync},
                                    {"PATCH", "/v1/firms/:slug/stage/:id", true, update_log},
                                    {"DELETE", "/v1/firms/:slug/stage/:id", true, delete_log},
                                    {"POST", "/v1/firms/:slug/commits", true, create_commit},
                                    {"POST", "/v1/firms/:slug/artifacts", true, upload_artifact},
                                });
}

} // namespace standin
