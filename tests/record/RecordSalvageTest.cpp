#include "record/RecordSalvage.hpp"
#include "record/PageCells.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "record/RecordPages.hpp"
#include "support/RecordFaults.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::RecordFaults;
using testsupport::RuntimeTree;

namespace {

constexpr int kQuestions = 10300;
constexpr int kStepsPerQuestion = 10;
// Questions removed before the damage: their pages are free, their bytes left in place.
constexpr int kRemovedFrom = 4001;
constexpr int kRemovedTo = 4300;

/// A record of 10,000 questions of ten steps each (100,000 steps), two learners, and the
/// removed questions' rows still lying on free pages.
void generate(const std::string& path) {
    { const ProgressRecord create(path); }
    RawFile raw(path);
    const std::string count = std::to_string(kQuestions);
    const std::string steps = std::to_string(kQuestions * kStepsPerQuestion);
    ASSERT_TRUE(raw.exec(
        "PRAGMA synchronous = OFF; BEGIN;"
        "INSERT INTO learners (id, name, created_at, settings) VALUES (2, 'Mia',"
        " '2026-01-01T08:00:00.000Z', 'level = 3');"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
        count +
        ") INSERT INTO questions (id, started_at, finished_at, first, second, source, product,"
        " mistakes, outcome, learner_id) SELECT x, strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01',"
        " '+' || (x * 7) || ' minutes'), CASE WHEN x % 4 > 0 THEN strftime('%Y-%m-%dT%H:%M:%fZ',"
        " '2026-01-01', '+' || (x * 7 + 1) || ' minutes') END, 100 + x % 900, 7 + x % 90,"
        " 'NOVICE', (100 + x % 900) * (7 + x % 90) * 100003, x % 3, 'finished', 1 + x % 2"
        " FROM n;"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
        steps +
        ") INSERT INTO steps (question_id, at, phase, grid_row, grid_column, upper_digit,"
        " lower_digit, carry_in, expected, typed, units_typed, carry_typed, correct, mistake,"
        " seconds) SELECT (x + 9) / 10, strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01',"
        " '+' || ((x + 9) / 10 * 7) || ' minutes', '+' || (x % 10 * 5) || ' seconds'),"
        " 'multiply', 4, x % 9, 1 + x % 9, 7, 0, (1 + x % 9) * 7 * 1000, (1 + x % 9) * 7,"
        " (1 + x % 9) * 7 % 10, (1 + x % 9) * 7 / 10, x % 5 != 0,"
        " CASE WHEN x % 5 = 0 THEN 'table_slip' END, CASE WHEN x % 3 = 0 THEN 2 ELSE 2.5 END"
        " FROM n;"
        "PRAGMA secure_delete = OFF;"
        "DELETE FROM steps WHERE question_id BETWEEN " +
        std::to_string(kRemovedFrom) + " AND " + std::to_string(kRemovedTo) +
        "; DELETE FROM questions WHERE id BETWEEN " + std::to_string(kRemovedFrom) + " AND " +
        std::to_string(kRemovedTo) + "; COMMIT"));
}

/// The ids of the rows a page holds (none for a page that is no table leaf).
std::set<long long> idsOnPage(const std::string& path, long long number) {
    const RecordPages pages(path, false);
    const auto n = static_cast<std::uint32_t>(number);
    std::set<long long> ids;
    for (const StoredRow& row :
         PageCells(pages.page(n), n, pages.usableSize()).rows([&pages](std::uint32_t p) {
             return pages.page(p);
         })) {
        ids.insert(row.rowid);
    }
    return ids;
}

long long middleOf(const std::vector<std::string>& pages) {
    return pages.empty() ? 0 : std::stoll(pages[pages.size() / 2]);
}

/// The ids of the rows of `table` in `ours` that differ from those in `theirs` (or are missing
/// there), both attached to one connection.
std::set<long long> differing(RawFile& raw, const std::string& ours, const std::string& theirs,
                              const std::string& table) {
    std::set<long long> ids;
    for (const std::string& id : raw.rows("SELECT id FROM (SELECT * FROM " + ours + "." + table +
                                          " EXCEPT SELECT * FROM " + theirs + "." + table + ")")) {
        ids.insert(std::stoll(id));
    }
    return ids;
}

} // namespace

// A damaged record's salvage loses at most the rows stored on its one bad page: the rows SQL
// cannot reach through a bad root, interior page or list of contents are read page by page.
TEST(RecordSalvage, OneBadPageLosesAtMostTheRowsStoredOnIt) {
    struct Case {
        const char* name;
        /// The table whose rows the page holds ("" when it holds none of the record's rows).
        const char* holds;
        /// The bad page, picked in the sound file.
        std::function<long long(RawFile&)> page;
        /// Where in the page the damage starts.
        long long from;
    };
    const Case cases[] = {
        {"a leaf page of steps", "steps",
         [](RawFile& raw) {
             return middleOf(raw.rows("SELECT pageno FROM dbstat WHERE name = 'steps'"
                                      " AND pagetype = 'leaf' ORDER BY pageno"));
         },
         0},
        {"a leaf page of questions", "questions",
         [](RawFile& raw) {
             return middleOf(raw.rows("SELECT pageno FROM dbstat WHERE name = 'questions'"
                                      " AND pagetype = 'leaf' ORDER BY pageno"));
         },
         0},
        {"an interior page of steps", "",
         [](RawFile& raw) {
             return middleOf(raw.rows("SELECT pageno FROM dbstat WHERE name = 'steps'"
                                      " AND pagetype = 'internal' AND path <> '/'"
                                      " ORDER BY pageno"));
         },
         0},
        {"the root page of steps", "",
         [](RawFile& raw) {
             return std::stoll(raw.value("SELECT rootpage FROM sqlite_schema"
                                         " WHERE name = 'steps'"));
         },
         0},
        {"page 1 past its header", "", [](RawFile&) { return 1LL; }, 100},
        {"an index page", "",
         [](RawFile& raw) {
             return middleOf(raw.rows("SELECT pageno FROM dbstat WHERE name = 'steps_by_time'"
                                      " AND pagetype = 'leaf' ORDER BY pageno"));
         },
         0},
    };
    RuntimeTree tree;
    const std::string sound = tree.file("sound.db");
    generate(sound);
    {
        RawFile raw(sound);
        ASSERT_EQ(raw.value("SELECT COUNT(*) FROM steps"), "100000");
        ASSERT_GT(std::stoll(raw.value("PRAGMA freelist_count")), 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string spoilt = tree.file(std::string("spoilt-") + c.name + ".db");
        fs::copy_file(sound, spoilt);
        long long page = 0;
        {
            RawFile raw(sound);
            page = c.page(raw);
        }
        ASSERT_GT(page, 0);
        const std::set<long long> onPage = idsOnPage(sound, page);
        // Page 1 holds the list of the file's contents, none of the record's rows.
        ASSERT_TRUE(std::string(c.holds).empty() || !onPage.empty());
        RecordFaults::overwrite(spoilt, (page - 1) * RecordFaults::kPageBytes + c.from,
                                std::string(RecordFaults::kPageBytes - c.from, '\xa5'));

        const std::string salvaged = tree.file(std::string("salvaged-") + c.name + ".db");
        { const ProgressRecord fresh(salvaged); }
        RawFile raw(salvaged);
        const RecordSalvage::Counts counts = RecordSalvage::copyAll(spoilt, false, raw.handle());

        ASSERT_TRUE(counts.finished);
        ASSERT_TRUE(raw.exec("ATTACH '" + sound + "' AS sound"));

        const std::set<long long> lostSteps =
            std::string(c.holds) == "steps" ? onPage : std::set<long long>{};
        const std::set<long long> lostQuestions =
            std::string(c.holds) == "questions" ? onPage : std::set<long long>{};
        // Exactly the page's rows are gone; no other row is lost, changed or brought back.
        EXPECT_EQ(differing(raw, "sound", "main", "steps"), lostSteps);
        EXPECT_EQ(differing(raw, "main", "sound", "steps"), std::set<long long>{});
        EXPECT_EQ(differing(raw, "sound", "main", "questions"), lostQuestions);
        // A question lost from its page keeps a bare row for its steps to belong to.
        EXPECT_EQ(differing(raw, "main", "sound", "questions"), lostQuestions);
        EXPECT_EQ(differing(raw, "sound", "main", "learners"), std::set<long long>{});
        EXPECT_EQ(differing(raw, "main", "sound", "learners"), std::set<long long>{});
        EXPECT_EQ(raw.value("SELECT COUNT(*) FROM main.questions WHERE id BETWEEN " +
                            std::to_string(kRemovedFrom) + " AND " + std::to_string(kRemovedTo)),
                  "0");

        const int held = kQuestions - (kRemovedTo - kRemovedFrom + 1);
        EXPECT_EQ(counts.questionsKept, held - static_cast<int>(lostQuestions.size()));
        EXPECT_EQ(counts.questionsTotal, held);
        EXPECT_EQ(counts.stepsKept, 100000 - static_cast<int>(lostSteps.size()));
        EXPECT_EQ(raw.value("PRAGMA main.foreign_key_check"), "");
    }
}

// A record replaced while the program runs keeps its own learners under their names; this
// run's questions go to the learner that stands for theirs.
TEST(RecordSalvage, ARecordReplacedMidRunKeepsItsLearnersNames) {
    struct Case {
        const char* name;
        /// The learners of the file put in place (learner 1 first).
        std::vector<std::string> theirs;
        /// The id this run's questions are found under, and the learners the file then holds.
        long long under;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"the same learner by id", {"Ben", "Mia"}, 2, {"1|Ben", "2|Mia"}},
        {"the learner of that name", {"Ben", "Zoe", "mia"}, 3, {"1|Ben", "2|Zoe", "3|mia"}},
        {"no such learner", {"Ben", "Zoe"}, 3, {"1|Ben", "2|Zoe", "3|Mia"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeTree tree;
        const std::string path = tree.file("resources/progress.db");
        ProgressRecord record(path);
        long long mia = 0;
        ASSERT_EQ(record.addLearner("Mia", mia), LearnerChange::Done);
        ASSERT_EQ(mia, 2);
        ASSERT_TRUE(record.chooseLearner(mia));
        for (int q = 0; q < 2; ++q) {
            ASSERT_GT(record.startQuestion(work(60 + q, 4)), 0);
            ASSERT_GT(record.addStep(Step::multiply(1, 4).at(0, 4).answered(true), "", 1.0), 0);
            ASSERT_TRUE(record.endQuestion("finished"));
        }
        ASSERT_TRUE(allWritten(record));

        const std::string other = tree.file("backup.db");
        {
            ProgressRecord theirs(other);
            ASSERT_EQ(theirs.renameLearner(1, c.theirs[0]), LearnerChange::Done);
            for (std::size_t l = 1; l < c.theirs.size(); ++l) {
                long long id = 0;
                ASSERT_EQ(theirs.addLearner(c.theirs[l], id), LearnerChange::Done);
            }
        }
        fs::rename(other, path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");

        // The next question finds the file replaced and carries this run's questions over.
        ASSERT_GT(record.startQuestion(work(62, 4)), 0);
        ASSERT_GT(record.addStep(Step::multiply(2, 4).at(0, 3).answered(true), "", 1.0), 0);
        ASSERT_TRUE(record.endQuestion("finished"));
        // The application's next update finds another file at the path.
        record.advance();
        ASSERT_TRUE(allWritten(record));
        EXPECT_EQ(record.notice().kind, RecordNotice::Kind::Recreated);
        EXPECT_EQ(record.learner(), c.under);

        RawFile raw(path);
        EXPECT_EQ(raw.rows("SELECT id, name FROM learners ORDER BY id"), c.after);
        EXPECT_EQ(raw.rows("SELECT first, learner_id FROM questions ORDER BY id"),
                  (std::vector<std::string>{"60|" + std::to_string(c.under),
                                            "61|" + std::to_string(c.under),
                                            "62|" + std::to_string(c.under)}));
        EXPECT_EQ(raw.value("SELECT COUNT(*) FROM steps"), "3");
    }
}
