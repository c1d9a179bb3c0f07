// The server's SQLite wrapper: statements are compiled once and lent out again, so a borrowed one
// must come back clean (reset, no values left bound) and a text still in use must not be lent twice.
#include "db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace standin::test {
namespace {

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
        db.exec("INSERT INTO t (name) VALUES ('a'), ('b'), ('c')");
    }
    Db db{":memory:"};
};

constexpr const char* kNames = "SELECT name FROM t WHERE id >= ?1 ORDER BY id";

TEST_F(DbTest, AStatementLeftMidwayComesBackFromTheStart) {
    {
        auto rows = db.query(kNames, 1);
        ASSERT_TRUE(rows.step());
        EXPECT_EQ(rows.text(0), "a");
    } // two rows left unread
    auto rows = db.query(kNames, 2);
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.text(0), "b");
}

TEST_F(DbTest, NoValueStaysBoundForTheNextBorrower) {
    db.run("INSERT INTO t (name) VALUES (?1)", "d");
    // Bound nothing: a value left from the first use would insert "d" again instead of NULL.
    Stmt insert(db, "INSERT INTO t (name) VALUES (?1)");
    insert.run();
    auto nulls = db.query("SELECT COUNT(*) FROM t WHERE name IS NULL");
    ASSERT_TRUE(nulls.step());
    EXPECT_EQ(nulls.i64(0), 1);
}

TEST_F(DbTest, TheSameTextInUseTwiceGetsTwoStatements) {
    auto outer = db.query(kNames, 1);
    std::vector<std::string> pairs;
    while (outer.step()) {
        auto inner = db.query(kNames, 3);
        ASSERT_TRUE(inner.step());
        pairs.push_back(outer.text(0) + inner.text(0));
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"ac", "bc", "cc"}));
    // Both went back; the text serves again.
    auto again = db.query(kNames, 2);
    ASSERT_TRUE(again.step());
    EXPECT_EQ(again.text(0), "b");
}

TEST_F(DbTest, AFailedStepLeavesTheStatementUsable) {
    db.exec("CREATE TABLE u (name TEXT NOT NULL UNIQUE)");
    db.run("INSERT INTO u (name) VALUES (?1)", "x");
    EXPECT_THROW(db.run("INSERT INTO u (name) VALUES (?1)", "x"), DbError);
    db.run("INSERT INTO u (name) VALUES (?1)", "y");
    auto count = db.query("SELECT COUNT(*) FROM u");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.i64(0), 2);
}

} // namespace
} // namespace standin::test
