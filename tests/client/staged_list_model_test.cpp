// The staged list as a model: new lists applied as differences (never a reset), the include column
// backed by the composer's selection, and the texts that screen readers and the delegate read.
#include "client/cache/list_diff.h"
#include "client/composer/composer_state.h"
#include "client/home/staged_list_model.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace wisp::client {
namespace {

// Creates the application once, on first use, and keeps it until the process ends. The arguments
// are static because QCoreApplication holds on to argc and argv by reference, so they must live as
// long as it does.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "model-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

// Applies a diff the way the model does, on plain ids.
std::vector<std::string> apply(std::vector<std::string> list, const ListDiff& diff,
                               const std::vector<std::string>& after) {
    // Removal ranges count in the old list and come last first, so erasing one does not shift
    // those still to come. For "abcdef" to "acf", {3,2} leaves "abcf" and {1,1} then leaves "acf".
    for (const auto& range : diff.removals)
        list.erase(list.begin() + range.first, list.begin() + range.first + range.count);
    // An empty reorder means the remaining rows already stand in the right order. Otherwise slot i
    // takes the row at reorder[i] of the shortened list: "abcd" to "dbca" needs 3, 1, 2, 0.
    if (!diff.reorder.empty()) {
        std::vector<std::string> moved;
        for (int from : diff.reorder)
            moved.push_back(list[std::size_t(from)]);
        list = moved;
    }
    // Insertions count in the final list and run from front to back, so range.first is the right
    // place in both lists. For "ab" to "xaybz", 0, 2 and 4 give "xab", "xayb" and "xaybz".
    for (const auto& range : diff.insertions)
        list.insert(list.begin() + range.first, after.begin() + range.first,
                    after.begin() + range.first + range.count);
    return list;
}

// Turns each letter into an id of its own, so "abc" stands for a list of three entries.
std::vector<std::string> ids(const char* letters) {
    std::vector<std::string> out;
    for (const char* c = letters; *c; ++c)
        out.emplace_back(1, *c);
    return out;
}

TEST(ListDiff, NamedCases) {
    using R = ListDiff::Range;
    // The table records just whether a reorder is needed; that its order is right follows from
    // applying the diff and comparing with the new list.
    struct Case {
        const char* before;
        const char* after;
        std::vector<R> removals;
        bool reordered;
        std::vector<R> insertions;
    };
    const Case cases[] = {
        {"", "abc", {}, false, {{0, 3}}},
        {"abc", "", {{0, 3}}, false, {}},
        {"abc", "abc", {}, false, {}},
        {"abc", "abcd", {}, false, {{3, 1}}},           // a new entry at the end
        {"abcdef", "acf", {{3, 2}, {1, 1}}, false, {}}, // last range first
        {"abc", "xaybz", {{2, 1}}, false, {{0, 1}, {2, 1}, {4, 1}}},
        {"abcd", "dbca", {}, true, {}},
        {"abcd", "xdcy", {{0, 2}}, true, {{0, 1}, {3, 1}}},
    };
    for (const Case& c : cases) {
        const auto before = ids(c.before);
        const auto after = ids(c.after);
        const ListDiff diff = diff_lists(before, after);
        EXPECT_EQ(diff.removals, c.removals) << c.before << " -> " << c.after;
        EXPECT_EQ(!diff.reorder.empty(), c.reordered) << c.before << " -> " << c.after;
        EXPECT_EQ(diff.insertions, c.insertions) << c.before << " -> " << c.after;
        EXPECT_EQ(apply(before, diff, after), after) << c.before << " -> " << c.after;
    }
}

TEST(ListDiff, AnyChangeTurnsTheOldListIntoTheNew) {
    // The fixed seed repeats the same rounds on the next run, so a failure can be looked at again.
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        std::vector<std::string> pool;
        for (int i = 0; i < 30; ++i)
            pool.push_back("id" + std::to_string(i));
        std::shuffle(pool.begin(), pool.end(), random);
        // Each list takes 0 to 19 of the same 30 ids. That makes overlaps common, includes empty
        // lists and rules out duplicates within a list.
        std::vector<std::string> before(pool.begin(), pool.begin() + long(random() % 20));
        std::shuffle(pool.begin(), pool.end(), random);
        std::vector<std::string> after(pool.begin(), pool.begin() + long(random() % 20));
        if (round % 2 == 0) // mostly the same order, as real lists are
            std::sort(after.begin(), after.end()), std::sort(before.begin(), before.end());
        EXPECT_EQ(apply(before, diff_lists(before, after), after), after);
    }
}

// The default creation time is three hours before kNow.
LocalEntry entry(const std::string& id, const std::string& text,
                 std::optional<std::string> url = std::nullopt,
                 const std::string& created = "2026-01-10T09:00:00.000Z") {
    LocalEntry e;
    e.client_log_id = id;
    e.raw_text = text;
    e.github_pr_url = std::move(url);
    e.created_at = created;
    e.source = "overlay";
    return e;
}

// The text follows from the id, so the same letter in two lists is an unchanged entry.
std::vector<LocalEntry> entries(const char* letters) {
    std::vector<LocalEntry> out;
    for (const auto& id : ids(letters))
        out.push_back(entry(id, "text " + id));
    return out;
}

// A fixed clock, so that the age texts do not change with the day the tests run.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-01-10T12:00:00.000Z"), Qt::ISODateWithMs);

class StagedModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Selection is connected before any entries are set, since the model reports and changes
        // ticks through it.
        app();
        model.set_selection(&state);
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (int row = 0; row < model.rowCount(); ++row)
            out.push_back(model.entry(row).client_log_id);
        return out;
    }

    // The order of these members matters. The model is given a pointer to the state and the tester
    // one to the model, and members are destroyed in reverse order, so each pointer's target
    // outlives its user. In Fatal mode the tester ends the run at the first inconsistent signal or
    // index.
    ComposerState state;
    StagedListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(StagedModelTest, RefreshesKeepPersistentIndexesAndNeverReset) {
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.set_entries(entries("abcde"), kNow);
    // Follows the entry "d" through the refreshes. A persistent index moves with its row just as
    // long as the model announces its changes as removals, moves and insertions; a reset would
    // lose it, along with the view's place.
    QPersistentModelIndex d(model.index(3, StagedListModel::EntryColumn));

    model.set_entries(entries("bdexf"), kNow); // a and c go, x and f arrive
    EXPECT_EQ(listed(), ids("bdexf"));
    EXPECT_TRUE(d.isValid());
    EXPECT_EQ(d.row(), 1);

    model.set_entries(entries("fdb"), kNow); // reordered
    EXPECT_EQ(listed(), ids("fdb"));
    // Still row 1, but now by way of a reorder: "bdexf" loses e and x, and the remaining "bdf" is
    // turned into "fdb".
    EXPECT_EQ(d.row(), 1);
    model.set_entries(entries("bf"), kNow);
    EXPECT_FALSE(d.isValid());
    EXPECT_EQ(resets.count(), 0);

    // A changed text is taken over in place.
    auto changed = entries("bf");
    // The ids are the same as before, so the diff is empty; the new text has to be taken over
    // apart from it.
    changed[1].raw_text = "edited elsewhere";
    model.set_entries(changed, kNow);
    EXPECT_EQ(model.index(1, StagedListModel::EntryColumn).data().toString(),
              QStringLiteral("edited elsewhere"));

    // Duplicated ids keep their first row.
    auto twice = entries("bf");
    twice.push_back(entry("b", "again"));
    model.set_entries(twice, kNow);
    EXPECT_EQ(listed(), ids("bf"));
}

// What is remembered is which entries were unticked. An entry not seen before therefore starts out
// ticked, and a refresh leaves earlier choices alone.
TEST_F(StagedModelTest, NewEntriesArriveIncludedAndUntickedOnesStayOut) {
    model.set_entries(entries("abc"), kNow);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(model.is_included(row));
    EXPECT_EQ(static_cast<Qt::CheckState>(model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt()),
              Qt::Checked);

    // Unticking through the model, as the checkbox does.
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    model.set_included(1, false);
    EXPECT_EQ(model.all_included(), Qt::PartiallyChecked);

    // a and b were unticked by two different routes, and both choices must outlast the refresh
    // that brings in d.
    model.set_entries(entries("abcd"), kNow);
    EXPECT_FALSE(model.is_included(0));
    EXPECT_FALSE(model.is_included(1));
    EXPECT_TRUE(model.is_included(2));
    EXPECT_TRUE(model.is_included(3));
    EXPECT_EQ(static_cast<Qt::CheckState>(model.index(3, 0).data(Qt::CheckStateRole).toInt()), Qt::Checked);

    model.set_all_included(false);
    EXPECT_EQ(model.all_included(), Qt::Unchecked);
    // With none ticked, a new entry still arrives ticked; one that leaves is forgotten.
    model.set_entries(entries("bcde"), kNow);
    // The rows b, c and d stay unticked from before, so e is the one selected entry.
    EXPECT_EQ(state.selected_listed(), ids("e"));
    EXPECT_EQ(state.selected_count(), 1u);
    model.set_all_included(true);
    EXPECT_EQ(state.selected_listed(), ids("bcde"));
}

// The three rows differ in link and age: a pull request from 3 hours ago, no link from 30 seconds
// ago, and a plain http link from 2 days ago.
TEST_F(StagedModelTest, TextsForScreenReadersAndTheRow) {
    auto list = std::vector<LocalEntry>{
        entry("a", "Fix login", std::string("https://github.com/octo/app/pull/7"),
              "2026-01-10T09:00:00.000Z"),
        entry("b", "Plain", std::nullopt, "2026-01-10T11:59:30.000Z"),
        entry("c", "Insecure", std::string("http://example.com/x"), "2026-01-08T12:00:00.000Z")};
    model.set_entries(list, kNow);

    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Staged (3)"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
              QStringLiteral("Select all staged steps"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
              QStringLiteral("Actions"));
    // The third column shows no heading, so its name is available through the accessible text
    // alone.
    EXPECT_TRUE(model.headerData(2, Qt::Horizontal).toString().isEmpty());

    // The checkbox names its entry, as a screen reader would otherwise read the same word for
    // every row.
    EXPECT_EQ(model.index(0, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Include \"Fix login\""));
    EXPECT_EQ(model.index(0, 1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Fix login"));
    // The label is made from the pull request's address: owner, repository and number.
    EXPECT_EQ(model.index(0, 1).data(StagedListModel::LinkLabelRole).toString(),
              QStringLiteral("octo/app#7"));
    EXPECT_EQ(model.index(0, 1).data(StagedListModel::LinkUrlRole).toString(),
              QStringLiteral("https://github.com/octo/app/pull/7"));
    EXPECT_EQ(model.index(0, 1).data(StagedListModel::AgeRole).toString(), QStringLiteral("3h"));
    EXPECT_EQ(model.index(0, 1).data(StagedListModel::AgeTitleRole).toString(),
              QStringLiteral("3 hours ago"));
    EXPECT_EQ(model.index(1, 1).data(StagedListModel::AgeRole).toString(), QStringLiteral("now"));
    EXPECT_EQ(model.index(2, 1).data(StagedListModel::AgeTitleRole).toString(), QStringLiteral("2 days ago"));
    // A link that is not usable gets no button.
    EXPECT_FALSE(model.index(1, 1).data(StagedListModel::LinkUrlRole).isValid());
    // An http address counts as no link at all: the role gives an invalid QVariant, the same as
    // for an entry without one.
    EXPECT_FALSE(model.index(2, 1).data(StagedListModel::LinkUrlRole).isValid());
}

TEST_F(StagedModelTest, TheCachesListIsReadInPlaceAndTheSelectionFollowsIt) {
    // The list as the data cache holds it: an item that is no LocalEntry is passed over.
    Json list = Json::array();
    for (const LocalEntry& e : entries("abc"))
        list.push_back(Json(e));
    // The broken item sits at position 1, so the rows after it no longer match their positions in
    // the JSON: row 2 is item 3. Reading "text c" there shows that the model allows for the shift.
    list.insert(list.begin() + 1, Json{{"clientLogId", "broken"}});
    const CachedJson shared(list);
    model.set_list(shared, kNow);
    EXPECT_EQ(listed(), ids("abc"));
    EXPECT_EQ(model.entry(2).raw_text, "text c");
    EXPECT_EQ(state.selected_count(), 3u);

    // The composer passes the same list on: the unticked entry stays out, the count follows.
    model.set_included(0, false);
    // Passing on a list that is already known must not count as new arrivals, or a would be ticked
    // again.
    state.set_listed(ids("abc"));
    EXPECT_FALSE(model.is_included(0));
    EXPECT_EQ(state.selected_count(), 2u);

    // Gone and back again, an entry comes back ticked; one kept keeps its state.
    model.set_entries(entries("bc"), kNow);
    // Row 1 is c at this point. In the next list it stands at row 2 and stays unticked, while a,
    // forgotten when it left, returns ticked; that leaves a and b selected.
    model.set_included(1, false);
    model.set_entries(entries("abc"), kNow);
    EXPECT_TRUE(model.is_included(0));
    EXPECT_FALSE(model.is_included(2));
    EXPECT_EQ(state.selected_listed(), ids("ab"));
    EXPECT_EQ(state.selected_count(), 2u);
}

TEST_F(StagedModelTest, AFreshComposerSelectsEveryListedEntryAgain) {
    model.set_entries(entries("abc"), kNow);
    model.set_included(0, false);
    // The reset goes to the state alone and no new list is set, so the model has to ask the state
    // for its ticks instead of keeping a copy.
    state.reset(); // back from Settings
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(model.is_included(row));
}

} // namespace
} // namespace wisp::client
