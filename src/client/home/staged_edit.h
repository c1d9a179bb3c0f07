#pragma once

#include "client/composer/composer_actions.h"
#include "client/core_api.h"
#include "common/json.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace wisp::client {

// The staged list as the data cache keeps it (staged_reader's JSON list of LocalEntry), read back;
// entries that do not read as LocalEntry are skipped.
std::vector<LocalEntry> staged_from_json(const Json& list);

// What the inline editor starts with: the text, and the link after a space when there is one.
QString editor_start_text(const LocalEntry& entry);

// What saving an edit sends: the text without its first usable link (moved out, always) and that
// link's url, or the trimmed text and no link.
struct EditRequest {
    std::string raw_text;
    std::optional<std::string> github_pr_url;
    bool operator==(const EditRequest&) const = default;
};
// None when the trimmed text is empty or equals the trimmed starting text: nothing is sent.
std::optional<EditRequest> edit_request(const QString& start_text, const QString& text);

// Sends the edit; on success refreshes the staged list and the waiting count and tells the other
// window. On failure the message is the core's text, or "Try again.".
QCoro::Task<ActionOutcome> save_edit(ComposerRoads roads, std::string client_log_id, EditRequest request);
// Removes the entry, with the same refresh and notice.
QCoro::Task<ActionOutcome> remove_entry(ComposerRoads roads, std::string client_log_id);

} // namespace wisp::client
