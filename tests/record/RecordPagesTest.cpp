#include "record/RecordPages.hpp"
#include "record/PageCells.hpp"
#include "support/RecordFaults.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using testsupport::RecordFaults;
using testsupport::RuntimeTree;

namespace {

/// The ids of the rows on the table leaf pages past page 1.
std::set<long long> idsOnLeaves(const RecordPages& pages) {
    std::set<long long> ids;
    const PageCells::PageSource overflow = [&pages](std::uint32_t n) { return pages.page(n); };
    for (std::uint32_t n = 2; n <= pages.pageCount(); ++n) {
        for (const StoredRow& row :
             PageCells(pages.page(n), n, pages.usableSize()).rows(overflow)) {
            ids.insert(row.rowid);
        }
    }
    return ids;
}

} // namespace

// The pages as SQLite would see them: what the log holds committed counts over the file, and
// pages freed by a delete are known as free.
TEST(RecordPages, ReadsCommittedPagesFromTheLogAndKnowsTheFreeOnes) {
    RuntimeTree tree;
    const std::string path = tree.file("logged.db");
    ASSERT_TRUE(RecordFaults::writeForeignFile(
        path, "PRAGMA page_size=4096; CREATE TABLE t (id INTEGER PRIMARY KEY, v);"
              "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
              " INSERT INTO t SELECT x, printf('%.40c', 'v') FROM n;"
              "PRAGMA journal_mode=WAL;"
              "WITH RECURSIVE n(x) AS (SELECT 2001 UNION ALL SELECT x + 1 FROM n WHERE x < 2500)"
              " INSERT INTO t SELECT x, 'in the log' FROM n;"
              "PRAGMA secure_delete=OFF; DELETE FROM t WHERE id <= 1000;"));

    const RecordPages withLog(path, true);
    const std::set<long long> logged = idsOnLeaves(withLog);
    EXPECT_EQ(logged.count(2500), 1u);
    EXPECT_EQ(logged.count(1500), 1u);
    // The deleted rows' pages are free (their bytes are still there, not cleared).
    std::set<long long> onFreePages;
    const std::set<std::uint32_t> free = withLog.freePages();
    const PageCells::PageSource overflow = [&withLog](std::uint32_t n) { return withLog.page(n); };
    EXPECT_FALSE(free.empty());
    for (const std::uint32_t n : free) {
        for (const StoredRow& row :
             PageCells(withLog.page(n), n, withLog.usableSize()).rows(overflow)) {
            onFreePages.insert(row.rowid);
        }
    }
    EXPECT_FALSE(onFreePages.empty());
    for (const long long id : logged) {
        if (id <= 1000) {
            EXPECT_EQ(onFreePages.count(id), 1u) << id;
        }
    }

    const RecordPages fileAlone(path, false);
    const std::set<long long> alone = idsOnLeaves(fileAlone);
    EXPECT_EQ(alone.count(2001), 0u);
    EXPECT_EQ(alone.count(1), 1u);
}
