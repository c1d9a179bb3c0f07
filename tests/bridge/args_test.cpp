/*
 * Checks how command arguments are read and how commands are dispatched. Args does not stop at a
 * bad value: reads carry on, the first failure is kept, and the caller asks ok() and then
 * rejection() at the end. The Dispatcher test uses the same request builder to show that an
 * unknown name is rejected without running a registered handler.
 */
#include "bridge/args.h"
#include "bridge/dispatcher.h"

#include <gtest/gtest.h>

using namespace wisp;
using namespace wisp::bridge;

namespace {
Request make(const char* command, Json args) {
    Request r;
    r.command = command;
    r.args = std::move(args);
    return r;
}
} // namespace

TEST(Args, ReadsTypedValuesAndTreatsAbsentAsNull) {
    auto req =
        make("queue_edit",
             {{"clientLogId", "a"}, {"rawText", "t"}, {"limit", 3}, {"paused", true}, {"ids", {"x", "y"}}});
    Args a(req);
    EXPECT_EQ(a.string("clientLogId"), "a");
    // The key is absent, which counts as null and not as a failure, so ok() still holds below.
    EXPECT_EQ(a.string_or_null("githubPrUrl"), std::nullopt);
    EXPECT_EQ(a.count("limit"), 3);
    EXPECT_TRUE(a.boolean("paused"));
    EXPECT_EQ(a.strings("ids"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(a.ok());
}

TEST(Args, FirstFailureWinsAndNamesCommandAndKey) {
    struct Case {
        Json args;
        std::string message;
    };
    // An absent key has its own message. A negative number, a fraction and the text "3" share
    // another, so text is not converted to a number.
    const std::vector<Case> cases = {
        {Json::object(), Args::missing_message("queue_list_pending", "limit")},
        {{{"limit", -1}}, Args::invalid_message("queue_list_pending", "limit", "a non-negative integer")},
        {{{"limit", 1.5}}, Args::invalid_message("queue_list_pending", "limit", "a non-negative integer")},
        {{{"limit", "3"}}, Args::invalid_message("queue_list_pending", "limit", "a non-negative integer")},
    };
    for (const auto& c : cases) {
        auto req = make("queue_list_pending", c.args);
        Args a(req);
        a.count("limit");
        a.string("other"); // must not overwrite the first failure
        EXPECT_FALSE(a.ok());
        EXPECT_EQ(a.rejection().kind(), Response::Kind::Rejected);
        EXPECT_EQ(a.rejection().text(), c.message) << c.args.dump();
    }
}

TEST(Args, StringOrNullRejectsOtherTypes) {
    auto req = make("queue_edit", {{"githubPrUrl", 5}});
    Args a(req);
    a.string_or_null("githubPrUrl");
    EXPECT_FALSE(a.ok());
    EXPECT_NE(a.rejection().text().find("githubPrUrl"), std::string::npos);
    EXPECT_NE(a.rejection().text().find("queue_edit"), std::string::npos);
}

TEST(Dispatcher, UnknownCommandIsRejectedAndNothingRuns) {
    Dispatcher d;
    int runs = 0;
    d.add("ping", [&](const Request&) {
        ++runs;
        return Response::value("pong");
    });
    auto r = d.dispatch(make("now_iso", Json::object()));
    EXPECT_EQ(r.kind(), Response::Kind::Rejected);
    EXPECT_EQ(r.text(), Args::not_found_message("now_iso"));
    EXPECT_EQ(runs, 0);
    // Shows that the handler was registered and reachable, so the zero count above comes from the
    // unknown name.
    EXPECT_EQ(d.dispatch(make("ping", Json::object())).json(), "pong");
}
