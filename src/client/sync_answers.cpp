/*
 * Checks JSON answers from the server and turns them into the types the sync code works with. A
 * wrong shape comes back as an error naming the request path, instead of a JSON exception. Member
 * lookups share two helpers that return null for a missing or mistyped member, so the converters
 * choose between refusing the whole answer and skipping one entry. The lists taken by value are
 * consumed: their texts are moved out.
 */
#include "client/sync_answers.h"

#include <utility>

namespace wisp::client {

namespace {

// The pointer reaches into the object and is valid only while that object lives unchanged. A
// member present as JSON null gives a non-null pointer, unlike a missing one.
const Json* member_or_null(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const std::string* text_member(const Json& object, const char* key) {
    const Json* value = member_or_null(object, key);
    return value && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

// The same, for a list this code owns and takes the texts out of.
std::string* text_member(Json& object, const char* key) {
    // as_const picks the overload above; without it this function would call itself forever.
    // Casting const away is sound because the caller's object is not const.
    return const_cast<std::string*>(text_member(std::as_const(object), key));
}

} // namespace

Error unexpected_answer(const std::string& path) {
    return Error::shown("Wisp API sent an answer Wisp cannot read on " + path);
}

Result<Json> parse_json_text(const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        return Error::shown(e.what());
    }
}

Result<BatchAnswer> batch_answer_of(const Json& answer, const std::string& path) {
    const Json* synced = member_or_null(answer, "syncedClientLogIds");
    const Json* logs = member_or_null(answer, "logs");
    if (!synced || !synced->is_array() || !logs || !logs->is_array())
        return unexpected_answer(path);

    BatchAnswer out;
    out.synced.reserve(synced->size());
    for (const Json& id : *synced) {
        // One id that is not a text refuses the whole answer, while a log without its two ids is
        // merely skipped below.
        if (!id.is_string())
            return unexpected_answer(path);
        out.synced.push_back(id.get<std::string>());
    }
    for (const Json& log : *logs) {
        const std::string* client_id = text_member(log, "clientLogId");
        const std::string* server_id = text_member(log, "id");
        if (!client_id || !server_id)
            continue;
        // Only logs confirmed in the synced list give a pair: synced ["a", "b"] with logs a/1 and
        // c/3 gives just (a, 1). Stopping at the first match keeps an id listed twice from adding
        // its pair twice.
        for (const std::string& id : out.synced) {
            if (id == *client_id) {
                out.server_ids.emplace_back(*client_id, *server_id);
                break;
            }
        }
    }
    return out;
}

Result<Json> stage_logs_of(Json answer, const std::string& path) {
    // On a mutable object, [] inserts a null for a missing key, which the array check then
    // refuses. It may only be used on an object, hence the test first.
    Json* logs = answer.is_object() ? &answer["logs"] : nullptr;
    if (!logs || !logs->is_array())
        return unexpected_answer(path);
    // The list holds every staged entry: moved out, not copied.
    return std::move(*logs);
}

std::vector<std::pair<std::string, std::string>> server_ids_of(const Json& logs) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Json& log : logs) {
        const std::string* client_id = text_member(log, "clientLogId");
        const std::string* server_id = text_member(log, "id");
        if (client_id && server_id)
            out.emplace_back(*client_id, *server_id);
    }
    return out;
}

Result<std::vector<RemoteEntry>> remote_entries_of(Json logs, const std::string& path) {
    std::vector<RemoteEntry> out;
    out.reserve(logs.size());
    // The texts are moved out of the list, which may hold thousands of entries.
    for (Json& log : logs) {
        std::string* id = text_member(log, "id");
        std::string* raw_text = text_member(log, "rawText");
        const Json* source = member_or_null(log, "source");
        std::string* created_at = text_member(log, "createdAt");
        const Json* link = member_or_null(log, "githubPrUrl");
        // Checked before this entry's texts are moved. Source and link may be missing or null, but
        // another type, such as a number, refuses the whole list.
        if (!id || !raw_text || !created_at || (source && !source->is_null() && !source->is_string()) ||
            (link && !link->is_null() && !link->is_string()))
            return unexpected_answer(path);

        RemoteEntry entry;
        std::string* client_id = text_member(log, "clientLogId");
        // Must come before the id is moved out below, since the fallback reads it: id "7" without
        // a client id becomes "server-7".
        entry.client_log_id = client_id ? std::move(*client_id) : "server-" + *id;
        entry.server_id = std::move(*id);
        entry.raw_text = std::move(*raw_text);
        // Entries made elsewhere may come without a source; the queue needs a text, and one such
        // entry must not stop every later reconciliation.
        if (std::string* text = text_member(log, "source"))
            entry.source = std::move(*text);
        if (std::string* url = text_member(log, "githubPrUrl"))
            entry.github_pr_url = std::move(*url);
        entry.created_at = std::move(*created_at);
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace wisp::client
