// The display rules of the main window that need no widgets: compact ages, the sync chip's phase,
// what the firm and project switchers show, and the account button's texts.
#include "client/main/account_display.h"
#include "client/server/sync_chip.h"
#include "client/switchers/workspace_view.h"
#include "client/time/compact_time.h"

#include <gtest/gtest.h>

namespace wisp::client {
namespace {

// Each age is subtracted from a fixed now and written out as ISO text, so a row checks the parsing
// as well as the rounding. Nothing depends on the real clock.
TEST(CompactRelativeTime, RoundsToTheNearestUnit) {
    const QDateTime now =
        QDateTime::fromString(QStringLiteral("2026-01-10T12:00:00.000Z"), Qt::ISODateWithMs);
    ASSERT_TRUE(now.isValid());
    struct Case {
        qint64 ago_seconds;
        const char* expected;
    };
    // Below 60 s the answer is "now", and 59 s does not round up to a minute. The same goes for a
    // time ahead of now, the row with -3600. From there halves round up: 89 s gives 1m and 90 s
    // gives 2m. A unit that rounds to its full size moves to the next one: 59 min 30 s would be
    // 60m and shows as 1h, and 1410 min is 23.5 h and shows as 1d. Days are the largest unit here,
    // so 400 days stay 400d.
    const Case cases[] = {
        {0, "now"},
        {30, "now"},
        {59, "now"},
        {-3600, "now"},
        {60, "1m"},
        {89, "1m"},
        {90, "2m"},
        {45 * 60, "45m"},
        {59 * 60 + 29, "59m"},
        {59 * 60 + 30, "1h"},
        {89 * 60, "1h"},
        {90 * 60, "2h"},
        {3 * 3600, "3h"},
        {1410 * 60, "1d"},
        {36 * 3600, "2d"},
        {400 * 86400, "400d"},
    };
    for (const Case& c : cases) {
        const QString iso = now.addSecs(-c.ago_seconds).toString(Qt::ISODateWithMs);
        EXPECT_EQ(compact_relative_time(iso, now), QString::fromLatin1(c.expected))
            << c.ago_seconds << " s ago";
    }
    // Text that does not parse gives "now" too, so a caller always has something to show.
    EXPECT_EQ(compact_relative_time(QStringLiteral("not a time"), now), QStringLiteral("now"));
}

// Several facts can hold at once, and the chip shows one phase. The rows therefore fix which fact
// wins: offline, then syncing, then a failure, then waiting changes.
TEST(SyncChip, PhasesInTheOrderOfTheirConditions) {
    struct Case {
        SyncFacts facts;
        SyncPhase phase;
        const char* text;
        std::optional<QString> message;
    };
    // The second row has every fact set and is still Offline. The third differs only in its first
    // flag and becomes Syncing. Clearing the second flag as well lets the error through, ahead of
    // its 3 waiting changes. The message "boom" is dropped in the Offline and Syncing rows,
    // because a message belongs to the Error phase alone. A count of 0 adds no text: "Offline",
    // not "Offline, 0 waiting".
    const Case cases[] = {
        {{false, false, false, {}, 0}, SyncPhase::Offline, "Offline", {}},
        {{false, true, true, "boom", 3}, SyncPhase::Offline, "Offline, 3 waiting", {}},
        {{true, true, true, "boom", 3}, SyncPhase::Syncing, "Syncing", {}},
        {{true, false, true, "Wisp API answered 500 on /v1/auth/me", 3},
         SyncPhase::Error,
         "Sync error",
         QStringLiteral("Wisp API answered 500 on /v1/auth/me")},
        {{true, false, true, std::nullopt, 0}, SyncPhase::Error, "Sync error", std::nullopt},
        {{true, false, false, {}, 2}, SyncPhase::Waiting, "2 waiting", {}},
        {{true, false, false, {}, 0}, SyncPhase::Online, "Online", {}},
    };
    for (const Case& c : cases) {
        const SyncChip chip = sync_chip(c.facts);
        EXPECT_EQ(chip.phase, c.phase) << c.text;
        EXPECT_EQ(chip.text, QString::fromLatin1(c.text));
        EXPECT_EQ(chip.message, c.message) << c.text;
        // Retry is offered after a failure and offline (the system may not see the server).
        EXPECT_EQ(chip.retry, c.phase == SyncPhase::Error || c.phase == SyncPhase::Offline) << c.text;
        // After a failure the tooltip is the message itself, and it stays empty when the failure
        // brought none.
        if (c.phase == SyncPhase::Error) {
            EXPECT_EQ(chip.tooltip, c.message.value_or(QString())) << c.text;
        }
        // The chip has a tooltip when it is offline or has a message. The fifth row, an error
        // without a message, must therefore have an empty one.
        EXPECT_EQ(chip.tooltip.isEmpty(), c.phase != SyncPhase::Offline && !c.message) << c.text;
    }
}

// Builds the nested shape that workspace_view reads: the firm list beside the active slug, and the
// team list beside the active project id. Null is allowed for the active project.
Json workspace(const Json& firms, const Json& teams, const Json& active_project, const Json& active_firm) {
    return Json{{"firms", {{"firms", firms}, {"activeFirmSlug", active_firm}}},
                {"projects", {{"teams", teams}, {"activeProjectId", active_project}}}};
}

TEST(WorkspaceView, FirmNamesAvatarsAndDescriptions) {
    // One firm for each rule: a personal one, one whose name starts in lower case, and one with a
    // null name.
    const Json firms =
        Json::array({Json{{"slug", "sam"}, {"name", "Sam's space"}, {"isPersonal", true}},
                     Json{{"slug", "northwind"}, {"name", "northwind Labs"}, {"isPersonal", false}},
                     Json{{"slug", "nameless"}, {"name", nullptr}, {"isPersonal", false}}});
    WorkspaceView view = workspace_view(workspace(firms, Json::array(), nullptr, "northwind"));
    ASSERT_EQ(view.firms.size(), 3u);
    // The name is shown as stored, while the initial made from it is upper-cased: "northwind Labs"
    // gives "N".
    EXPECT_EQ(firm_display_name(view.active_firm()), QStringLiteral("northwind Labs"));
    EXPECT_EQ(firm_initial(view.firms[1]), QStringLiteral("N"));
    EXPECT_EQ(firm_description(view.firms[1]), QStringLiteral("/northwind"));
    // A personal firm hides its own name and slug behind fixed texts, so "Sam's space" appears
    // nowhere.
    EXPECT_EQ(firm_display_name(&view.firms[0]), QStringLiteral("Personal"));
    EXPECT_EQ(firm_description(view.firms[0]), QStringLiteral("Just you"));
    EXPECT_EQ(firm_initial(view.firms[2]), QStringLiteral("?"));

    view = workspace_view(workspace(firms, Json::array(), nullptr, "southwind"));
    // A slug that matches no firm leaves no active one. firm_display_name has to accept that null
    // pointer and fall back to a general word.
    EXPECT_EQ(view.active_firm(), nullptr);
    EXPECT_EQ(firm_display_name(view.active_firm()), QStringLiteral("Workspace"));
}

TEST(WorkspaceView, OffersOnlyLiveProjectsWithARole) {
    // The archive time and the role are passed as Json so that a row can set either to null.
    auto project = [](const char* id, const char* name, Json archived, Json role) {
        return Json{{"id", id},
                    {"slug", std::string(id) + "-slug"},
                    {"name", name},
                    {"archivedAt", archived},
                    {"myRole", role}};
    };
    // Only p1 and p5 may be offered: p2 and p4 have an archive time and p3 has no role. The time
    // in p4 is just "x", so a value being there is what counts, not a valid date.
    const Json teams = Json::array(
        {Json{{"id", "t1"},
              {"name", "Platform"},
              {"projects", Json::array({project("p1", "Gateway", nullptr, "owner"),
                                        project("p2", "Legacy", "2025-01-01T00:00:00.000Z", "member"),
                                        project("p3", "Lake", nullptr, nullptr)})}},
         Json{{"id", "t2"},
              {"name", "Dormant"},
              {"projects", Json::array({project("p4", "Old", "x", "owner")})}},
         Json{{"id", "t3"},
              {"name", "Research"},
              {"projects", Json::array({project("p5", "Study", nullptr, "member")})}}});

    WorkspaceView view = workspace_view(workspace(Json::array(), teams, "p1", "f"));
    // Dormant has no project left after the filtering, so the whole team goes, and Research moves
    // up to index 1.
    ASSERT_EQ(view.teams.size(), 2u);
    EXPECT_EQ(view.teams[0].name, QStringLiteral("Platform"));
    ASSERT_EQ(view.teams[0].projects.size(), 1u);
    EXPECT_EQ(view.teams[0].projects[0].slug, QStringLiteral("p1-slug"));
    EXPECT_EQ(view.teams[1].name, QStringLiteral("Research"));
    EXPECT_EQ(project_display_name(view), QStringLiteral("Gateway"));

    // An active project that is archived or role-less is not offered, so none is active.
    for (const char* active : {"p2", "p3"}) {
        view = workspace_view(workspace(Json::array(), teams, active, "f"));
        EXPECT_FALSE(view.active_project) << active;
        EXPECT_EQ(project_display_name(view), QStringLiteral("No project"));
    }

    // With every project filtered out there is nothing to offer, even though the active id names a
    // project in the list.
    const Json none_offered =
        Json::array({Json{{"id", "t1"},
                          {"name", "Platform"},
                          {"projects", Json::array({project("p2", "Legacy", "x", "member")})}}});
    view = workspace_view(workspace(Json::array(), none_offered, "p2", "f"));
    EXPECT_FALSE(view.offers_projects());
    EXPECT_EQ(project_display_name(view), QStringLiteral("No project"));

    // Whatever shape a stored copy has, reading it never fails.
    view = workspace_view(Json("garbage"));
    EXPECT_TRUE(view.firms.empty());
    EXPECT_FALSE(view.offers_projects());
}

// Initials are at most two letters in upper case, and a one-letter handle gives one. The server
// label drops only an http or https scheme and keeps port and path; an address with another scheme
// is shown whole.
TEST(AccountDisplay, InitialsAndServerLabel) {
    EXPECT_EQ(handle_initials(QStringLiteral("sam")), QStringLiteral("SA"));
    EXPECT_EQ(handle_initials(QStringLiteral("x")), QStringLiteral("X"));
    EXPECT_EQ(server_label(QStringLiteral("https://api.wisp.example/v")),
              QStringLiteral("api.wisp.example/v"));
    EXPECT_EQ(server_label(QStringLiteral("http://127.0.0.1:8787")), QStringLiteral("127.0.0.1:8787"));
    EXPECT_EQ(server_label(QStringLiteral("ftp://x")), QStringLiteral("ftp://x"));
}

} // namespace
} // namespace wisp::client
