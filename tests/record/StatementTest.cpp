/*
 * Runs Statement against a real SQLite file, reading the results back through RawFile and not
 * through the class under test. The fixture makes a fresh three-column table for each test. The
 * tests cover binding by name, a name the SQL lacks, reading rows and columns, and the flag that
 * reports a damaged file.
 */
#include "record/Statement.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

using recordtest::RawFile;
using testsupport::RuntimeTree;

namespace {

class StatementTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(raw.exec("CREATE TABLE t (a INTEGER, b TEXT, c REAL)")); }

    RuntimeTree tree;
    // Built after tree, whose folder its path comes from, so the two must keep this order.
    RawFile raw{tree.file("statement.db")};
};

} // namespace

TEST_F(StatementTest, ValuesGoToTheirNamesWhateverTheOrderOfBinding) {
    Statement insert(raw.handle(), "INSERT INTO t (a, b, c) VALUES (:a, :b, :c)", nullptr,
                     Statement::Lifetime::Kept);
    ASSERT_TRUE(insert.valid());
    EXPECT_TRUE(insert.bind(":c", 2.5).bind(":a", 7).bind(":b", "seven").run());
    // A kept statement is cleared after each run: nothing of the last values stays.
    EXPECT_TRUE(insert.bind(":a", 8).bindNull(":b").bindOrNull(":c", -1).run());
    // The whole number 3 reads back as 3.0, because column c is REAL.
    EXPECT_TRUE(
        insert.bind(":a", 9LL).bind(":b", std::string("a,\"b\"")).bindOrNull(":c", 3).run());
    EXPECT_EQ(raw.rows("SELECT a, b, c FROM t ORDER BY a"),
              (std::vector<std::string>{"7|seven|2.5", "8|NULL|NULL", "9|a,\"b\"|3.0"}));
}

TEST_F(StatementTest, AValueForANameTheStatementLacksStoresNothing) {
    Statement insert(raw.handle(), "INSERT INTO t (a, b) VALUES (:a, :b)");
    // The failed bind is kept until run(), which then refuses, although :a was bound correctly.
    EXPECT_FALSE(insert.bind(":a", 1).bind(":bee", "typo").run());
    EXPECT_EQ(insert.code(), SQLITE_RANGE);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM t"), "0");
    // The next use starts clean.
    EXPECT_TRUE(insert.bind(":a", 1).bind(":b", "one").run());
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM t"), "1");
}

TEST_F(StatementTest, RowsAndTheirColumns) {
    ASSERT_TRUE(raw.exec("INSERT INTO t VALUES (1, 'x', 0.5), (2, NULL, NULL)"));
    Statement query(raw.handle(), "SELECT a, b, c FROM t WHERE a >= :from ORDER BY a");
    query.bind(":from", 1);
    ASSERT_EQ(query.columnCount(), 3);
    EXPECT_EQ(query.columnName(1), "b");
    ASSERT_TRUE(query.row());
    EXPECT_EQ(query.integer(0), 1);
    EXPECT_EQ(query.text(1), "x");
    EXPECT_DOUBLE_EQ(query.real(2), 0.5);
    ASSERT_TRUE(query.row());
    EXPECT_EQ(query.integer64(0), 2);
    // A NULL column reads as empty text, so text() alone cannot tell NULL from ''.
    EXPECT_EQ(query.text(1), "");
    EXPECT_FALSE(query.row());
    // SQLITE_DONE tells the end of the rows from a failure, since row() is false for both.
    EXPECT_EQ(query.code(), SQLITE_DONE);
}

TEST_F(StatementTest, AFailureFromADamagedFileIsNoted) {
    bool damaged = false;
    {
        Statement fine(raw.handle(), "SELECT COUNT(*) FROM t", &damaged);
        EXPECT_TRUE(fine.row());
    }
    // Checked before the second query, which is given the same flag.
    EXPECT_FALSE(damaged);
    // A file that is no database at all.
    tree.write("broken.db", std::string(5000, 'x'));
    RawFile foreign(tree.file("broken.db"));
    Statement query(foreign.handle(), "SELECT COUNT(*) FROM sqlite_schema", &damaged);
    EXPECT_FALSE(query.row());
    EXPECT_TRUE(damaged);
}
