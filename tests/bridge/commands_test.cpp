/*
 * Checks that the command descriptors, which tie a name to an argument type and an answer type,
 * agree with the dispatcher that serves them. The tests compare the declared names with the
 * registered ones, send arguments through a dispatcher to a typed handler, and read JSON answers
 * back into their types. Bad input is covered in both directions, with the exact error texts.
 */
#include "bridge/dispatcher.h"
#include "common/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace wisp;
using namespace wisp::bridge;

namespace {

template <typename Tuple> std::vector<std::string> names_of(const Tuple& commands) {
    std::vector<std::string> names;
    // Descriptors differ in type, so they sit in a tuple; the fold visits them in declared order
    // and keeps duplicates, which the first test needs.
    std::apply([&](const auto&... c) { (names.push_back(c.name), ...); }, commands);
    return names;
}

// The arguments as a handler registered by descriptor receives them.
template <typename A, typename R> A received(const Command<A, R>& command, A sent) {
    // A new dispatcher for each call, holding this one handler, so that calls cannot affect each
    // other.
    Dispatcher d;
    A got{};
    d.on(command, [&](const A& args) -> Response {
        got = args;
        return Response::null();
    });
    // If the request is refused, this fails and `got` stays default-made, so the caller's
    // comparison usually fails too.
    EXPECT_TRUE(d.dispatch(request_for(command, std::move(sent))).ok());
    return got;
}

} // namespace

TEST(Commands, DescriptorTableNamesEveryCommandOfTheCoreOnce) {
    const auto declared = names_of(kCoreCommands);
    const std::set<std::string> unique(declared.begin(), declared.end());
    EXPECT_EQ(unique.size(), declared.size()) << "a command is declared twice";

    auto registered = make_core_dispatcher().names();
    std::sort(registered.begin(), registered.end());
    // A set iterates in sorted order and the registered names were sorted above, so this finds a
    // name missing on either side, whatever the order of declaration.
    EXPECT_EQ(std::vector<std::string>(unique.begin(), unique.end()), registered);

    for (const auto& shell : names_of(kShellCommands))
        EXPECT_EQ(unique.count(shell), 0u) << shell;
}

TEST(Commands, ArgumentsReachTheHandlerAsTheCallerWroteThem) {
    using namespace commands;
    const EntryText text{"id-1", "Fix login", std::nullopt};
    // Compared as JSON, which covers the fields the record writes out.
    EXPECT_EQ(records::value_json(received(kQueueEdit, text)), records::value_json(text));
    const EntryText linked{"id-2", "Ship", "https://github.com/o/r/pull/1"};
    EXPECT_EQ(records::value_json(received(kStageMicroLog, linked)), records::value_json(linked));

    CommitDraft draft;
    draft.commit = {"c1", "Summary", "feature", std::nullopt, {"id-1", "id-2"}};
    draft.proofs = {{"p1", "link", "https://example.org", std::nullopt, std::nullopt}};
    EXPECT_EQ(records::value_json(received(kCommitCreateLocal, draft)), records::value_json(draft));

    // An absent list and a given one must stay distinct: {"c1"} arrives as that list, and no ids
    // arrive as nullopt, not as an empty list.
    HistoryMarkdownQuery by_ids;
    by_ids.ids = std::vector<std::string>{"c1"};
    EXPECT_EQ(received(kHistoryMarkdown, by_ids).ids, by_ids.ids);
    EXPECT_EQ(received(kHistoryMarkdown, HistoryMarkdownQuery{}).ids, std::nullopt);

    EXPECT_EQ(received(kQueueListPending, Limit{{25}}).limit, 25);
}

TEST(Commands, BadArgumentsAreRejectedBeforeTheHandlerRuns) {
    Dispatcher d;
    bool ran = false;
    d.on(commands::kCommitRecent, [&](const Limit&) {
        ran = true;
        return Result<std::vector<LocalCommit>>(std::vector<LocalCommit>{});
    });
    // Built by hand, since the raw JSON has to carry a value that a typed handler's arguments must
    // refuse.
    Request request;
    request.command = commands::kCommitRecent.name;
    request.args = {{"limit", -2}};
    const auto answer = d.dispatch(request);
    EXPECT_FALSE(ran);
    EXPECT_EQ(answer.kind(), Response::Kind::Rejected);
    EXPECT_EQ(answer.text(), Args::invalid_message("commit_recent", "limit", "a non-negative integer"));
}

TEST(Commands, AnswersReadBackAsTheirDescriptorTypesThem) {
    EXPECT_EQ(*read_answer<std::int64_t>(Json(3), "queue_pending_count"), 3);
    // A number in a string is not converted; the error names the command.
    EXPECT_EQ(read_answer<std::int64_t>(Json("3"), "queue_pending_count").error(),
              "Unexpected answer to queue_pending_count.");
    // A null answer is a valid empty optional, not an error: the star unwraps the result, and the
    // optional inside is empty.
    EXPECT_EQ(*read_answer<OptionalText>(Json(nullptr), "settings_get"), std::nullopt);
    EXPECT_EQ(*read_answer<std::optional<StoredCredentials>>(Json(nullptr), "credentials_load"),
              std::nullopt);
    // Elements of a list are checked too: an empty object fails on its first missing field, and
    // this error names the field and the record.
    EXPECT_EQ(
        read_answer<std::vector<LocalEntry>>(Json::array({Json::object()}), "queue_list_staged").error(),
        "Missing clientLogId in LocalEntry.");
}
