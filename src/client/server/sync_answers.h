#pragma once

#include "client/core_api.h"
#include "common/json.h"
#include "common/result.h"

#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

// Reading the server's answers that synchronisation relies on. Each reader checks the whole
// answer before anything is recorded, so a malformed answer fails the step and changes nothing.
namespace wisp::client {

// The failure for an answer that lacks a field the client reads.
Error unexpected_answer(const std::string& path);

// An answer's body parsed as `ApiClient::call` parses it: the parser's message when it is not JSON.
Result<Json> parse_answer(const QByteArray& body);

// A JSON text parsed with its key order kept; the parser's message when it is not JSON.
Result<Json> parse_json_text(const std::string& text);

struct BatchAnswer {
    std::vector<std::string> synced;                             // syncedClientLogIds
    std::vector<std::pair<std::string, std::string>> server_ids; // (clientLogId, id), synced ones only
};

// The batch answer: syncedClientLogIds (texts) and, from logs, the server id of each entry whose
// client id was synced, in the answer's order.
Result<BatchAnswer> batch_answer_of(const Json& answer, const std::string& path);

// The logs of a stage list answer.
Result<Json> stage_logs_of(Json answer, const std::string& path);

// (clientLogId, id) of every listed entry that has both as texts, in the list's order.
std::vector<std::pair<std::string, std::string>> server_ids_of(const Json& logs);

// The listed entries as the core reconciles them; an entry created elsewhere (no client id) is
// kept under "server-" + its server id. Takes the texts out of `logs`.
Result<std::vector<RemoteEntry>> remote_entries_of(Json logs, const std::string& path);

// The same read straight from a stage list answer's bytes, without building its JSON tree: what
// parse_answer, stage_logs_of and remote_entries_of give together, the same entries and the same
// failures.
Result<std::vector<RemoteEntry>> stage_entries_of(QByteArray body, const std::string& path);

// The same read straight from a batch answer's bytes: what parse_answer and batch_answer_of give
// together.
Result<BatchAnswer> batch_answer_from(QByteArray body, const std::string& path);

} // namespace wisp::client
