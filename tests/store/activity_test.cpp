// activity_between: staged entries and local commits inside [from, to), through the command.
#include "store_fixture.h"

namespace wisp::testing {
namespace {

class ActivityTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        bridge::register_activity_commands(m_commands);
    }
    bridge::Response between(const std::string& from, const std::string& to) {
        return call("activity_between", Json{{"from", from}, {"to", to}});
    }
};

TEST_F(ActivityTest, CountsEntriesAndCommitsMadeInTheSpan) {
    const std::string from = "2026-12-14T23:00:00.000Z", to = "2026-12-15T23:00:00.000Z";
    EXPECT_EQ(between(from, to).json(), Json(false)) << "an empty store";

    ok("stage_micro_log", Json{{"clientLogId", "a"}, {"rawText", "x"}, {"githubPrUrl", nullptr}});
    // Move the entry to each edge of the span: from counts, to does not.
    struct Edge {
        const char* created_at;
        bool counts;
    } edges[] = {{"2026-12-14T22:59:59.999Z", false},
                 {"2026-12-14T23:00:00.000Z", true},
                 {"2026-12-15T22:59:59.999Z", true},
                 {"2026-12-15T23:00:00.000Z", false}};
    for (const Edge& e : edges) {
        sql(std::string("UPDATE local_queue SET created_at = '") + e.created_at + "'");
        EXPECT_EQ(between(from, to).json(), Json(e.counts)) << e.created_at;
    }

    // A commit alone counts too (the entry is outside the span now).
    sql("INSERT INTO local_commits (id, summary, created_at) VALUES ('c1', 's', '2026-12-15T12:00:00.000Z')");
    EXPECT_EQ(between(from, to).json(), Json(true));
}

TEST_F(ActivityTest, TimesAreBoundNotSpliced) {
    ok("stage_micro_log", Json{{"clientLogId", "a"}, {"rawText", "x"}, {"githubPrUrl", nullptr}});
    EXPECT_EQ(between("' OR 1=1 --", "'").json(), Json(false));
    EXPECT_EQ(call("activity_between", Json{{"from", "x"}}).kind(), bridge::Response::Kind::Rejected);
}

} // namespace
} // namespace wisp::testing
