/*
 * Runs the composer's two writes, staging an entry and committing entries, as coroutines. Each
 * checks the state, marks its action pending, writes to the core, clears what was used, then
 * awaits the refresh of the lists and the notice to the other window. The pending mark blocks a
 * second action until that has ended, because can_stage and can_commit both require it to be None.
 * The state, core, cache and bus are held by reference across the await, so they must live until
 * the task ends.
 */
#include "client/composer/composer_actions.h"
#include "client/texts.h"

#include "client/cache/change_notice.h"
#include "client/cache/data_cache.h"
#include "client/core_api.h"

namespace wisp::client {
namespace {

// Falls back to the general text when the core gave none, so that the toast has something to say.
QString action_message_of(const std::string& error) {
    return error.empty() ? ui_text(composer_texts_of_actions::kTryAgain) : QString::fromStdString(error);
}

std::optional<std::string> link_url(const ComposerState& state) {
    if (auto link = state.recognised_link())
        return link->url.toStdString();
    return std::nullopt;
}

QCoro::Task<> refresh_after_action(ComposerRoads& roads) {
    // Built before the co_await: GCC 12 mishandles brace-initialised arrays in a coroutine's
    // awaited call.
    std::vector<CacheKey> keys{cache_keys::staged(), cache_keys::pending_count(), cache_keys::history()};
    QStringList names{QString::fromLatin1(scopes::kEntries), QString::fromLatin1(scopes::kCommits)};
    co_await refresh_and_announce(roads.cache, roads.bus, roads.window_label, std::move(keys),
                                  std::move(names));
}

// Returns the pending action to none however the action ends.
struct PendingGuard {
    ComposerState& state;
    ~PendingGuard() { state.set_pending_action(PendingAction::None); }
};

} // namespace

QString committed_description(std::int64_t count) {
    return ui_text(composer_texts_of_actions::kItemsForScoring, static_cast<int>(count));
}

QCoro::Task<ActionOutcome> stage_entry(ComposerState& state, ComposerRoads roads,
                                       std::function<void()> staged_done) {
    if (!state.can_stage())
        co_return ActionOutcome{};
    state.set_pending_action(PendingAction::Stage);
    PendingGuard guard{state};
    auto staged = roads.core.stage_micro_log(new_uuid(), state.entry_text().toStdString(), link_url(state));
    if (!staged)
        co_return ActionOutcome{false, action_message_of(staged.error())};
    state.clear_text();
    if (staged_done)
        staged_done();
    // The roads were taken by value, so they live in this coroutine's frame and the reference
    // passed on stays valid while it is suspended.
    co_await refresh_after_action(roads);
    co_return ActionOutcome{true, {}};
}

QCoro::Task<ActionOutcome> commit_entries(ComposerState& state, ComposerRoads roads) {
    if (!state.can_commit())
        co_return ActionOutcome{};
    state.set_pending_action(PendingAction::Commit);
    PendingGuard guard{state};
    const QString summary = state.entry_text();
    std::vector<std::string> entries;
    // The ids come from the core rather than from the state, so the commit takes the list as it is
    // stored now, which may differ from the count last shown.
    if (state.takes_every_staged()) {
        auto staged = roads.core.queue_list_staged();
        if (!staged)
            co_return ActionOutcome{false, action_message_of(staged.error())};
        entries.reserve(staged->size());
        for (auto& entry : *staged)
            entries.push_back(std::move(entry.client_log_id));
    } else {
        entries = state.selected_listed();
    }
    // The text itself becomes the single entry, and serves as the commit's summary too. When
    // entries are selected it is the summary only.
    if (entries.empty()) {
        auto staged = roads.core.stage_micro_log(new_uuid(), summary.toStdString(), link_url(state));
        if (!staged)
            co_return ActionOutcome{false, action_message_of(staged.error())};
        entries.push_back(staged->client_log_id);
    }
    NewCommit commit{new_uuid(), summary.toStdString(), state.commit_type().toStdString(),
                     state.domain().toStdString(), std::move(entries)};
    auto created = roads.core.commit_create_local(commit, state.new_proofs());
    // The text and proofs stay in the state on this path; only a successful commit clears them.
    if (!created) {
        // A text staged above stays staged; the lists show it.
        co_await refresh_after_action(roads);
        co_return ActionOutcome{false, action_message_of(created.error())};
    }
    state.clear_after_commit();
    co_await refresh_after_action(roads);
    // The entries were moved into the commit above, so the count is taken from the record the core
    // returned.
    co_return ActionOutcome{true, {}, static_cast<std::int64_t>(created->client_log_ids.size())};
}

} // namespace wisp::client
