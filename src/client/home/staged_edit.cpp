/*
 * Carries an inline edit of a staged entry from the editor's text to the core and back to the
 * lists on screen. edit_request compares the text with what editor_start_text supplied and decides
 * what, if anything, is sent. save_edit and remove_entry then queue the change in the core and,
 * only if it was accepted, refresh the cached data and announce it.
 */
#include "client/home/staged_edit.h"
#include "client/texts.h"

#include "client/cache/change_notice.h"
#include "client/cache/data_cache.h"
#include "client/proofs/links.h"

namespace wisp::client {

namespace {

QString edit_message_of(const std::string& error) {
    return error.empty() ? ui_text(composer_texts_of_actions::kTryAgain) : QString::fromStdString(error);
}

// The reference stays valid across the wait because both callers keep roads in their own coroutine
// frame and await this to its end.
QCoro::Task<> refresh_after_edit(ComposerRoads& roads) {
    std::vector<CacheKey> keys;
    keys.push_back(cache_keys::staged());
    keys.push_back(cache_keys::pending_count());
    QStringList names;
    names << QString::fromLatin1(scopes::kEntries) << QString::fromLatin1(scopes::kCommits);
    co_await refresh_and_announce(roads.cache, roads.bus, roads.window_label, std::move(keys),
                                  std::move(names));
}

} // namespace

std::vector<LocalEntry> staged_from_json(const Json& list) {
    std::vector<LocalEntry> entries;
    if (!list.is_array())
        return entries;
    entries.reserve(list.size());
    for (const Json& item : list) {
        auto entry = read_record<LocalEntry>(item);
        if (entry)
            entries.push_back(std::move(entry).value());
    }
    return entries;
}

QString editor_start_text(const LocalEntry& entry) {
    QString text = QString::fromStdString(entry.raw_text);
    if (entry.github_pr_url && !entry.github_pr_url->empty())
        text += u' ' + QString::fromStdString(*entry.github_pr_url);
    return text;
}

std::optional<EditRequest> edit_request(const QString& start_text, const QString& text) {
    const QString trimmed = text.trimmed();
    // The starting text includes the link, so opening an entry and saving it untouched sends
    // nothing, nor does adding spaces at either end.
    if (trimmed.isEmpty() || trimmed == start_text.trimmed())
        return std::nullopt;
    // Both calls get the same untrimmed text, so the link is cut from the very string it was found
    // in.
    if (auto link = find_link(text))
        return EditRequest{text_without_link(text, *link).toStdString(), link->url.toStdString()};
    return EditRequest{trimmed.toStdString(), std::nullopt};
}

// The parameters are taken by value so that they outlive the caller's own variables while the
// coroutine is suspended.
QCoro::Task<ActionOutcome> save_edit(ComposerRoads roads, std::string client_log_id, EditRequest request) {
    const Status edited = roads.core.queue_edit(client_log_id, request.raw_text, request.github_pr_url);
    if (!edited)
        co_return ActionOutcome{false, edit_message_of(edited.error())};
    co_await refresh_after_edit(roads);
    co_return ActionOutcome{true, {}};
}

QCoro::Task<ActionOutcome> remove_entry(ComposerRoads roads, std::string client_log_id) {
    const Status removed = roads.core.queue_delete(client_log_id);
    // A refusal returns before the refresh, leaving the cached lists as they were.
    if (!removed)
        co_return ActionOutcome{false, edit_message_of(removed.error())};
    co_await refresh_after_edit(roads);
    co_return ActionOutcome{true, {}};
}

} // namespace wisp::client
