// The History's logic without widgets: days in the user's zone ("Today", "Yesterday", a date), the
// tree model as pages arrive and refresh, and the typed reads and search through the real bridge.
#include "bridge/dispatcher.h"
#include "client/core_api.h"
#include "client/history/history.h"
#include "client/history/history_model.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wisp::client {
namespace {

// Created on the first call and never deleted. argc and argv are static because QCoreApplication
// keeps referring to them for as long as it lives.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "history-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

// Five hours behind UTC, as a fixed zone, so that days do not follow the machine's.
const QTimeZone kZone(-5 * 3600);
// 10:00 local on Saturday 1 June 2024.
const QDateTime kNow = QDateTime(QDate(2024, 6, 1), QTime(15, 0), Qt::UTC);

// Builds a commit with one entry, whose id is the commit's plus "-e". The default status "pending"
// shows as "Waiting to publish"; "synced" shows as published.
HistoryCommit commit(const std::string& id, const std::string& at, const std::string& status = "pending") {
    HistoryCommit c;
    c.id = id;
    c.summary = "Commit " + id;
    c.commit_type = "output";
    c.created_at = at;
    c.status = status;
    c.entries.push_back(HistoryEntry{id + "-e", "entry of " + id, std::nullopt, at});
    return c;
}

// A model with a fixed clock, zone and locale, so headings and times come out the same on any
// machine. It is set up before commits are given to it, as the grouping into days depends on the
// zone.
struct Model {
    Model() {
        model.set_now_source([] { return kNow; });
        model.set_time_zone(kZone);
        model.set_locale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Days are the top-level rows, and their display text is the heading.
    std::vector<QString> days() const {
        std::vector<QString> out;
        for (int d = 0; d < model.rowCount(); ++d)
            out.push_back(model.index(d, 0).data().toString());
        return out;
    }
    // Commits are children of a day row, so the day's index has to be passed as the parent;
    // without it the loop would count days.
    std::vector<std::string> commits_of(int day) const {
        std::vector<std::string> out;
        const QModelIndex parent = model.index(day, 0);
        for (int r = 0; r < model.rowCount(parent); ++r)
            out.push_back(model.index(r, 0, parent).data(HistoryModel::IdRole).toString().toStdString());
        return out;
    }
    // Members are initialised in declaration order, so this comma expression creates the
    // application before the model and its tester exist. It has to stay above them; the bool is
    // just a carrier for the call.
    bool app_ready = (app(), true);
    HistoryModel model;
    // Declared after the model it watches, and therefore destroyed before it. In Fatal mode the
    // first breach of Qt's item model rules, such as a row count that does not match the announced
    // inserts, ends the run.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST(HistoryDays, TodayYesterdayOrTheDateInTheLocale) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate today(2024, 6, 1);
    EXPECT_EQ(day_label(today, today, us), "Today");
    EXPECT_EQ(day_label(QDate(2024, 5, 31), today, us), "Yesterday");
    // The expected text is made with the same locale instead of being spelled out, since its
    // wording comes from Qt's locale data. The check on the year below makes sure that it really
    // is a full date.
    EXPECT_EQ(day_label(QDate(2024, 5, 30), today, us), us.toString(QDate(2024, 5, 30), QLocale::LongFormat));
    EXPECT_TRUE(day_label(QDate(2024, 5, 30), today, us).contains("2024"));
    // A day after today (a clock put back) is a date too.
    EXPECT_EQ(day_label(QDate(2024, 6, 2), today, us), us.toString(QDate(2024, 6, 2), QLocale::LongFormat));

    // Stored times are UTC; days are the user's.
    EXPECT_EQ(local_day("2024-06-01T04:59:59.000Z", kZone), QDate(2024, 5, 31));
    // The zone is five hours behind UTC, so its day begins at 05:00 UTC. One second earlier, as
    // above, is 23:59:59 on 31 May for the user.
    EXPECT_EQ(local_day("2024-06-01T05:00:00.000Z", kZone), QDate(2024, 6, 1));
    // Text that is no time gives an invalid date, which callers can test for.
    EXPECT_FALSE(local_day("not a time", kZone).isValid());

    // Both ends name whole local days. since is the start of 31 May, 05:00 UTC. until is the
    // midnight that ends 1 June, hence 05:00 UTC on 2 June, so commits made late on the last day
    // still fall inside.
    HistoryFilter range;
    range.from = QDate(2024, 5, 31);
    range.to = QDate(2024, 6, 1);
    const StampRange stamps = stamp_range(range, kZone);
    EXPECT_EQ(stamps.since, "2024-05-31T05:00:00.000Z");
    EXPECT_EQ(stamps.until, "2024-06-02T05:00:00.000Z");
    // A filter without dates sets no bound at all, not a very early one.
    EXPECT_FALSE(stamp_range(HistoryFilter{}, kZone).since.has_value());
}

TEST(HistoryModelTest, GroupsCommitsByTheUsersDayNewestFirst) {
    Model m;
    // In the user's zone "a" is at 09:00 and "b" at 00:30 on 1 June, but "c" is at 23:30 on 31
    // May. It belongs under "Yesterday" although its UTC date equals that of "b". The closing true
    // says that more pages exist.
    m.model.set_commits({commit("a", "2024-06-01T14:00:00.000Z"), commit("b", "2024-06-01T05:30:00.000Z"),
                         commit("c", "2024-06-01T04:30:00.000Z"), commit("d", "2024-05-29T12:00:00.000Z")},
                        true);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(m.days(), (std::vector<QString>{"Today", "Yesterday",
                                              us.toString(QDate(2024, 5, 29), QLocale::LongFormat)}));
    EXPECT_EQ(m.commits_of(0), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m.commits_of(1), std::vector<std::string>{"c"});
    const QModelIndex a = m.model.index(0, 0, m.model.index(0, 0));
    EXPECT_EQ(a.data().toString(), "Commit a");
    EXPECT_EQ(a.data(HistoryModel::TimeRole).toString(), us.toString(QTime(9, 0), QLocale::ShortFormat));
    EXPECT_EQ(a.data(HistoryModel::DetailRole).toString(), "Output · Waiting to publish");
    EXPECT_EQ(a.data(Qt::AccessibleTextRole).toString(), "Commit a, Output, Waiting to publish");
    EXPECT_EQ(a.data(Qt::AccessibleDescriptionRole).toString(),
              "Committed at " + us.toString(QTime(9, 0), QLocale::ShortFormat));
    // Unfolded: the entry.
    ASSERT_EQ(m.model.rowCount(a), 1);
    // The tree has three levels: day, commit, and the commit's own rows such as this entry.
    EXPECT_EQ(m.model.index(0, 0, a).data(Qt::AccessibleTextRole).toString(), "Entry, entry of a");
    // Days are headings, not rows to select.
    EXPECT_FALSE(m.model.flags(m.model.index(0, 0)) & Qt::ItemIsSelectable);
    // Paging hangs on the root, so the invalid index is asked. The answer follows the flag passed
    // with the latest page.
    EXPECT_TRUE(m.model.canFetchMore({}));

    // The next page carries on the last day, then starts new ones, without a reset.
    QSignalSpy resets(&m.model, &QAbstractItemModel::modelReset);
    QSignalSpy more(&m.model, &HistoryModel::more_wanted);
    // Fetching only announces the wish through more_wanted; the rows come later, when the receiver
    // calls append.
    m.model.fetchMore({});
    EXPECT_EQ(more.count(), 1);
    // "e" falls on 29 May like "d" and joins that day's row, while "f" opens a fourth day. The
    // false marks the end of the listing, which turns canFetchMore off.
    m.model.append({commit("e", "2024-05-29T08:00:00.000Z"), commit("f", "2024-05-20T08:00:00.000Z")}, false);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(m.model.day_count(), 4);
    EXPECT_EQ(m.commits_of(2), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(m.commits_of(3), std::vector<std::string>{"f"});
    EXPECT_FALSE(m.model.canFetchMore({}));
    EXPECT_EQ(m.model.commit_ids(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST(HistoryModelTest, ARefreshOfTheSameCommitsChangesRowsInPlace) {
    Model m;
    m.model.set_commits({commit("a", "2024-06-01T14:00:00.000Z"), commit("b", "2024-06-01T13:00:00.000Z")},
                        false);
    // A persistent index follows its row through changes but becomes invalid on a reset. That it
    // is still valid after the second set_commits shows that the row was updated and not rebuilt.
    const QPersistentModelIndex b = m.model.commit_index("b");
    // The spies are attached after the first set_commits, so they count only what the refresh
    // causes.
    QSignalSpy resets(&m.model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&m.model, &QAbstractItemModel::dataChanged);

    // "b" is published: its entries left the queue, a note takes their place.
    HistoryCommit published = commit("b", "2024-06-01T13:00:00.000Z", "synced");
    published.short_hash = "abc1234";
    published.entries.clear();
    m.model.set_commits({commit("a", "2024-06-01T14:00:00.000Z"), published}, false);
    EXPECT_EQ(resets.count(), 0);
    // At least one, because the number of signals used for one changed row is not part of what is
    // promised.
    EXPECT_GE(changed.count(), 1);
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.data(HistoryModel::DetailRole).toString(), "Output · Published abc1234");
    EXPECT_TRUE(b.data(HistoryModel::PublishedRole).toBool());
    ASSERT_EQ(m.model.rowCount(b), 1);
    EXPECT_EQ(m.model.index(0, 0, b).data(HistoryModel::KindRole).toInt(), int(HistoryModel::Kind::Note));

    // A different listing (a search) starts afresh.
    m.model.set_commits({commit("b", "2024-06-01T13:00:00.000Z")}, false);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(m.model.commit_count(), 1);
}

TEST(HistoryModelTest, ProofsAndFailuresShowUnfolded) {
    Model m;
    HistoryCommit c = commit("a", "2024-06-01T14:00:00.000Z");
    c.proofs = {LocalProof{"p1", "github_pr", "https://github.com/octo/app/pull/12", {}, {}, {}},
                LocalProof{"p2", "file", {}, "/home/proofs/u-report.pdf", "report.pdf", {}},
                LocalProof{"p3", "link", "javascript:alert(1)", {}, {}, {}}};
    c.last_error = "Wisp API answered 500 on /v1/commits";
    m.model.set_commits({c}, false);
    const QModelIndex a = m.model.commit_index("a");
    // The commit's rows come in a fixed order: the entry at 0, the three proofs at 1 to 3 and the
    // failure at 4.
    ASSERT_EQ(m.model.rowCount(a), 5);
    const QModelIndex pull = m.model.index(1, 0, a);
    // A proof that is a GitHub address is shown by its short label, while the full address stays
    // available through LinkUrlRole.
    EXPECT_EQ(pull.data().toString(), "octo/app#12");
    EXPECT_EQ(pull.data(HistoryModel::LinkUrlRole).toString(), "https://github.com/octo/app/pull/12");
    EXPECT_EQ(pull.data(HistoryModel::LinkKindRole).toInt(), int(LinkKind::Pull));
    const QModelIndex file = m.model.index(2, 0, a);
    EXPECT_EQ(file.data(Qt::AccessibleTextRole).toString(), "File proof, report.pdf");
    EXPECT_EQ(file.data(HistoryModel::FilePathRole).toString(), "/home/proofs/u-report.pdf");
    // An address that is no web link is shown but never offered for opening.
    EXPECT_FALSE(m.model.index(3, 0, a).data(HistoryModel::LinkUrlRole).isValid());
    EXPECT_EQ(m.model.index(4, 0, a).data().toString(),
              "Last attempt failed: Wisp API answered 500 on /v1/commits");
    // Folded, the commit itself reads as failed, not as waiting like the rest.
    EXPECT_TRUE(a.data(HistoryModel::FailedRole).toBool());
    EXPECT_FALSE(a.data(HistoryModel::PublishedRole).toBool());
    EXPECT_EQ(a.data(HistoryModel::DetailRole).toString(), "Output · Publishing failed");
    EXPECT_EQ(a.data(Qt::AccessibleTextRole).toString(), "Commit a, Output, Publishing failed");
    // The same commit without last_error arrives as a refresh, and the failed mark has to go with
    // it.
    m.model.set_commits({commit("a", "2024-06-01T14:00:00.000Z")}, false);
    EXPECT_FALSE(m.model.commit_index("a").data(HistoryModel::FailedRole).toBool());
}

// Result has no empty state, which QCoro::waitFor needs; the read lands in an optional instead.
QCoro::Task<> read_into(CoreApi* core, std::optional<Result<Json>>* out) {
    // The 3 is the number of commits asked for. Both pointers are used across the suspension, so
    // what they point to must outlive the task; the caller waits for it before its locals go.
    out->emplace(co_await history_reader(*core, HistoryFilter{}, kZone, 3));
}

class HistoryReads : public ::testing::Test {
protected:
    void SetUp() override {
        (void)app();
        ASSERT_TRUE(m_home.isValid());
        // The fixture's members are constructed before SetUp runs, so the dispatcher already
        // exists here. What matters is that the variable is set before the first call through
        // m_core.
        qputenv("WISP_HOME_DIR", m_home.path().toUtf8());
    }
    // The variable belongs to the whole process; left set, it would point later tests to a
    // directory that is deleted with this fixture.
    void TearDown() override { qunsetenv("WISP_HOME_DIR"); }

    // The entry is staged first, because the commit refers to it by id. A failed ASSERT in here
    // leaves only this helper, not the test that called it.
    void make(const std::string& id, const std::string& summary, const std::string& entry) {
        ASSERT_TRUE(m_core.stage_micro_log(id + "-e", entry, std::nullopt).ok());
        auto made =
            m_core.commit_create_local(NewCommit{id, summary, "output", std::nullopt, {id + "-e"}}, {});
        ASSERT_TRUE(made.ok()) << made.error();
    }

    QTemporaryDir m_home;
    bridge::Dispatcher m_dispatcher = bridge::make_core_dispatcher();
    CoreApi m_core{m_dispatcher, "main"};
};

TEST_F(HistoryReads, SearchAndPagesThroughTheBridge) {
    make("a", "Fixed the login redirect", "traced the cookie");
    make("b", "Billing plan", "wrote the 100% rollout");
    make("c", "Tidy up", "renamed things");

    HistoryFilter filter;
    // Two of the three commits fit on the page, so more is true. The next call passes the id of
    // the last commit received and gets the one that is left.
    auto all = read_history_page(m_core, filter, kZone, std::nullopt, 2);
    ASSERT_TRUE(all) << all.error();
    ASSERT_EQ(all->commits.size(), 2u);
    EXPECT_TRUE(all->more);
    auto rest = read_history_page(m_core, filter, kZone, all->commits.back().id, 2);
    ASSERT_TRUE(rest) << rest.error();
    EXPECT_EQ(rest->commits.size(), 1u);
    EXPECT_FALSE(rest->more);

    // Case does not matter, and the words are looked for separately: "cookie redirect" finds "a",
    // with one word in its entry and the other in its summary. The percent sign is an ordinary
    // character, so "10%" does not find "100%", as it would if it worked as a wildcard. Blanks
    // alone filter nothing.
    const struct {
        const char* words;
        std::size_t found;
    } cases[] = {{"LOGIN", 1}, {"cookie redirect", 1}, {"100%", 1},
                 {"10%", 0},   {"nothing here", 0},    {"  ", 3}};
    for (const auto& c : cases) {
        filter.words = QString::fromUtf8(c.words);
        auto page = read_history_page(m_core, filter, kZone, std::nullopt, 10);
        ASSERT_TRUE(page) << page.error();
        EXPECT_EQ(page->commits.size(), c.found) << c.words;
    }

    // Today's range holds them all; a range in the past none.
    filter.words.clear();
    // The commits were stamped with the real time just now, so today is taken from the real clock,
    // but in the zone that the read uses to work out its bounds.
    filter.from = filter.to = QDateTime::currentDateTimeUtc().toTimeZone(kZone).date();
    EXPECT_EQ(read_history_page(m_core, filter, kZone, std::nullopt, 10)->commits.size(), 3u);
    filter.from = filter.to = QDate(2001, 1, 1);
    EXPECT_EQ(read_history_page(m_core, filter, kZone, std::nullopt, 10)->commits.size(), 0u);

    // The reader answers as many as were loaded (past one page of the core when need be).
    std::optional<Result<Json>> json;
    // The task is held in a variable while waitFor runs the event loop until it has finished; the
    // answer is then in json.
    auto reading = read_into(&m_core, &json);
    QCoro::waitFor(reading);
    // Two things are checked: that the coroutine stored an answer, and that the answer is a
    // success. The message tells the two failures apart.
    ASSERT_TRUE(json && *json) << (json ? json->error() : "no answer");
    EXPECT_EQ((**json)["commits"].size(), 3u);

    auto markdown = history_markdown(m_core, std::vector<std::string>{"b"});
    ASSERT_TRUE(markdown) << markdown.error();
    // One id was asked for, so the summary of "b" must appear, and the word "login", which stands
    // in the summary of "a", must not.
    EXPECT_NE(markdown->find("Commit **Billing plan**"), std::string::npos) << *markdown;
    EXPECT_EQ(markdown->find("login"), std::string::npos);
}

} // namespace
} // namespace wisp::client
