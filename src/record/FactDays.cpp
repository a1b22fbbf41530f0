/*
 * Turns the multiplying steps into totals per learner, fact and local day, and keeps a mark of the
 * step id up to which they have been counted. catchUp() either rebuilds everything or counts only
 * what lies past the mark; rebuild() clears rows and counts them again. Both go through
 * countFrom(), which reads steps, lets a FactTryCount for each question judge them, sums the tries
 * in memory and adds the sums to the table. Because the sums are added to what is there, a step
 * must not be counted twice.
 */
#include "record/FactDays.hpp"

#include "record/FactTryCount.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// One multiplying step as read for the count.
struct StepRead {
    long long id;
    long long question;
    long long learner;
    FactTryCount::Step step;
    double seconds;
    int day;
};

// What one learner's tries at one fact came to on one day.
struct DayTotals {
    int tries = 0;
    int rightTries = 0;
    // Counts only the right tries whose time is used, so it can be smaller than rightTries; it is
    // the number to divide rightSeconds by.
    int timedRight = 0;
    double rightSeconds = 0;
    double slowestRight = 0;
    bool lastRight = false;
};

using DayKey = std::tuple<long long, int, int, int>;

// The multiplying steps read for the count, with the step's local day counted from 1 January
// 1970; each use adds the steps it wants.
const char* const kStepsSql =
    "SELECT s.id, s.question_id, q.learner_id, COALESCE(s.upper_digit, -1),"
    " COALESCE(s.lower_digit, -1), s.correct, s.mistake, s.seconds, s.grid_row, s.grid_column,"
    " CAST(julianday(s.at, 'localtime', 'start of day') - 2440587.5 AS INTEGER)"
    " FROM steps s JOIN questions q ON q.id = s.question_id WHERE s.phase = 'multiply'";

// Which steps are read: those of the questions holding a step above the mark, one learner's,
// or everyone's (each its own SQL, so the index that fits is used).
std::string stepsSql(long long learner, long long after) {
    // The first condition picks whole questions, not single steps: with a mark of 120, a question
    // holding steps 119 and 121 yields both, because the earlier one affects whether the later one
    // counts.
    std::string sql = kStepsSql;
    if (after > 0) {
        sql += " AND s.question_id IN (SELECT question_id FROM steps WHERE id > :after)";
    }
    if (learner != 0) {
        sql += " AND s.question_id IN (SELECT id FROM questions WHERE learner_id = :learner)";
    }
    return sql;
}

// In the update, a bare column name is the stored value and "excluded" the new one: a day with 3
// tries that gets 2 more ends with 5. The slowest time is the larger of the two, and last_right is
// simply replaced, which is right as long as the steps added are later than those already counted.
const char* const kAddSql =
    "INSERT INTO fact_days (learner_id, low, high, day, tries, right_tries, timed_right,"
    " right_seconds, slowest_right, last_right) VALUES (:learner, :low, :high, :day, :tries,"
    " :right_tries, :timed_right, :right_seconds, :slowest_right, :last_right)"
    " ON CONFLICT (learner_id, low, high, day) DO UPDATE SET tries = tries + excluded.tries,"
    " right_tries = right_tries + excluded.right_tries,"
    " timed_right = timed_right + excluded.timed_right,"
    " right_seconds = right_seconds + excluded.right_seconds,"
    " slowest_right = MAX(slowest_right, excluded.slowest_right),"
    " last_right = excluded.last_right";

} // namespace

// The mark starts at 0, which catchUp() takes to mean that nothing was counted yet. Adding the
// column fails if it already exists, so this text can be applied to a file only once.
const char* const FactDays::kLayout =
    R"(CREATE TABLE IF NOT EXISTS fact_days (
           learner_id INTEGER NOT NULL,
           low INTEGER NOT NULL,
           high INTEGER NOT NULL,
           day INTEGER NOT NULL,
           tries INTEGER NOT NULL,
           right_tries INTEGER NOT NULL,
           timed_right INTEGER NOT NULL,
           right_seconds REAL NOT NULL,
           slowest_right REAL NOT NULL,
           last_right INTEGER NOT NULL,
           PRIMARY KEY (learner_id, low, high, day)) WITHOUT ROWID;
       ALTER TABLE record_meta ADD COLUMN facts_counted_to INTEGER NOT NULL DEFAULT 0;)";

// With no steps at all the newest id is taken as 0, which is never above the mark, so an empty
// record is not behind.
bool FactDays::behind(sqlite3* db) {
    long long behind = 0;
    int code = 0;
    return Statement::queryInteger(db,
                                   "SELECT (SELECT COALESCE(MAX(id), 0) FROM steps) >"
                                   " (SELECT facts_counted_to FROM record_meta WHERE id = 1)",
                                   behind, code) &&
           behind == 1;
}

bool FactDays::catchUp(sqlite3* db) {
    long long mark = 0;
    int code = 0;
    if (!Statement::queryInteger(db, "SELECT facts_counted_to FROM record_meta WHERE id = 1", mark,
                                 code)) {
        return false;
    }
    // With no mark yet every row is counted afresh, whatever an earlier count left.
    if (mark == 0) {
        return rebuild(db);
    }
    // The mark moves only after the counting succeeded; otherwise the steps past it would be taken
    // as counted and be missing from the totals.
    return !behind(db) || (countFrom(db, 0, mark) && markNewest(db));
}

// The old rows go first, because countFrom() adds to whatever is in the table and would double
// them. Learner 0 matches every row here and drops the learner condition in the reading.
bool FactDays::rebuild(sqlite3* db, long long learner) {
    Statement clear(db, "DELETE FROM fact_days WHERE :learner = 0 OR learner_id = :learner");
    return clear.bind(":learner", learner).run() && countFrom(db, learner, 0) && markNewest(db);
}

// Must run after the learner's steps are deleted, as the mark is read from those left. Unlike
// markNewest(), this may lower it: from 120 to 90 when step 90 is now the newest. With no steps
// left it becomes 0, and the next catchUp() rebuilds.
bool FactDays::forget(sqlite3* db, long long learner) {
    Statement clear(db, "DELETE FROM fact_days WHERE learner_id = :learner");
    Statement mark(db, "UPDATE record_meta SET facts_counted_to ="
                       " (SELECT COALESCE(MAX(id), 0) FROM steps) WHERE id = 1");
    return clear.bind(":learner", learner).run() && mark.run();
}

// The larger value wins, so the mark never goes back here: at 120 with step 90 the newest, it
// stays 120.
bool FactDays::markNewest(sqlite3* db) {
    Statement mark(db, "UPDATE record_meta SET facts_counted_to ="
                       " MAX(facts_counted_to, (SELECT COALESCE(MAX(id), 0) FROM steps))"
                       " WHERE id = 1");
    return mark.run();
}

bool FactDays::countFrom(sqlite3* db, long long learner, long long after) {
    std::vector<StepRead> rows;
    {
        const std::string sql = stepsSql(learner, after);
        Statement steps(db, sql.c_str());
        // These two conditions mirror the ones in stepsSql(), so a parameter is bound only when
        // the SQL holds it.
        if (after > 0) {
            steps.bind(":after", after);
        }
        if (learner != 0) {
            steps.bind(":learner", learner);
        }
        while (steps.row()) {
            FactTryCount::Step step;
            step.upper = steps.integer(3);
            step.lower = steps.integer(4);
            step.right = steps.integer(5) == 1;
            step.mistake = steps.text(6);
            step.gridRow = steps.integer(8);
            step.gridColumn = steps.integer(9);
            rows.push_back(StepRead{steps.integer64(0), steps.integer64(1), steps.integer64(2),
                                    std::move(step), steps.real(7), steps.integer(10)});
        }
        // A read that broke off must not be counted, as its missing steps would make the totals
        // too small.
        if (steps.code() != SQLITE_DONE) {
            return false;
        }
    }
    // The count needs each question's steps in the order they were written.
    std::sort(rows.begin(), rows.end(),
              [](const StepRead& a, const StepRead& b) { return a.id < b.id; });
    std::unordered_map<long long, FactTryCount> questions;
    std::map<DayKey, DayTotals> totals;
    for (const StepRead& row : rows) {
        // Every step is taken, even one at or below the mark, so that it uses up its box and fact.
        // If step 119 counted for 6 x 7 and the mark is 120, step 121 with the same fact in that
        // question does not count again.
        const FactTryCount::Counted counted = questions[row.question].take(row.step);
        if (!counted.counts || row.id <= after) {
            continue;
        }
        DayTotals& day = totals[DayKey(row.learner, counted.low, counted.high, row.day)];
        ++day.tries;
        // The rows are in id order, so the last value set is that of the day's newest counted try.
        day.lastRight = counted.factRight;
        if (counted.factRight) {
            ++day.rightTries;
            // The seconds of a right answer count only where the fact was the whole step.
            if (row.step.right && row.seconds > 0) {
                // A fact can be right in a step that is wrong as a whole. Two right tries, one of
                // them in a wrong step and the other taking 4 seconds, give rightTries 2,
                // timedRight 1 and rightSeconds 4.
                ++day.timedRight;
                day.rightSeconds += row.seconds;
                day.slowestRight = std::max(day.slowestRight, row.seconds);
            }
        }
    }
    Statement add(db, kAddSql);
    for (const auto& [key, day] : totals) {
        const bool added = add.bind(":learner", std::get<0>(key))
                               .bind(":low", std::get<1>(key))
                               .bind(":high", std::get<2>(key))
                               .bind(":day", std::get<3>(key))
                               .bind(":tries", day.tries)
                               .bind(":right_tries", day.rightTries)
                               .bind(":timed_right", day.timedRight)
                               .bind(":right_seconds", day.rightSeconds)
                               .bind(":slowest_right", day.slowestRight)
                               .bind(":last_right", day.lastRight ? 1 : 0)
                               .run();
        // Rows added before the failure stay in the table until the caller rolls its transaction
        // back.
        if (!added) {
            return false;
        }
    }
    return true;
}
