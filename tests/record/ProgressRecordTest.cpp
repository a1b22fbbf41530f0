/*
 * Checks the record in normal use, mainly by comparing it with the SQLite file: calls on
 * ProgressRecord must give the expected rows, and rows inserted by plain SQL must give the
 * expected figures. Tests that write through the record and then look with RawFile call allWritten
 * in between. Times are passed in through localAt, so days, averages and file names do not depend
 * on when the tests run. KnownMonthTest repeats the figures in three time zones, and the last
 * tests compare the exported CSV files byte for byte and cover folders that cannot take them.
 */
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";

// The comma is added once out holds text, so none stands at the front.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : ",") + part;
    }
    return out;
}

} // namespace

TEST(ProgressRecordTest, NewFileHasTheDocumentedLayout) {
    RuntimeTree tree;
    {
        const ProgressRecord record;
        ASSERT_TRUE(record.available());
        EXPECT_EQ(record.status(), ProgressRecord::Status::Open);
        EXPECT_EQ(record.movedAside(), "");
        // Declared after record and so destroyed before it. That leaves the record as the last
        // connection to close, which is when SQLite can fold in the log and remove it.
        RawFile raw(tree.file(kFile));
        EXPECT_EQ(raw.value("PRAGMA journal_mode"), "wal");
    }
    // Closed after the full check found it sound: the log is folded into the one file.
    EXPECT_FALSE(fs::exists(tree.file("resources/progress.db-wal")));
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.value("PRAGMA user_version"), std::to_string(ProgressRecord::kFormatVersion));
    // One row of the record's identity and count of writes.
    EXPECT_EQ(joined(raw.rows("SELECT name || ' ' || type FROM pragma_table_info('record_meta')")),
              "id INTEGER,identity TEXT,generation INTEGER,log_base INTEGER,"
              "facts_counted_to INTEGER");
    // Each learner's tries at each fact by day, derived from the steps.
    EXPECT_EQ(joined(raw.rows("SELECT name || ' ' || type || ' ' || pk"
                              " FROM pragma_table_info('fact_days')")),
              "learner_id INTEGER 1,low INTEGER 2,high INTEGER 3,day INTEGER 4,tries INTEGER 0,"
              "right_tries INTEGER 0,timed_right INTEGER 0,right_seconds REAL 0,"
              "slowest_right REAL 0,last_right INTEGER 0");
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM record_meta"), "1");
    // RowsAreWrittenAsDocumented reads this table with SELECT *, so a column added or moved here
    // changes that test's expected row too.
    EXPECT_EQ(joined(raw.rows("SELECT name || ' ' || type FROM pragma_table_info('questions')")),
              "id INTEGER,started_at TEXT,finished_at TEXT,first INTEGER,second INTEGER,"
              "source TEXT,direction TEXT,autozeroes INTEGER,highlight INTEGER,"
              "crosscarry INTEGER,inputhint INTEGER,hints INTEGER,product INTEGER,"
              "mistakes INTEGER,outcome TEXT,learner_id INTEGER");
    EXPECT_EQ(joined(raw.rows("SELECT name || ' ' || type FROM pragma_table_info('learners')")),
              "id INTEGER,name TEXT,created_at TEXT,last_used_at TEXT,settings TEXT,"
              "removed_at TEXT");
    EXPECT_EQ(raw.value("SELECT \"table\" FROM pragma_foreign_key_list('questions')"), "learners");
    // A fresh record has one learner, whose every question is.
    EXPECT_EQ(raw.value("SELECT COUNT(*) || ' ' || MIN(id) FROM learners"), "1 1");
    EXPECT_EQ(joined(raw.rows("SELECT name || ' ' || type FROM pragma_table_info('steps')")),
              "id INTEGER,question_id INTEGER,at TEXT,phase TEXT,grid_row INTEGER,"
              "grid_column INTEGER,upper_digit INTEGER,lower_digit INTEGER,carry_in INTEGER,"
              "expected INTEGER,typed INTEGER,units_typed INTEGER,carry_typed INTEGER,"
              "correct INTEGER,mistake TEXT,seconds REAL");
    EXPECT_EQ(raw.value("SELECT \"table\" FROM pragma_foreign_key_list('steps')"), "questions");
    // The queries by time and by box are served by indexes.
    const std::string plan =
        joined(raw.rows("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM steps WHERE at >= '2026'"));
    // SQLite names the index it chose in the plan's text. A full scan would not mention
    // steps_by_time, and the plan is printed when the check fails.
    EXPECT_NE(plan.find("steps_by_time"), std::string::npos) << plan;
}

TEST(ProgressRecordTest, ReopeningKeepsTheRowsAndTheLayout) {
    RuntimeTree tree;
    {
        ProgressRecord record;
        // The record is closed without allWritten, so closing has to bring the pending row into
        // the file for the check below to find it.
        ASSERT_GT(record.startQuestion(work(12, 34)), 0);
    }
    ProgressRecord again;
    ASSERT_TRUE(again.available());
    EXPECT_GT(again.startQuestion(work(5, 6)), 0);
    ASSERT_TRUE(allWritten(again));
    RawFile raw(tree.file(kFile));
    // The second run's question gets id 2: numbering goes on from the rows already in the file.
    EXPECT_EQ(raw.rows("SELECT id, first FROM questions ORDER BY id"),
              (std::vector<std::string>{"1|12", "2|5"}));
}

TEST(ProgressRecordTest, RowsAreWrittenAsDocumented) {
    RuntimeTree tree;
    ProgressRecord record;
    // The flags alternate between 1 and 0 so that two neighbouring columns written in the wrong
    // order would show. The direction 1 is stored as LTOR, and the product as 123 * 45 = 5535.
    WorkStarted w = work(123, 45, 2);
    w.direction = 1;
    w.autozeroes = 1;
    w.highlight = 0;
    w.crosscarry = 1;
    w.inputhint = 0;
    w.hints = 1;
    const long long q = record.startQuestion(w, localAt(0, 9, 0));
    ASSERT_GT(q, 0);
    // The question stays current, and takes the steps that follow, until endQuestion sets this
    // back to 0.
    EXPECT_EQ(record.currentQuestion(), q);

    // 3 × 5 = 15 typed as 6 with the carry blank: wrong.
    EXPECT_GT(
        record.addStep(Step::multiply(3, 5).at(4, 6).typed(6), "table", 2.25, localAt(0, 9, 1)), 0);
    // Units 5 and carry 1 are stored together as typed 15, where the step before, with its carry
    // blank, has typed 6 and a NULL carry. The mistake name is dropped because the answer is
    // right.
    EXPECT_GT(record.addStep(Step::multiply(3, 5).at(4, 6).typed(5, 1), "ignored when right", 1.5,
                             localAt(0, 9, 2)),
              0);
    // The column holds 5 and 9 with 1 carried in, which makes the expected 15. The row stores the
    // carry and the expected sum, but NULL for both digits.
    StepChecked add;
    add.phase = StepPhase::Add;
    add.gridRow = 7;
    add.gridColumn = 3;
    add.upperDigit = 4; // Adding stores no digits even when some are handed over.
    add.lowerDigit = 2;
    add.columnDigits = {5, 9};
    add.carryIn = 1;
    add.expected = 15;
    add.unitsTyped = 5;
    add.carryTyped = 1;
    add.correct = true;
    EXPECT_GT(record.addStep(add, "", 3.0, localAt(0, 9, 3)), 0);
    // Expected, carry in and carry typed keep their defaults, which reach the row as 0, 0 and
    // NULL. The step is wrong yet has an empty mistake name, and that is stored as NULL, not as
    // empty text.
    StepChecked zero;
    zero.phase = StepPhase::Zero;
    zero.gridRow = 5;
    zero.gridColumn = 7;
    zero.unitsTyped = 1;
    zero.correct = false;
    EXPECT_GT(record.addStep(zero, "", 0.5, localAt(0, 9, 4)), 0);
    ASSERT_TRUE(allWritten(record));
    RawFile raw(tree.file(kFile));
    // Looked at before the end is recorded: an open question has neither an outcome nor a
    // finishing time.
    EXPECT_EQ(raw.value("SELECT outcome IS NULL AND finished_at IS NULL FROM questions"), "1");
    EXPECT_TRUE(record.endQuestion("finished", localAt(0, 9, 5, 30)));
    EXPECT_EQ(record.currentQuestion(), 0);
    ASSERT_TRUE(allWritten(record));

    // The file's only question; its id is the one every step refers to.
    const std::string id = raw.value("SELECT id FROM questions");
    const std::string started = ProgressRecord::timestamp(localAt(0, 9, 0));
    const std::string finished = ProgressRecord::timestamp(localAt(0, 9, 5, 30));
    // The 2 before the outcome is the mistake count, from the first multiply step and the zero
    // step. The final 1 is the learner.
    EXPECT_EQ(raw.rows("SELECT * FROM questions"),
              std::vector<std::string>{id + "|" + started + "|" + finished +
                                       "|123|45|INTERMEDIATE|LTOR|1|0|1|0|1|5535|2|finished|1"});
    const std::string at1 = ProgressRecord::timestamp(localAt(0, 9, 1));
    const std::string at2 = ProgressRecord::timestamp(localAt(0, 9, 2));
    const std::string at3 = ProgressRecord::timestamp(localAt(0, 9, 3));
    const std::string at4 = ProgressRecord::timestamp(localAt(0, 9, 4));
    EXPECT_EQ(raw.rows("SELECT question_id, at, phase, grid_row, grid_column, upper_digit,"
                       " lower_digit, carry_in, expected, typed, units_typed, carry_typed,"
                       " correct, mistake, seconds FROM steps ORDER BY id"),
              (std::vector<std::string>{
                  id + "|" + at1 + "|multiply|4|6|3|5|0|15|6|6|NULL|0|table|2.25",
                  id + "|" + at2 + "|multiply|4|6|3|5|0|15|15|5|1|1|NULL|1.5",
                  id + "|" + at3 + "|add|7|3|NULL|NULL|1|15|15|5|1|1|NULL|3.0",
                  id + "|" + at4 + "|zero|5|7|NULL|NULL|0|0|1|1|NULL|0|NULL|0.5",
              }));
}

TEST(ProgressRecordTest, TimestampsAreUtcWithMilliseconds) {
    // The milliseconds are added to a whole second so that they must come through unchanged. A
    // whole second is still written with .000, so the texts have one length and sort in time
    // order, which text comparisons such as at >= '2026' need.
    const auto at = Clock::from_time_t(1797330375) + std::chrono::milliseconds(123);
    EXPECT_EQ(ProgressRecord::timestamp(at), "2026-12-15T10:26:15.123Z");
    EXPECT_EQ(ProgressRecord::timestamp(Clock::from_time_t(1797330375)),
              "2026-12-15T10:26:15.000Z");
}

TEST(ProgressRecordTest, EachOutcomeClosesTheQuestion) {
    struct Case {
        const char* outcome;
        const char* row;
    };
    // The number after the bar tells whether finished_at is set. A restarted or abandoned question
    // is closed by its outcome alone and keeps a NULL finishing time.
    const Case cases[] = {
        {"finished", "finished|1"},
        {"restarted", "restarted|0"},
        {"abandoned", "abandoned|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        RuntimeTree tree;
        ProgressRecord record;
        ASSERT_GT(record.startQuestion(work(7, 8)), 0);
        EXPECT_TRUE(record.endQuestion(c.outcome));
        // The question is over: a second end and a late step change nothing.
        EXPECT_FALSE(record.endQuestion("abandoned"));
        // The late step is a wrong one on purpose: if it were taken, both the step count and the
        // mistake count checked below would be 1 instead of 0.
        EXPECT_EQ(record.addStep(Step::multiply(7, 8).at(4, 5).answered(false), "table", 1.0), 0);
        ASSERT_TRUE(allWritten(record));
        RawFile raw(tree.file(kFile));
        EXPECT_EQ(raw.rows("SELECT outcome, finished_at IS NOT NULL FROM questions"),
                  std::vector<std::string>{c.row});
        EXPECT_EQ(
            raw.value("SELECT (SELECT COUNT(*) FROM steps) || '|' || mistakes FROM questions"),
            "0|0");
    }
}

TEST(ProgressRecordTest, NothingIsWrittenWithoutAQuestionOrForAnUnknownOutcome) {
    RuntimeTree tree;
    ProgressRecord record;
    EXPECT_EQ(record.addStep(Step::multiply(2, 3).at(4, 5).answered(true), "", 1.0), 0);
    EXPECT_FALSE(record.endQuestion("finished"));
    record.startQuestion(work(2, 3));
    // An unknown outcome is refused and the question stays open, so its id is still current and
    // its outcome still NULL.
    EXPECT_FALSE(record.endQuestion("done"));
    EXPECT_NE(record.currentQuestion(), 0);
    ASSERT_TRUE(allWritten(record));
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM steps"), "0");
    EXPECT_EQ(raw.value("SELECT outcome IS NULL FROM questions"), "1");
}

namespace {

// A learner's month, written by plain SQL with only the documented columns, as another tool
// would. The figures each test expects are worked out by hand from these rows; "today" is
// 15 December 2026 at 20:00 local time, and day -1 is the 14th.
void writeKnownMonth(RawFile& raw) {
    // Days are counted from today, so -1 is yesterday, and the times are local. The -1 hour marks
    // a question without a finishing time.
    struct Question {
        int id;
        int day, hour, minute;
        int finishDay, finishHour, finishMinute; // finishHour < 0: not finished
        int first, second;
        const char* source;
        int mistakes;
        const char* outcome;
    };
    const Question questions[] = {
        {1, 0, 9, 0, 0, 9, 10, 12, 3, "BEGINNER", 1, "finished"},
        {2, 0, 10, 0, 0, 10, 5, 7, 8, "NOVICE", 0, "finished"},
        {3, 0, 11, 0, 0, 11, 5, 23, 4, "TYPED", 0, "finished"},
        {4, 0, 12, 0, 0, -1, 0, 9, 9, "EXPERT", 1, "restarted"},
        // Started late on the 14th, finished after midnight: counts on the 15th.
        {5, -1, 23, 0, 0, 0, 30, 6, 7, "BEGINNER", 1, "finished"},
        {6, -20, 10, 0, -20, 10, 10, 8, 7, "NOVICE", 1, "finished"},
        // Beyond the last 30 days.
        {7, -40, 10, 0, -40, 10, 10, 3, 3, "BEGINNER", 1, "finished"},
    };
    for (const Question& q : questions) {
        // The text is pasted into the SQL, so a time brings its own quotes while NULL must stay
        // bare.
        const std::string finished =
            q.finishHour < 0 ? "NULL"
                             : "'" +
                                   ProgressRecord::timestamp(
                                       localAt(q.finishDay, q.finishHour, q.finishMinute)) +
                                   "'";
        // A failed insert returns from this function at once. As SetUp calls it, the failure also
        // keeps the test body from running on half a month. No learner_id is given, yet the
        // figures expected later count these questions for the current learner.
        ASSERT_TRUE(raw.exec(
            "INSERT INTO questions (id, started_at, finished_at, first, second, source,"
            " direction, autozeroes, highlight, crosscarry, inputhint, hints, product, mistakes,"
            " outcome) VALUES (" +
            std::to_string(q.id) + ", '" +
            ProgressRecord::timestamp(localAt(q.day, q.hour, q.minute)) + "', " + finished + ", " +
            std::to_string(q.first) + ", " + std::to_string(q.second) + ", '" + q.source +
            "', 'RTOL', 1, 1, 1, 0, 1, " + std::to_string(q.first * q.second) + ", " +
            std::to_string(q.mistakes) + ", '" + q.outcome + "')"))
            << sqlite3_errmsg(raw.handle());
    }
    // Inside this function the name hides support::Step. The text members are SQL literals: NULL
    // is written bare and mistake names come with their own quotes.
    struct Step {
        int question;
        int day, hour, minute;
        const char* phase;
        int row, column;
        const char* upper;
        const char* lower;
        int correct;
        const char* mistake;
        const char* seconds;
    };
    const Step steps[] = {
        {1, 0, 9, 1, "multiply", 4, 5, "2", "3", 0, "'table_slip'", "2.0"},
        {1, 0, 9, 2, "multiply", 4, 5, "2", "3", 1, "NULL", "1.5"}, // same box again
        {1, 0, 9, 3, "multiply", 4, 4, "1", "3", 1, "NULL", "1.0"},
        {2, 0, 10, 1, "multiply", 4, 5, "7", "8", 1, "NULL", "3.0"},
        {2, 0, 10, 3, "add", 6, 4, "NULL", "NULL", 1, "NULL", "1.0"},
        {3, 0, 11, 1, "multiply", 4, 5, "3", "4", 1, "NULL", "1.0"},
        {3, 0, 11, 2, "multiply", 4, 4, "2", "4", 1, "NULL", "1.0"},
        {4, 0, 12, 1, "multiply", 4, 5, "9", "9", 0, "'carry_not_added'", "4.0"},
        {4, 0, 12, 2, "zero", 5, 5, "NULL", "NULL", 1, "NULL", "0.5"},
        // The box first tried on the 14th and put right today, in a question finished today.
        {5, -1, 23, 30, "multiply", 4, 5, "6", "7", 0, "'table_slip'", "2.0"},
        {5, 0, 0, 20, "multiply", 4, 5, "6", "7", 1, "NULL", "2.0"},
        {5, 0, 0, 25, "add", 6, 5, "NULL", "NULL", 1, "NULL", "1.0"},
        {6, -20, 10, 1, "multiply", 4, 5, "8", "7", 0, "'table_slip'", "3.0"},
        {6, -20, 10, 2, "multiply", 4, 5, "8", "7", 1, "NULL", "2.0"},
        {7, -40, 10, 1, "multiply", 4, 5, "3", "3", 0, "'carry_not_added'", "1.0"},
        {7, -40, 10, 2, "multiply", 4, 5, "3", "3", 1, "NULL", "1.0"},
    };
    // Expected, typed and units typed are 0 in all these rows, so the figures have to come from
    // the correct and mistake columns, not from comparing answers.
    for (const Step& s : steps) {
        ASSERT_TRUE(raw.exec(
            std::string("INSERT INTO steps (question_id, at, phase, grid_row, grid_column,"
                        " upper_digit, lower_digit, carry_in, expected, typed, units_typed,"
                        " carry_typed, correct, mistake, seconds) VALUES (") +
            std::to_string(s.question) + ", '" +
            ProgressRecord::timestamp(localAt(s.day, s.hour, s.minute)) + "', '" + s.phase + "', " +
            std::to_string(s.row) + ", " + std::to_string(s.column) + ", " + s.upper + ", " +
            s.lower + ", 0, 0, 0, 0, NULL, " + std::to_string(s.correct) + ", " + s.mistake + ", " +
            s.seconds + ")"))
            << sqlite3_errmsg(raw.handle());
    }
}

// A time zone on one side of UTC or the other, so local days and UTC days differ by many hours.
struct Zone {
    // In this notation the number is the hours to add to local time to reach UTC: AAA-12 is twelve
    // hours ahead of UTC and BBB5 five hours behind.
    const char* tz;
    const char* name;
};

// The known month read in each zone: the record is opened and the rows written with the zone set.
class KnownMonthTest : public ::testing::TestWithParam<Zone> {
protected:
    // Runs after the members below are constructed, so the zone is set and the record has already
    // made the tables that raw fills.
    void SetUp() override { writeKnownMonth(raw); }

    // Members are built in the order written and destroyed in reverse. The zone has to come first
    // so that it holds for opening the record and for its closing, and the tree has to be there
    // before the record creates its file. raw opens last because it fills tables the record
    // creates.
    const TimeZone inZone{GetParam().tz};
    RuntimeTree tree;
    ProgressRecord record;
    RawFile raw{tree.file(kFile)};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Zones, KnownMonthTest,
                         ::testing::Values(Zone{"UTC0", "Utc"}, Zone{"AAA-12", "TwelveEast"},
                                           Zone{"BBB5", "FiveWest"}),
                         [](const ::testing::TestParamInfo<Zone>& zone) {
                             // The short names are used because test names may hold letters,
                             // digits and underscores only, and a zone such as AAA-12 has a
                             // hyphen.
                             return std::string(zone.param.name);
                         });

TEST_P(KnownMonthTest, TodayFromRowsWrittenByAnotherTool) {
    const TodayFigures today = record.today(localAt(0, 20, 0));
    // Questions 1, 2, 3 were started and finished today, 1 with a wrong step; 5 was
    // finished today after midnight, with a wrong step.
    EXPECT_EQ(today.finished, 4);
    // The order is that of the ids 1, 2, 3 and 5. By finishing time question 5, done at 00:30,
    // would stand first and give false, false, true, true.
    EXPECT_EQ(today.stars, (std::vector<bool>{false, true, true, false}));
    // The list ends with a question that had a mistake, so the run is 0 even though two clean ones
    // stand in the middle.
    EXPECT_EQ(today.cleanRun, 0);
    // The boxes of today's questions: q1 two (one wrong at first), q2 two, q3 two, q4 (not
    // finished, started today) two (one wrong), q5 two (one wrong, on the 14th).
    EXPECT_EQ(today.firstTries, 10);
    // Ten boxes less the three whose first try was wrong, in questions 1, 4 and 5. The right
    // answers given later in two of those boxes do not change that.
    EXPECT_EQ(today.rightFirstTime, 7);

    // The next morning nothing has been done yet.
    const TodayFigures tomorrow = record.today(localAt(1, 8, 0));
    // The same rows read twelve hours later, past local midnight, give an empty day.
    EXPECT_EQ(tomorrow.finished, 0);
    EXPECT_EQ(tomorrow.firstTries, 0);
    EXPECT_TRUE(tomorrow.stars.empty());
    EXPECT_EQ(tomorrow.cleanRun, 0);
}

TEST_P(KnownMonthTest, FiguresFromRowsWrittenByAnotherTool) {
    const ProgressFigures f = record.figures(localAt(0, 20, 0));
    ASSERT_EQ(f.days.size(), 14u);
    EXPECT_EQ(f.days.front().date, "2026-12-02");
    EXPECT_EQ(f.days[12].date, "2026-12-14");
    EXPECT_EQ(f.days.back().date, "2026-12-15");
    // These are 2 to 13 December. Question 6, from 25 November, is too old for this list but still
    // counts in the 30 days of the facts below.
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(f.days[i].finished + f.days[i].firstTries, 0) << f.days[i].date;
    }
    // Question 5, begun on the 14th, belongs to the 15th where it was finished.
    EXPECT_EQ(f.days[12].finished + f.days[12].firstTries, 0);
    EXPECT_EQ(f.days[13].finished, 4);
    EXPECT_EQ(f.days[13].firstTries, 10);
    EXPECT_EQ(f.days[13].rightFirstTime, 7);

    // Every multiply step of the last 30 days is a try, repeats included: 2 × 3 was answered wrong
    // and then right, which makes 2 tries and 1 wrong.
    struct Fact {
        int upper, lower, tries, wrong;
    };
    const Fact facts[] = {{2, 3, 2, 1}, {1, 3, 1, 0}, {7, 8, 1, 0}, {3, 4, 1, 0},
                          {2, 4, 1, 0}, {9, 9, 1, 0}, {6, 7, 2, 1}, {8, 7, 2, 1}};
    int tries = 0;
    for (const Fact& fact : facts) {
        // The table is indexed from 0 by digit less one, upper digit first, so 8 × 7 is found at
        // [7][6] and 7 × 8 at [6][7].
        const FactFigures& got = f.facts[fact.upper - 1][fact.lower - 1];
        EXPECT_EQ(got.tries, fact.tries) << fact.upper << " x " << fact.lower;
        EXPECT_EQ(got.wrong, fact.wrong) << fact.upper << " x " << fact.lower;
        tries += fact.tries;
    }
    // The sum over the whole table must equal the 11 tries listed above, which shows that no other
    // fact has picked up a try, such as one from an add or zero step.
    int allTries = 0;
    for (const auto& row : f.facts) {
        for (const FactFigures& fact : row) {
            allTries += fact.tries;
        }
    }
    // 3 × 3 was practised 40 days ago only; 7 × 8 and 8 × 7 are kept apart; the carry not
    // added on 9 × 9 had the fact right.
    EXPECT_EQ(allTries, tries);
    EXPECT_EQ(f.facts[2][2].tries, 0);

    // The three slips come from questions 1, 5 and 6. The carry not added in question 7 is 40 days
    // old and left out, so question 4's is the only one.
    EXPECT_EQ(f.mistakes, (std::vector<std::pair<std::string, int>>{{"table_slip", 3},
                                                                    {"carry_not_added", 1}}));
    // Finished questions are counted over all time, so question 7 is in and the restarted question
    // 4 is out.
    EXPECT_EQ(f.totalFinished, 6);
    // Each question from its start to its last step: 3, 3, 2, 2 minutes today, 2 and 2 for
    // q6 and q7; q5 only its last five minutes, its two longer gaps left out.
    EXPECT_NEAR(f.secondsPractised, 1140.0, 0.01);
    // Also over all time: questions 1, 5 and 7 are BEGINNER, 2 and 6 NOVICE, and 3 TYPED. EXPERT
    // has no entry because its one question was not finished.
    EXPECT_EQ(f.finishedBySource, (std::vector<std::pair<std::string, int>>{
                                      {"BEGINNER", 3}, {"NOVICE", 2}, {"TYPED", 1}}));
}

TEST(ProgressRecordTest, TheProgramsOwnRowsMakeTheFigures) {
    RuntimeTree tree;
    ProgressRecord record;
    // A clean question, then one with a wrong try at its second box.
    record.startQuestion(work(2, 3), localAt(0, 9, 0));
    record.addStep(Step::multiply(2, 3).at(4, 5).answered(true), "", 1.0, localAt(0, 9, 1));
    record.endQuestion("finished", localAt(0, 9, 2));
    // The last argument makes this a TYPED question, as the sources at the end show. 34 × 2 fills
    // one box for 4 × 2 and one for 3 × 2.
    record.startQuestion(work(34, 2, 0, true), localAt(0, 10, 0));
    record.addStep(Step::multiply(4, 2).at(4, 5).answered(true), "", 1.0, localAt(0, 10, 1));
    record.addStep(Step::multiply(3, 2).at(4, 4).answered(false), "table_slip", 2.0,
                   localAt(0, 10, 2));
    record.addStep(Step::multiply(3, 2).at(4, 4).answered(true), "", 1.0, localAt(0, 10, 3));
    record.endQuestion("finished", localAt(0, 10, 4));

    // Asked before allWritten, so today's figures must be right even if rows are still waiting to
    // be written.
    const TodayFigures today = record.today(localAt(0, 12, 0));
    EXPECT_EQ(today.finished, 2);
    EXPECT_EQ(today.stars, (std::vector<bool>{true, false}));
    EXPECT_EQ(today.cleanRun, 0);
    // One box in the first question and two in the second. The second answer in box (4, 4) is not
    // a first try, so of the three, two were right first time.
    EXPECT_EQ(today.firstTries, 3);
    EXPECT_EQ(today.rightFirstTime, 2);
    ASSERT_TRUE(allWritten(record));
    const ProgressFigures f = record.figures(localAt(0, 12, 0));
    // Row 2 and column 1 stand for 3 × 2, which was answered wrong and then right.
    EXPECT_EQ(f.facts[2][1].tries, 2);
    EXPECT_EQ(f.facts[2][1].wrong, 1);
    EXPECT_EQ(f.finishedBySource,
              (std::vector<std::pair<std::string, int>>{{"BEGINNER", 1}, {"TYPED", 1}}));
    // From each start to the last step: one minute and three.
    EXPECT_NEAR(f.secondsPractised, 240.0, 0.01);
}

TEST(ProgressRecordTest, CsvExportQuotesAsRfc4180) {
    RuntimeTree tree;
    ProgressRecord record;
    // The learner's name closes each line, quoted like any other field.
    ASSERT_EQ(record.renameLearner(record.learner(), "Mia \"Bee\", B."), LearnerChange::Done);
    // A field that holds a comma or a quote is put in quotes, and each quote inside it is doubled.
    const std::string learner = "1,\"Mia \"\"Bee\"\", B.\"";
    record.startQuestion(work(12, 3), localAt(0, 9, 0));
    const std::string q = ProgressRecord::timestamp(localAt(0, 9, 0));
    // One plain name and one for each character that needs quoting: comma, quote, line feed and
    // carriage return.
    const char* const mistakes[] = {"plain", "a,b", "say \"hi\"", "two\nlines", "cr\rhere"};
    std::vector<std::string> ats;
    for (int i = 0; i < 5; ++i) {
        record.addStep(Step::multiply(2, 3).at(4, 5).answered(false), mistakes[i], 0.25,
                       localAt(0, 9, 1 + i));
        ats.push_back(ProgressRecord::timestamp(localAt(0, 9, 1 + i)));
    }
    ASSERT_TRUE(allWritten(record));
    // The folder is made first, because exportCsv refuses one that is missing and does not create
    // it.
    fs::create_directory(tree.file("out"));
    std::string questionsPath;
    std::string stepsPath;
    ASSERT_TRUE(record.exportCsv(tree.file("out"), questionsPath, stepsPath, localAt(0, 9, 6)));
    // The date in the names is the local day of the time passed to exportCsv, not of the moment
    // the test runs.
    EXPECT_EQ(questionsPath, tree.file("out/pommavel-questions-2026-12-15.csv"));
    EXPECT_EQ(stepsPath, tree.file("out/pommavel-steps-2026-12-15.csv"));

    // Unfinished: finished_at and outcome are empty fields.
    EXPECT_EQ(bytesOf(questionsPath),
              "id,started_at,finished_at,first,second,source,direction,autozeroes,highlight,"
              "crosscarry,inputhint,hints,product,mistakes,outcome,learner_id,learner_name\r\n"
              "1," +
                  q + ",,12,3,BEGINNER,RTOL,0,0,0,0,0,36,5,," + learner + "\r\n");
    const std::string quoted[] = {"plain", "\"a,b\"", "\"say \"\"hi\"\"\"", "\"two\nlines\"",
                                  "\"cr\rhere\""};
    // Lines end in a carriage return and line feed, while the same characters inside a field stay
    // as they are between its quotes. The blank carry becomes an empty field between two commas,
    // and 0.25 seconds is written with three decimals.
    std::string steps = "id,question_id,at,phase,grid_row,grid_column,upper_digit,lower_digit,"
                        "carry_in,expected,typed,units_typed,carry_typed,correct,mistake,"
                        "seconds,learner_id,learner_name\r\n";
    for (int i = 0; i < 5; ++i) {
        steps += std::to_string(i + 1) + ",1," + ats[i] + ",multiply,4,5,2,3,0,6,7,7,,0," +
                 quoted[i] + ",0.250," + learner + "\r\n";
    }
    EXPECT_EQ(bytesOf(stepsPath), steps);
    std::vector<std::string> names;
    // The export also writes a file for parents, whose path is not handed back. Listing the folder
    // shows that file and proves nothing else was left; the names are sorted because directory
    // order is not fixed.
    for (const auto& entry : fs::directory_iterator(tree.file("out"))) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"pommavel-for-parents-2026-12-15.csv",
                                               "pommavel-questions-2026-12-15.csv",
                                               "pommavel-steps-2026-12-15.csv"}));
}

TEST(ProgressRecordTest, CsvExportIntoAFolderItCannotWriteLeavesNothing) {
    RuntimeTree tree;
    ProgressRecord record;
    record.startQuestion(work(12, 3));
    fs::create_directory(tree.file("locked"));
    fs::permissions(tree.file("locked"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // A marker text, to show that a failed export does not assign a path to a file that is not
    // there.
    std::string questionsPath = "unchanged";
    std::string stepsPath = "unchanged";
    EXPECT_FALSE(record.exportCsv(tree.file("locked"), questionsPath, stepsPath));
    EXPECT_FALSE(record.exportCsv(tree.file("missing"), questionsPath, stepsPath));
    EXPECT_EQ(questionsPath, "unchanged");
    // The write bits come back so that the folder can be removed later. Both checks after this
    // look for leftovers: a partly written file in the locked folder, or a folder created where
    // none was.
    fs::permissions(tree.file("locked"), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_TRUE(fs::is_empty(tree.file("locked")));
    EXPECT_FALSE(fs::exists(tree.file("missing")));
}
