/*
 * Writes small database files with SQL through RawFile, then reads the same files as raw pages
 * through RecordPages and PageCells. rowsOnLeaves gathers the rows by rowid, handing PageCells a
 * callback for the overflow pages that long values run on to, and quoted turns a value into text
 * that can be set beside SQLite's own answer. One test overwrites bytes in the finished file to
 * bend an overflow chain; the varint test needs no file at all.
 */
#include "record/PageCells.hpp"
#include "record/RecordFile.hpp"
#include "record/RecordPages.hpp"
#include "support/RecordFaults.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace recordtest;
using testsupport::RecordFaults;
using testsupport::RuntimeTree;

// The page reader checked against SQLite itself: rows written by SQLite into a real file are
// read back page by page, value by value, and damage inside a page costs only what it spoils.
namespace {

/// Every row on the table leaf pages of the file (page 1, the list of contents, left out).
std::map<long long, StoredRow> rowsOnLeaves(const RecordPages& pages) {
    std::map<long long, StoredRow> rows;
    // Holds a reference to pages, so it must not outlive this call.
    const PageCells::PageSource overflow = [&pages](std::uint32_t n) { return pages.page(n); };
    for (std::uint32_t n = 2; n <= pages.pageCount(); ++n) {
        for (StoredRow& row : PageCells(pages.page(n), n, pages.usableSize()).rows(overflow)) {
            // Keyed by rowid, so the order of the pages does not matter; if a rowid turned up
            // twice, the later page's row would win.
            rows[row.rowid] = row;
        }
    }
    return rows;
}

/// The value as SQLite's quote() writes it, to compare with what SQLite reads.
std::string quoted(const StoredValue& value) {
    switch (value.type) {
    case StoredValue::Type::Null:
        return "NULL";
    case StoredValue::Type::Integer:
        return std::to_string(value.integer);
    case StoredValue::Type::Real: {
        char text[64];
        // Seventeen significant digits tell any two doubles apart, and the query in the test
        // formats reals the same way. Fewer digits could hide a wrong low bit.
        std::snprintf(text, sizeof text, "%.17g", value.real);
        return text;
    }
    case StoredValue::Type::Text:
        // Quotes inside the text are not doubled as quote() would do, so a test value holding an
        // apostrophe would not compare equal.
        return "'" + value.bytes + "'";
    case StoredValue::Type::Blob:
        // No blob is among the values written, and the word returned below matches nothing quote()
        // gives, so a value misread as a blob fails the comparison.
        break;
    }
    return "blob";
}

} // namespace

TEST(PageCells, ReadsEveryKindOfValueTheRecordStoresAsSqliteWroteIt) {
    // Each value goes into a row of its own; the serial type it is stored under is noted.
    const std::vector<std::pair<const char*, const char*>> values = {
        {"NULL", "null"},
        {"0", "the constant 0"},
        {"1", "the constant 1"},
        {"100", "one byte"},
        {"-100", "one byte, below zero"},
        {"300", "two bytes"},
        {"70000", "three bytes"},
        {"-8388608", "three bytes, the lowest"},
        {"2147483647", "four bytes"},
        {"1099511627776", "six bytes"},
        {"-140737488355328", "six bytes, the lowest"},
        {"4611686018427387904", "eight bytes"},
        {"-9223372036854775808", "eight bytes, the lowest"},
        {"2.5", "a real"},
        {"-0.125", "a real below zero"},
        {"''", "empty text"},
        {"'table_slip'", "text"},
        {"'Zoë Łukasz'", "text beyond ASCII"},
        {"printf('%.4050c', 'x')", "text just past what a page keeps of a cell"},
        {"printf('%.12000c', 'y')", "text over a chain of overflow pages"},
    };
    RuntimeTree tree;
    const std::string path = tree.file("values.db");
    {
        RawFile raw(path);
        // The page size has to be set before the first table is created. The tail column, 7 in
        // each row, shows that the reader stepped over exactly the bytes of the value before it.
        ASSERT_TRUE(raw.exec("PRAGMA page_size = 4096;"
                             "CREATE TABLE t (id INTEGER PRIMARY KEY, value, tail INTEGER)"));
        for (std::size_t i = 0; i < values.size(); ++i) {
            ASSERT_TRUE(raw.exec("INSERT INTO t VALUES (" + std::to_string(i + 1) + ", " +
                                 values[i].first + ", 7)"));
        }
    }
    const RecordPages pages(path, false);
    ASSERT_TRUE(pages.readable());
    EXPECT_EQ(pages.pageSize(), 4096u);
    const std::map<long long, StoredRow> rows = rowsOnLeaves(pages);
    RawFile raw(path);
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].second);
        const auto found = rows.find(static_cast<long long>(i + 1));
        ASSERT_NE(found, rows.end());
        ASSERT_EQ(found->second.values.size(), 3u);
        // An INTEGER PRIMARY KEY is the rowid itself: SQLite stores NULL in its column and keeps
        // the number in the cell's header, which is why rows are looked up by rowid.
        EXPECT_EQ(found->second.values[0].type, StoredValue::Type::Null);
        EXPECT_EQ(quoted(found->second.values[1]),
                  raw.value("SELECT CASE typeof(value) WHEN 'real' THEN printf('%.17g', value)"
                            " ELSE quote(value) END FROM t WHERE id = " +
                            std::to_string(i + 1)));
        EXPECT_EQ(quoted(found->second.values[2]), "7");
    }
}

TEST(PageCells, AnOverflowChainThatLoopsCostsOnlyItsOwnRow) {
    RuntimeTree tree;
    const std::string path = tree.file("chain.db");
    {
        RawFile raw(path);
        ASSERT_TRUE(raw.exec("PRAGMA page_size = 4096;"
                             "CREATE TABLE t (id INTEGER PRIMARY KEY, value);"
                             "INSERT INTO t VALUES (1, 'short'), (2, printf('%.12000c', 'z')),"
                             " (3, 'after')"));
    }
    // The long text's first overflow page is named in the last 4 bytes of its cell; that page
    // is made to name itself as the next.
    std::uint32_t first = 0;
    {
        const RecordPages pages(path, false);
        for (std::uint32_t n = 2; n <= pages.pageCount() && first == 0; ++n) {
            const std::string page = pages.page(n);
            // An overflow page begins with the number of the next page, whose top byte is 0 in a
            // file this small, so it does not look like a table leaf. The run of z tells it from
            // other pages; the search stops at the lowest match.
            if (PageCells(page, n, pages.usableSize()).kind() == PageCells::Kind::Other &&
                page.find(std::string(64, 'z')) != std::string::npos) {
                first = n;
            }
        }
    }
    ASSERT_GT(first, 0u);
    // The link is four bytes, highest first: page 3 would be written as 0, 0, 0, 3.
    const std::string self = {static_cast<char>(first >> 24), static_cast<char>(first >> 16),
                              static_cast<char>(first >> 8), static_cast<char>(first)};
    // Pages count from 1, so page 3 starts at byte 2 * 4096 = 8192. This holds only while
    // kPageBytes equals the page size set above.
    RecordFaults::overwrite(path, (first - 1) * RecordFaults::kPageBytes, self);

    const std::map<long long, StoredRow> rows = rowsOnLeaves(RecordPages(path, false));
    EXPECT_EQ(rows.count(1), 1u);
    // The row is dropped whole, not returned with part of its text. Row 3 being found shows that
    // reading goes on past the bad cell.
    EXPECT_EQ(rows.count(2), 0u);
    ASSERT_EQ(rows.count(3), 1u);
    EXPECT_EQ(rows.at(3).values.at(1).bytes, "after");
}

TEST(PageCells, ReadsVarintsOfEveryLength) {
    struct Case {
        std::string bytes;
        bool read;
        std::uint64_t value;
    };
    // Each byte gives seven bits, highest first, and a set top bit means another follows: 81 00 is
    // 1 * 128 + 0 = 128. A ninth byte gives all eight bits, 8 * 7 + 8 = 64, so nine ff bytes fill
    // the integer. The lone 81 promises a byte that is not there. Strings holding a zero byte need
    // their length spelled out, or they would end at it.
    const Case cases[] = {
        {std::string("\x00", 1), true, 0},
        {"\x7f", true, 127},
        {std::string("\x81\x00", 2), true, 128},
        {"\xff\x7f", true, 0x3fff},
        {std::string(8, '\xff') + "\xff", true, ~0ull},
        {std::string(8, '\x80') + "\x01", true, 1},
        {"\x81", false, 0},
    };
    for (const Case& c : cases) {
        std::size_t at = 0;
        std::uint64_t value = 0;
        EXPECT_EQ(PageCells::varint(c.bytes, at, c.bytes.size(), value), c.read);
        if (c.read) {
            EXPECT_EQ(value, c.value);
            // The position must land just past the varint, since whatever follows it is read from
            // there.
            EXPECT_EQ(at, c.bytes.size());
        }
    }
}
