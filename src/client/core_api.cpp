#include "client/core_api.h"

#include "bridge/dispatcher.h"
#include "client/uri_encoding.h"

#include <utility>

namespace wisp::client {

namespace {

Json nullable(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json string_array(const std::vector<std::string>& values) {
    Json out = Json::array();
    for (const auto& v : values)
        out.push_back(v);
    return out;
}

// Reads the fields of one record; the first missing or mistyped key is remembered.
class Fields {
public:
    Fields(const Json& j, const char* what) : m_json(j), m_what(what) {
        if (!j.is_object())
            m_error = std::string("Expected ") + what + " to be an object.";
    }

    std::string string(const char* key) {
        const Json* v = find(key);
        if (!v)
            return {};
        if (!v->is_string()) {
            bad(key, "a string");
            return {};
        }
        return v->get<std::string>();
    }
    std::optional<std::string> string_or_null(const char* key) {
        const Json* v = find(key, true);
        if (!v || v->is_null())
            return std::nullopt;
        if (!v->is_string()) {
            bad(key, "a string or null");
            return std::nullopt;
        }
        return v->get<std::string>();
    }
    std::int64_t integer(const char* key) {
        const Json* v = find(key);
        if (!v)
            return 0;
        if (!v->is_number_integer()) {
            bad(key, "an integer");
            return 0;
        }
        return v->get<std::int64_t>();
    }
    double number(const char* key) {
        const Json* v = find(key);
        if (!v)
            return 0;
        if (!v->is_number()) {
            bad(key, "a number");
            return 0;
        }
        return v->get<double>();
    }
    bool boolean(const char* key) {
        const Json* v = find(key);
        if (!v)
            return false;
        if (!v->is_boolean()) {
            bad(key, "a boolean");
            return false;
        }
        return v->get<bool>();
    }
    std::vector<std::string> strings(const char* key) {
        std::vector<std::string> out;
        const Json* v = find(key);
        if (!v)
            return out;
        if (!v->is_array()) {
            bad(key, "an array of strings");
            return out;
        }
        for (const auto& item : *v) {
            if (!item.is_string()) {
                bad(key, "an array of strings");
                return {};
            }
            out.push_back(item.get<std::string>());
        }
        return out;
    }
    const Json* array(const char* key) {
        const Json* v = find(key);
        if (v && !v->is_array()) {
            bad(key, "an array");
            return nullptr;
        }
        return v;
    }

    bool ok() const { return m_error.empty(); }
    Error error() const { return fail(m_error); }
    void set_error(std::string e) {
        if (m_error.empty())
            m_error = std::move(e);
    }

private:
    const Json* find(const char* key, bool optional = false) {
        if (!m_error.empty())
            return nullptr;
        auto it = m_json.find(key);
        if (it == m_json.end()) {
            if (!optional)
                m_error = std::string("Missing ") + key + " in " + m_what + ".";
            return nullptr;
        }
        return &*it;
    }
    void bad(const char* key, const char* expected) {
        m_error = std::string("Expected ") + key + " in " + m_what + " to be " + expected + ".";
    }

    const Json& m_json;
    const char* m_what;
    std::string m_error;
};

Result<LocalProof> local_proof_from_json(const Json& j) {
    Fields f(j, "LocalProof");
    LocalProof p;
    p.id = f.string("id");
    p.kind = f.string("kind");
    p.url = f.string_or_null("url");
    p.file_path = f.string_or_null("filePath");
    p.file_name = f.string_or_null("fileName");
    p.artifact_id = f.string_or_null("artifactId");
    if (!f.ok())
        return f.error();
    return p;
}

template <typename T, typename Read>
Result<std::vector<T>> list_from_json(const Json& j, const char* what, Read read) {
    if (!j.is_array())
        return fail(std::string("Expected a list of ") + what + ".");
    std::vector<T> out;
    out.reserve(j.size());
    for (const auto& item : j) {
        auto r = read(item);
        if (!r)
            return r.take_error();
        out.push_back(std::move(r).value());
    }
    return out;
}

Result<std::optional<std::string>> optional_text(Result<Json> r, const std::string& command) {
    if (!r)
        return r.take_error();
    if (r->is_null())
        return std::optional<std::string>{};
    if (!r->is_string())
        return fail("Unexpected answer to " + command + ".");
    return std::optional<std::string>{r->get<std::string>()};
}

Result<std::int64_t> integer_answer(Result<Json> r, const std::string& command) {
    if (!r)
        return r.take_error();
    if (!r->is_number_integer())
        return fail("Unexpected answer to " + command + ".");
    return r->get<std::int64_t>();
}

} // namespace

// ---- records to JSON, keys in the core's order ----

Json to_json(const StoredCredentials& c) {
    return Json{{"apiUrl", c.api_url}, {"apiKey", c.api_key}, {"handle", c.handle}};
}

Json to_json(const PendingLog& p) {
    return Json{{"clientLogId", p.client_log_id},
                {"rawText", p.raw_text},
                {"source", p.source},
                {"githubPrUrl", nullable(p.github_pr_url)},
                {"createdAt", p.created_at}};
}

Json to_json(const RemoteEntry& r) {
    return Json{
        {"serverId", r.server_id}, {"clientLogId", r.client_log_id},           {"rawText", r.raw_text},
        {"source", r.source},      {"githubPrUrl", nullable(r.github_pr_url)}, {"createdAt", r.created_at}};
}

Json to_json(const NewCommit& c) {
    return Json{{"id", c.id},
                {"summary", c.summary},
                {"commitType", c.commit_type},
                {"domain", nullable(c.domain)},
                {"clientLogIds", string_array(c.client_log_ids)}};
}

Json to_json(const NewProof& p) {
    return Json{{"id", p.id},
                {"kind", p.kind},
                {"url", nullable(p.url)},
                {"filePath", nullable(p.file_path)},
                {"fileName", nullable(p.file_name)}};
}

Json to_json(const LocalEntry& e) {
    return Json{
        {"clientLogId", e.client_log_id},           {"rawText", e.raw_text},     {"source", e.source},
        {"githubPrUrl", nullable(e.github_pr_url)}, {"createdAt", e.created_at}, {"synced", e.synced}};
}

Json to_json(const LocalProof& p) {
    return Json{{"id", p.id},
                {"kind", p.kind},
                {"url", nullable(p.url)},
                {"filePath", nullable(p.file_path)},
                {"fileName", nullable(p.file_name)},
                {"artifactId", nullable(p.artifact_id)}};
}

Json to_json(const LocalCommit& c) {
    Json proofs = Json::array();
    for (const auto& p : c.proofs)
        proofs.push_back(to_json(p));
    return Json{{"id", c.id},
                {"summary", c.summary},
                {"commitType", c.commit_type},
                {"domain", nullable(c.domain)},
                {"createdAt", c.created_at},
                {"status", c.status},
                {"shortHash", nullable(c.short_hash)},
                {"lastError", nullable(c.last_error)},
                {"clientLogIds", string_array(c.client_log_ids)},
                {"proofs", std::move(proofs)}};
}

// ---- records from JSON ----

Result<StoredCredentials> credentials_from_json(const Json& j) {
    Fields f(j, "StoredCredentials");
    StoredCredentials c;
    c.api_url = f.string("apiUrl");
    c.api_key = f.string("apiKey");
    c.handle = f.string("handle");
    if (!f.ok())
        return f.error();
    return c;
}

Result<LocalEntry> local_entry_from_json(const Json& j) {
    Fields f(j, "LocalEntry");
    LocalEntry e;
    e.client_log_id = f.string("clientLogId");
    e.raw_text = f.string("rawText");
    e.source = f.string("source");
    e.github_pr_url = f.string_or_null("githubPrUrl");
    e.created_at = f.string("createdAt");
    e.synced = f.boolean("synced");
    if (!f.ok())
        return f.error();
    return e;
}

Result<PendingLog> pending_log_from_json(const Json& j) {
    Fields f(j, "PendingLog");
    PendingLog p;
    p.client_log_id = f.string("clientLogId");
    p.raw_text = f.string("rawText");
    p.source = f.string("source");
    p.github_pr_url = f.string_or_null("githubPrUrl");
    p.created_at = f.string("createdAt");
    if (!f.ok())
        return f.error();
    return p;
}

Result<OutboxItem> outbox_item_from_json(const Json& j) {
    Fields f(j, "OutboxItem");
    OutboxItem o;
    o.id = f.integer("id");
    o.op = f.string("op");
    o.client_log_id = f.string("clientLogId");
    o.payload = f.string("payload");
    o.attempts = f.integer("attempts");
    if (!f.ok())
        return f.error();
    return o;
}

Result<LocalCommit> local_commit_from_json(const Json& j) {
    Fields f(j, "LocalCommit");
    LocalCommit c;
    c.id = f.string("id");
    c.summary = f.string("summary");
    c.commit_type = f.string("commitType");
    c.domain = f.string_or_null("domain");
    c.created_at = f.string("createdAt");
    c.status = f.string("status");
    c.short_hash = f.string_or_null("shortHash");
    c.last_error = f.string_or_null("lastError");
    c.client_log_ids = f.strings("clientLogIds");
    if (const Json* proofs = f.array("proofs")) {
        auto list = list_from_json<LocalProof>(*proofs, "LocalProof", local_proof_from_json);
        if (!list)
            f.set_error(list.error());
        else
            c.proofs = std::move(list).value();
    }
    if (!f.ok())
        return f.error();
    return c;
}

// ---- the facade ----

CoreApi::CoreApi(bridge::Dispatcher& dispatcher, std::string window)
    : m_dispatcher(dispatcher), m_window(std::move(window)) {}

Result<Json> CoreApi::invoke(const std::string& command, Json args) {
    bridge::Request request;
    request.command = command;
    request.args = std::move(args);
    request.window = m_window;
    auto response = m_dispatcher.dispatch(request);
    if (!response.ok())
        return fail(response.text());
    if (response.kind() == bridge::Response::Kind::Bytes)
        return Json(response.text());
    return response.json();
}

Status CoreApi::invoke_status(const std::string& command, Json args) {
    auto r = invoke(command, std::move(args));
    if (!r)
        return r.take_error();
    return {};
}

Result<OverlayCaptureResult> CoreApi::stage_micro_log(const std::string& client_log_id,
                                                      const std::string& raw_text,
                                                      const std::optional<std::string>& github_pr_url) {
    auto r = invoke("stage_micro_log", Json{{"clientLogId", client_log_id},
                                            {"rawText", raw_text},
                                            {"githubPrUrl", nullable(github_pr_url)}});
    if (!r)
        return r.take_error();
    Fields f(*r, "OverlayCaptureResult");
    OverlayCaptureResult out;
    out.client_log_id = f.string("clientLogId");
    out.raw_text = f.string("rawText");
    out.latency_ms = f.number("latencyMs");
    out.total_pending_count = f.integer("totalPendingCount");
    out.flushed_to_cloud = f.boolean("flushedToCloud");
    if (!f.ok())
        return f.error();
    return out;
}

Result<std::vector<LocalEntry>> CoreApi::queue_list_staged() {
    auto r = invoke("queue_list_staged");
    if (!r)
        return r.take_error();
    return list_from_json<LocalEntry>(*r, "LocalEntry", local_entry_from_json);
}

Result<std::vector<PendingLog>> CoreApi::queue_list_pending(std::int64_t limit) {
    auto r = invoke("queue_list_pending", Json{{"limit", limit}});
    if (!r)
        return r.take_error();
    return list_from_json<PendingLog>(*r, "PendingLog", pending_log_from_json);
}

Result<std::int64_t> CoreApi::queue_pending_count() {
    return integer_answer(invoke("queue_pending_count"), "queue_pending_count");
}

Status CoreApi::queue_edit(const std::string& client_log_id, const std::string& raw_text,
                           const std::optional<std::string>& github_pr_url) {
    return invoke_status("queue_edit", Json{{"clientLogId", client_log_id},
                                            {"rawText", raw_text},
                                            {"githubPrUrl", nullable(github_pr_url)}});
}

Status CoreApi::queue_delete(const std::string& client_log_id) {
    return invoke_status("queue_delete", Json{{"clientLogId", client_log_id}});
}

Result<std::int64_t> CoreApi::queue_mark_synced(const std::vector<std::string>& client_log_ids) {
    return integer_answer(invoke("queue_mark_synced", Json{{"clientLogIds", string_array(client_log_ids)}}),
                          "queue_mark_synced");
}

Result<std::optional<std::string>> CoreApi::queue_server_id(const std::string& client_log_id) {
    return optional_text(invoke("queue_server_id", Json{{"clientLogId", client_log_id}}), "queue_server_id");
}

Status CoreApi::queue_set_server_ids(const std::vector<std::pair<std::string, std::string>>& pairs) {
    Json list = Json::array();
    for (const auto& [client_log_id, server_id] : pairs) {
        Json pair = Json::object();
        pair["clientLogId"] = client_log_id;
        pair["serverId"] = server_id;
        list.push_back(std::move(pair));
    }
    Json args = Json::object();
    args["pairs"] = std::move(list);
    return invoke_status("queue_set_server_ids", std::move(args));
}

Status CoreApi::queue_set_server_id(const std::string& client_log_id, const std::string& server_id) {
    return invoke_status("queue_set_server_id",
                         Json{{"clientLogId", client_log_id}, {"serverId", server_id}});
}

Status CoreApi::queue_reconcile(const std::vector<RemoteEntry>& remote) {
    Json list = Json::array();
    for (const auto& r : remote)
        list.push_back(to_json(r));
    return invoke_status("queue_reconcile", Json{{"remote", std::move(list)}});
}

Result<std::vector<OutboxItem>> CoreApi::outbox_list() {
    auto r = invoke("outbox_list");
    if (!r)
        return r.take_error();
    return list_from_json<OutboxItem>(*r, "OutboxItem", outbox_item_from_json);
}

Status CoreApi::outbox_done(std::int64_t id) {
    return invoke_status("outbox_done", Json{{"id", id}});
}

Status CoreApi::outbox_fail(std::int64_t id, const std::string& error) {
    return invoke_status("outbox_fail", Json{{"id", id}, {"error", error}});
}

Result<LocalCommit> CoreApi::commit_create_local(const NewCommit& commit,
                                                 const std::vector<NewProof>& proofs) {
    Json list = Json::array();
    for (const auto& p : proofs)
        list.push_back(to_json(p));
    auto r = invoke("commit_create_local", Json{{"commit", to_json(commit)}, {"proofs", std::move(list)}});
    if (!r)
        return r.take_error();
    return local_commit_from_json(*r);
}

Result<std::vector<LocalCommit>> CoreApi::commit_list_pending() {
    auto r = invoke("commit_list_pending");
    if (!r)
        return r.take_error();
    return list_from_json<LocalCommit>(*r, "LocalCommit", local_commit_from_json);
}

Result<std::vector<LocalCommit>> CoreApi::commit_recent(std::int64_t limit) {
    auto r = invoke("commit_recent", Json{{"limit", limit}});
    if (!r)
        return r.take_error();
    return list_from_json<LocalCommit>(*r, "LocalCommit", local_commit_from_json);
}

Status CoreApi::commit_mark_synced(const std::string& id, const std::string& short_hash) {
    return invoke_status("commit_mark_synced", Json{{"id", id}, {"shortHash", short_hash}});
}

Status CoreApi::commit_mark_failed(const std::string& id, const std::string& error) {
    return invoke_status("commit_mark_failed", Json{{"id", id}, {"error", error}});
}

Status CoreApi::commit_set_proof_artifact(const std::string& proof_id, const std::string& artifact_id) {
    return invoke_status("commit_set_proof_artifact",
                         Json{{"proofId", proof_id}, {"artifactId", artifact_id}});
}

Result<std::optional<std::string>> CoreApi::settings_get(const std::string& key) {
    return optional_text(invoke("settings_get", Json{{"key", key}}), "settings_get");
}

Status CoreApi::settings_set(const std::string& key, const std::string& value) {
    return invoke_status("settings_set", Json{{"key", key}, {"value", value}});
}

Result<std::optional<std::string>> CoreApi::cache_get(const std::string& key) {
    return optional_text(invoke("cache_get", Json{{"key", key}}), "cache_get");
}

Status CoreApi::cache_set(const std::string& key, const std::string& json) {
    return invoke_status("cache_set", Json{{"key", key}, {"json", json}});
}

Result<std::optional<StoredCredentials>> CoreApi::credentials_load() {
    auto r = invoke("credentials_load");
    if (!r)
        return r.take_error();
    if (r->is_null())
        return std::optional<StoredCredentials>{};
    auto c = credentials_from_json(*r);
    if (!c)
        return c.take_error();
    return std::optional<StoredCredentials>{std::move(c).value()};
}

Status CoreApi::credentials_save(const StoredCredentials& credentials) {
    return invoke_status("credentials_save", Json{{"credentials", to_json(credentials)}});
}

Status CoreApi::credentials_clear() {
    return invoke_status("credentials_clear", Json::object());
}

Result<std::string> CoreApi::proof_file_store(const std::string& bytes, const std::string& file_name,
                                              const std::string& unique) {
    bridge::Request request;
    request.command = "proof_file_store";
    request.body = bytes;
    request.headers["x-file-name"] = encode_uri_component(file_name);
    request.headers["x-unique"] = unique;
    request.window = m_window;
    auto response = m_dispatcher.dispatch(request);
    if (!response.ok())
        return fail(response.text());
    if (!response.json().is_string())
        return fail("Unexpected answer to proof_file_store.");
    return response.json().get<std::string>();
}

Result<std::string> CoreApi::proof_file_read(const std::string& path) {
    bridge::Request request;
    request.command = "proof_file_read";
    request.args = Json{{"path", path}};
    request.window = m_window;
    auto response = m_dispatcher.dispatch(request);
    if (!response.ok())
        return fail(response.text());
    if (response.kind() != bridge::Response::Kind::Bytes)
        return fail("Unexpected answer to proof_file_read.");
    return response.text();
}

Status CoreApi::proof_file_remove(const std::string& path) {
    return invoke_status("proof_file_remove", Json{{"path", path}});
}

Result<Json> CoreApi::shortcuts_get() {
    return invoke("shortcuts_get");
}

Result<Json> CoreApi::shortcuts_apply(const std::string& quick, const std::string& main) {
    return invoke("shortcuts_apply", Json{{"quick", quick}, {"main", main}});
}

Status CoreApi::shortcuts_pause(bool paused) {
    return invoke_status("shortcuts_pause", Json{{"paused", paused}});
}

Status CoreApi::window_show(const std::string& label) {
    return invoke_status("window_show", Json{{"label", label}});
}

Status CoreApi::window_hide() {
    return invoke_status("window_hide", Json::object());
}

} // namespace wisp::client
