/*
 * Keeps running totals of finished questions and practised time, so that a later reading needs
 * only the rows added since the last one. A count fills a local Summary through addSince() and
 * publishes it under the lock by setting the ready flag, either from the background job or on the
 * caller's thread. Reading waits for that flag, runs addSince() again on the published totals and
 * copies the result out. A changed time zone discards the totals and counts from the beginning,
 * because finished questions are keyed by local day.
 */
#include "record/AllTimeTotals.hpp"

#include "record/ProgressFiguresQuery.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordJob.hpp"
#include "record/RecordTime.hpp"
#include "record/RecordTransaction.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

namespace {

/// A question read for the totals.
struct QuestionRow {
    long long id = 0;
    bool open = false;
    bool finished = false;
    std::string day;
    long long first = 0;
    long long second = 0;
    // Kept beside the text so that a NULL source and an empty name stay two different sources.
    bool sourceNull = false;
    std::string source;
};

// The questions are read in the order of their ids, by id; the learner (written
// "+q.learner_id" so that its index is not taken instead) sorts out the others'.
const std::string& questionColumns() {
    // The column order is fixed by questionFrom(), which reads them by position, 0 to 7. The text
    // ends inside the WHERE clause, so callers can only append further conditions with AND.
    static const std::string columns =
        std::string("SELECT q.id, q.outcome IS NULL, q.outcome = 'finished',") +
        ProgressFiguresQuery::kQuestionDay +
        ", q.first, q.second, q.source IS NULL, q.source FROM questions q"
        " WHERE +q.learner_id = :learner";
    return columns;
}

QuestionRow questionFrom(const Statement& row) {
    QuestionRow out;
    out.id = row.integer64(0);
    out.open = row.integer(1) != 0;
    out.finished = row.integer(2) != 0;
    out.day = row.text(3);
    out.first = row.integer64(4);
    out.second = row.integer64(5);
    out.sourceNull = row.integer(6) != 0;
    out.source = row.text(7);
    return out;
}

} // namespace

// The job gets its own copies of path and learner; countedPath stays with the caller's side for a
// later recount.
void AllTimeTotals::start(const std::string& path, long long learner) {
    reset();
    countedPath = path;
    job.start(
        [this, path, learner](RecordJob::Control& control) { count(path, learner, control); });
}

// The job is stopped before the lock is taken, since a running count() needs the same lock to
// finish.
void AllTimeTotals::reset() {
    job.stop();
    const std::lock_guard<std::mutex> guard(lock);
    ready = false;
    totals = Summary{};
}

// Works on its own connection and a local Summary, so the lock is held only for the final move. A
// failed count leaves ready false, and read() then returns false after its patience runs out.
void AllTimeTotals::count(const std::string& path, long long learner, RecordJob::Control& control) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return;
    }
    // Lets the job's control reach the connection while the count runs; it is taken back below
    // before the connection is closed.
    control.watch(db);
    sqlite3_busy_timeout(db, RecordConnection::kBusyMilliseconds);
    Summary first;
    first.learner = learner;
    first.zone = RecordTime::zone();
    bool damaged = false;
    const bool done = addSince(db, &damaged, first);
    control.watch(nullptr);
    {
        const std::lock_guard<std::mutex> guard(lock);
        // Checked under the lock, so that a count told to stop does not publish totals that
        // reset() is about to forget.
        if (done && !control.stopping()) {
            totals = std::move(first);
            ready = true;
        }
    }
    counted.notify_all();
    sqlite3_close_v2(db);
}

bool AllTimeTotals::countNow(sqlite3* db, bool* damaged, long long learner) {
    reset();
    countedPath.clear();
    Summary first;
    first.learner = learner;
    first.zone = RecordTime::zone();
    if (!addSince(db, damaged, first)) {
        return false;
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        totals = std::move(first);
        ready = true;
    }
    counted.notify_all();
    return true;
}

bool AllTimeTotals::read(sqlite3* db, bool* damaged, std::chrono::milliseconds patience,
                         ProgressFigures& out) {
    long long learner = 1;
    {
        std::unique_lock<std::mutex> guard(lock);
        // The lock is released while waiting. A wake-up after a failed count does not end the
        // wait, because ready is still false.
        if (!counted.wait_for(guard, patience, [this] { return ready; })) {
            return false;
        }
        if (totals.zone == RecordTime::zone()) {
            // The lock stays held during the update, as totals is changed in place. If a read
            // fails, totals keeps its earlier state and the next call tries again from there.
            if (db == nullptr || !addSince(db, damaged, totals)) {
                return false;
            }
            fill(totals, out);
            return true;
        }
        learner = totals.learner;
    }
    // The time zone changed since counting: the rows counted were put into the old zone's
    // days, so all of them are counted again, as they were at first.
    if (!countedPath.empty()) {
        // The recount runs in the background, so this call has no figures to give and a later one
        // picks them up.
        start(countedPath, learner);
        return false;
    }
    // No patience is needed here, since countNow() has already set ready on this thread.
    return db != nullptr && countNow(db, damaged, learner) &&
           read(db, damaged, std::chrono::milliseconds(0), out);
}

bool AllTimeTotals::addSince(sqlite3* db, bool* damaged, Summary& summary) {
    // One read transaction: the steps and questions added are of the same moment, and a row
    // written after it has a higher id than any counted.
    RecordTransaction reading(db, RecordTransaction::Kind::Read);
    if (!reading.open()) {
        return false;
    }
    bool ok = true;

    // Time practised: as the full count does it, each question from its start to its last
    // row in the order of the rows' ids, leaving out long gaps. A question met again starts
    // from its last row counted before.
    Statement steps(db,
                    "SELECT s.id, s.question_id, q.id IS NOT NULL,"
                    " round(julianday(s.at) * 86400000.0),"
                    " round(julianday(q.started_at) * 86400000.0)"
                    " FROM steps s LEFT JOIN questions q ON q.id = s.question_id"
                    " AND +q.learner_id = :learner WHERE s.id > :after ORDER BY s.id",
                    damaged);
    // A fresh Summary has lastStep 0, so the same query serves the first full count and every
    // later update.
    steps.bind(":after", summary.lastStep).bind(":learner", summary.learner);
    Statement lastBefore(db,
                         "SELECT round(julianday(at) * 86400000.0) FROM steps"
                         " WHERE question_id = :question AND id <= :upto ORDER BY id DESC LIMIT 1",
                         damaged, Statement::Lifetime::Kept);
    const double longest = ProgressFiguresQuery::kLongestGapSeconds * 1000.0;
    std::unordered_map<long long, double> lastRow;
    double millis = 0;
    long long lastStep = summary.lastStep;
    while (steps.row()) {
        // Moves on for other learners' steps too. The LEFT JOIN returns them with a NULL question
        // id, so they are skipped now and not read again next time.
        lastStep = steps.integer64(0);
        if (steps.integer(2) == 0) {
            continue;
        }
        const long long question = steps.integer64(1);
        auto last = lastRow.find(question);
        if (last == lastRow.end()) {
            double from = steps.real(4);
            // Example: a question started at 0 ms has steps at 4000 and 9000, which add 9000 if no
            // gap is too long. A step at 12000 read in a later update starts from 9000 and adds
            // 3000, not 12000.
            if (summary.lastStep > 0) {
                lastBefore.bind(":question", question).bind(":upto", summary.lastStep);
                if (lastBefore.row()) {
                    from = lastBefore.real(0);
                } else if (lastBefore.code() != SQLITE_DONE) {
                    ok = false;
                }
                lastBefore.reset();
            }
            last = lastRow.emplace(question, from).first;
        }
        const double at = steps.real(3);
        const double gap = at - last->second;
        // A gap that is too long is dropped whole, not shortened to the limit, and a clock set
        // back adds nothing. The row still becomes the start of the next gap.
        if (gap > 0 && gap <= longest) {
            millis += gap;
        }
        last->second = at;
    }
    // The loop also ends on an error, and only SQLITE_DONE shows that every step was read.
    ok = ok && steps.code() == SQLITE_DONE;

    // Questions finished: those after the last counted, and those that were still open.
    std::vector<QuestionRow> questions;
    if (ok) {
        Statement newer(db, (questionColumns() + " AND q.id > :after ORDER BY q.id").c_str(),
                        damaged);
        newer.bind(":after", summary.lastQuestion).bind(":learner", summary.learner);
        while (newer.row()) {
            questions.push_back(questionFrom(newer));
        }
        ok = newer.code() == SQLITE_DONE;
    }
    // A question counted while open may have got its outcome since, and its id is too low for the
    // query above to find it.
    if (ok && !summary.open.empty()) {
        Statement again(db, (questionColumns() + " AND q.id = :id").c_str(), damaged,
                        Statement::Lifetime::Kept);
        for (const long long id : summary.open) {
            again.bind(":id", id).bind(":learner", summary.learner);
            if (again.row()) {
                questions.push_back(questionFrom(again));
            }
            // SQLITE_DONE means that the question is no longer there; it then drops out of the
            // open list without failing the update.
            ok = ok && (again.code() == SQLITE_ROW || again.code() == SQLITE_DONE);
            again.reset();
        }
    }
    reading.rollback();
    if (!ok) {
        return false;
    }

    // Nothing is changed before every read succeeded.
    summary.millis += millis;
    summary.lastStep = lastStep;
    std::vector<long long> open;
    for (const QuestionRow& question : questions) {
        // The re-read open questions come after the newer ones with lower ids: after 12 and 15, an
        // open 7 must leave lastQuestion at 15.
        summary.lastQuestion = std::max(summary.lastQuestion, question.id);
        if (question.open) {
            open.push_back(question.id);
        } else if (question.finished) {
            addFinished(summary, Key(question.day, question.first, question.second), question.id,
                        Source(question.sourceNull, question.source));
        }
    }
    summary.open = std::move(open);
    return true;
}

// Counts a day and number pair once, keeping perSource in step with keys. Example: question 9 is
// counted for source A, then question 7 with the same key finishes late with source B: A loses
// one, B gains one, and the number of keys stays the same. The numbers are compared in their
// stored order, so 7 x 8 and 8 x 7 are two keys.
void AllTimeTotals::addFinished(Summary& summary, Key key, long long question,
                                const Source& source) {
    auto known = std::find(summary.sources.begin(), summary.sources.end(), source);
    if (known == summary.sources.end()) {
        summary.sources.push_back(source);
        summary.perSource.push_back(0);
        // push_back may have moved the vector's contents, so the iterator is taken anew.
        known = summary.sources.end() - 1;
    }
    const int index = static_cast<int>(known - summary.sources.begin());
    const auto placed = summary.keys.emplace(std::move(key), Counted{question, index});
    if (placed.second) {
        ++summary.perSource[static_cast<std::size_t>(index)];
        return;
    }
    // The same two numbers finished that day: the question written first counts, with its
    // source (one that stayed open longer may be finished after a later one).
    Counted& counted = placed.first->second;
    if (question < counted.question) {
        --summary.perSource[static_cast<std::size_t>(counted.source)];
        ++summary.perSource[static_cast<std::size_t>(index)];
        counted = Counted{question, index};
    }
}

void AllTimeTotals::fill(const Summary& summary, ProgressFigures& out) {
    out.totalFinished = static_cast<int>(summary.keys.size());
    out.secondsPractised = summary.millis / 1000.0;
    out.finishedBySource.clear();
    for (std::size_t i = 0; i < summary.sources.size(); ++i) {
        // Questions with a NULL source are left out here but remain in totalFinished, so the
        // sources may add up to less than the total. A source can be back at 0 after its only
        // question gave way to an earlier one.
        if (!summary.sources[i].first && summary.perSource[i] > 0) {
            out.finishedBySource.emplace_back(summary.sources[i].second, summary.perSource[i]);
        }
    }
    ProgressFiguresQuery::sortSources(out.finishedBySource);
    out.totalsReady = true;
}
