#include "record/RecordSalvage.hpp"

#include "record/FactDays.hpp"
#include "record/LearnerCopy.hpp"
#include "record/LearnerMatch.hpp"
#include "record/PageScan.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordInspection.hpp"
#include "record/RecordPages.hpp"
#include "record/RecordTransaction.hpp"
#include "record/RowCopy.hpp"
#include "record/ScannedRows.hpp"
#include "record/SchoolLinks.hpp"
#include "record/Statement.hpp"
#include "text/Translation.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <limits>
#include <set>
#include <string>

namespace {

/// A prepared statement of the raw interface, finalized when it goes out of scope.
struct Prepared {
    sqlite3_stmt* stmt = nullptr;
    Prepared(sqlite3* db, const std::string& sql) {
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    }
    ~Prepared() { sqlite3_finalize(stmt); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
};

constexpr int kMissesBeforeStriding = 4096;

int columnNamed(sqlite3_stmt* stmt, const char* name) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const char* raw = sqlite3_column_name(stmt, c);
        if (raw != nullptr && std::string(raw) == name) {
            return c;
        }
    }
    return -1;
}

/// What reading a table row by row came to.
struct ReadOutcome {
    /// The highest id the table holds, as far as can be told.
    long long highest = 0;
    /// True when every row could be read (no page failed).
    bool whole = false;
};

/// Reads every row of `table` it can, in the order of their ids, handing each to `each`. Where
/// a page cannot be read, the reading starts again past it: one id further at a time at first,
/// then in ever longer strides, so a damaged branch of the table is stepped over quickly.
template <typename Each>
ReadOutcome readRowByRow(sqlite3* from, const char* table, const std::atomic<bool>* stop,
                         Each each) {
    ReadOutcome outcome;
    long long& highest = outcome.highest;
    int failure = 0;
    const std::string maxSql = std::string("SELECT MAX(id) FROM ") + table;
    const bool maxKnown = Statement::queryInteger(from, maxSql.c_str(), highest, failure);
    const std::string sql = std::string("SELECT * FROM ") + table + " WHERE id >= ?1 ORDER BY id";
    Prepared rows(from, sql);
    if (rows.stmt == nullptr) {
        return outcome;
    }
    const int idColumn = columnNamed(rows.stmt, "id");
    if (idColumn < 0) {
        return outcome;
    }
    outcome.whole = maxKnown;
    const long long limit = maxKnown ? highest : std::numeric_limits<long long>::max() / 4;
    long long next = 0;
    long long stride = 1;
    int misses = 0;
    const auto stopped = [stop] { return stop != nullptr && stop->load(); };
    while (next <= limit && !stopped()) {
        sqlite3_reset(rows.stmt);
        sqlite3_bind_int64(rows.stmt, 1, next);
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
            if (stopped()) {
                return outcome;
            }
            const long long id = sqlite3_column_int64(rows.stmt, idColumn);
            // A damaged page may hand back rows out of order: they are not trusted.
            if (id < next) {
                continue;
            }
            each(rows.stmt, id);
            highest = std::max(highest, id);
            next = id + 1;
            stride = 1;
            misses = 0;
        }
        if (result == SQLITE_DONE) {
            break;
        }
        outcome.whole = false;
        // A page holds a few hundred rows at most: a longer run of misses is a damaged branch.
        if (++misses > kMissesBeforeStriding && stride < limit / 2) {
            stride *= 2;
        }
        next += stride;
    }
    return outcome;
}

/// Copies the learners of `from` that can be read, noting their ids; true when all could be.
bool copyLearnerRows(sqlite3* from, sqlite3* into, std::set<long long>& copied) {
    if (from == nullptr) {
        return false;
    }
    Prepared probe(from, "SELECT * FROM learners LIMIT 0");
    if (probe.stmt == nullptr || into == nullptr) {
        // A file from before there were learners (its questions are learner 1's), or one
        // whose list of contents cannot be read.
        return false;
    }
    LearnerCopy learners(into, probe.stmt);
    return readRowByRow(from, "learners", nullptr,
                        [&](sqlite3_stmt* row, long long id) {
                            if (learners.copy(row)) {
                                copied.insert(id);
                            }
                        })
        .whole;
}

/// The ids of a table's rows copied by SQL, as runs of consecutive ids (they are read in the
/// order of their ids), so rows found again page by page are passed over at once.
class CopiedIds {
public:
    void add(long long id) {
        if (!runs.empty() && runs.back().second + 1 == id) {
            runs.back().second = id;
        } else {
            runs.emplace_back(id, id);
        }
    }
    bool holds(long long id) const {
        auto after = std::upper_bound(runs.begin(), runs.end(), std::make_pair(id, LLONG_MAX));
        return after != runs.begin() && std::prev(after)->second >= id;
    }

private:
    std::vector<std::pair<long long, long long>> runs;
};

/// Copies every row of `table` that can be read; how many went in, into `kept`.
ReadOutcome copyRows(sqlite3* from, sqlite3* into, const char* table, const std::atomic<bool>* stop,
                     int& kept, CopiedIds& copied) {
    if (from == nullptr) {
        return ReadOutcome{};
    }
    const std::string probeSql = std::string("SELECT * FROM ") + table + " LIMIT 0";
    Prepared probe(from, probeSql);
    if (probe.stmt == nullptr) {
        return ReadOutcome{};
    }
    RowCopy rows(into, probe.stmt, table, true);
    return readRowByRow(from, table, stop, [&](sqlite3_stmt* row, long long id) {
        if (rows.valid() && rows.copy(row)) {
            ++kept;
            copied.add(id);
        }
    });
}

/// Gives each step whose question was lost a bare question row, and each question whose
/// learner was lost a bare learner row, so every row keeps its place; the bare questions
/// given, into `bareQuestions`.
bool giveBareRows(sqlite3* into, int& bareQuestions) {
    bool ok = Statement::execute(
        into, "INSERT OR IGNORE INTO questions (id, started_at)"
              " SELECT question_id, MIN(at) FROM steps"
              " WHERE question_id NOT IN (SELECT id FROM questions) GROUP BY question_id");
    bareQuestions = ok ? sqlite3_changes(into) : 0;
    ok = Statement::execute(into, "UPDATE questions SET learner_id = 1 WHERE learner_id < 1") && ok;
    std::vector<long long> missing;
    {
        Statement lost(into, "SELECT DISTINCT learner_id FROM questions"
                             " WHERE learner_id NOT IN (SELECT id FROM learners)");
        while (lost.row()) {
            missing.push_back(lost.integer64(0));
        }
    }
    Statement bare(into,
                   "INSERT OR IGNORE INTO learners (id, name, created_at)"
                   " VALUES (:id, :name, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
                   nullptr, Statement::Lifetime::Kept);
    for (const long long id : missing) {
        const std::string name = wording::fill(wording::tr("Learner {0}"), {std::to_string(id)});
        ok = bare.bind(":id", id).bind(":name", name).run() && ok;
    }
    return ok;
}

/// Adds the rows found page by page in the file at `path` that the copy by SQL missed; the
/// learners it could read keep their place.
void addScannedRows(const std::string& path, bool withLog, sqlite3* into,
                    const std::set<long long>& learnersRead, const CopiedIds& questionsRead,
                    const CopiedIds& stepsRead, const std::atomic<bool>* stop,
                    RecordSalvage::Counts& counts, long long& highestStep) {
    const RecordPages pages(path, withLog);
    if (!pages.readable()) {
        return;
    }
    ScannedRows learners(into, "learners", true);
    ScannedRows questions(into, "questions", false);
    ScannedRows steps(into, "steps", false);
    PageScan::scan(
        pages,
        [&](PageScan::Table table, const StoredRow& row) {
            switch (table) {
            case PageScan::Table::Learners:
                if (learnersRead.count(row.rowid) == 0) {
                    learners.add(row);
                }
                break;
            case PageScan::Table::Questions:
                if (!questionsRead.holds(row.rowid)) {
                    counts.questionsKept += questions.add(row) ? 1 : 0;
                }
                break;
            case PageScan::Table::Steps:
                if (!stepsRead.holds(row.rowid)) {
                    counts.stepsKept += steps.add(row) ? 1 : 0;
                    highestStep = std::max(highestStep, row.rowid);
                }
                break;
            case PageScan::Table::None:
                break;
            }
        },
        stop);
}

} // namespace

int RecordSalvage::copyLearners(sqlite3* from, sqlite3* into) {
    std::set<long long> copied;
    copyLearnerRows(from, into, copied);
    return static_cast<int>(copied.size());
}

RecordSalvage::Counts RecordSalvage::copyAll(const std::string& oldPath, bool withLog,
                                             sqlite3* into, const std::atomic<bool>* stop) {
    Counts counts;
    if (into == nullptr) {
        return counts;
    }
    sqlite3* from = nullptr;
    const std::string uri = RecordInspection::uriOf(oldPath, withLog ? "mode=ro" : "immutable=1");
    if (sqlite3_open_v2(uri.c_str(), &from, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(from);
        from = nullptr;
    }
    if (from != nullptr) {
        sqlite3_busy_timeout(from, RecordConnection::kBusyMilliseconds);
    }
    RecordTransaction copying(into, RecordTransaction::Kind::Write);
    // Rows whose question or learner is lost get bare ones at the end, before the commit.
    Statement::execute(into, "PRAGMA defer_foreign_keys = ON");
    std::set<long long> learnersRead;
    bool whole = copyLearnerRows(from, into, learnersRead);
    CopiedIds questionsRead;
    CopiedIds stepsRead;
    const ReadOutcome questions =
        copyRows(from, into, "questions", stop, counts.questionsKept, questionsRead);
    const ReadOutcome steps = copyRows(from, into, "steps", stop, counts.stepsKept, stepsRead);
    whole = whole && questions.whole && steps.whole;
    long long highestStep = steps.highest;
    // Where SQL could not read every row, every page of the file is read for what it missed.
    if (!whole && !(stop != nullptr && stop->load())) {
        addScannedRows(oldPath, withLog, into, learnersRead, questionsRead, stepsRead, stop, counts,
                       highestStep);
    }
    // The questions the file held, as far as can be told: those read, and those whose steps
    // were read.
    int bareQuestions = 0;
    const bool stopped = stop != nullptr && stop->load();
    if (stopped || !copying.open() || !giveBareRows(into, bareQuestions)) {
        copying.rollback();
    }
    // The links to pupils on the school's server and the questions still to be sent there.
    if (copying.open()) {
        SchoolLinks::copy(from, into);
    }
    // The facts' days are counted afresh from the steps kept; a count that fails is made
    // again at the next opening and loses no row.
    if (copying.open()) {
        FactDays::rebuild(into);
    }
    if (!copying.open() || !copying.commit()) {
        copying.rollback();
        counts.finished = false;
        counts.questionsKept = 0;
        counts.stepsKept = 0;
    }
    counts.questionsTotal = counts.questionsKept + bareQuestions;
    counts.stepsTotal =
        std::max(static_cast<int>(std::max<long long>(highestStep, 0)), counts.stepsKept);
    sqlite3_close_v2(from);
    return counts;
}

RecordSalvage::Carried RecordSalvage::copyQuestions(sqlite3* from, sqlite3* into,
                                                    const std::vector<long long>& ids,
                                                    const std::vector<long long>& learners,
                                                    bool intoFresh) {
    Carried carried;
    if (from == nullptr || into == nullptr) {
        return carried;
    }
    Prepared question(from, "SELECT * FROM questions WHERE id = ?1");
    Prepared steps(from, "SELECT * FROM steps WHERE question_id = ?1 ORDER BY id");
    if (question.stmt == nullptr || steps.stmt == nullptr) {
        return carried;
    }
    RowCopy questionCopy(into, question.stmt, "questions", false);
    RowCopy stepCopy(into, steps.stmt, "steps", false);
    const int learnerColumn = columnNamed(question.stmt, "learner_id");
    RecordTransaction copying(into, RecordTransaction::Kind::Write);
    if (!questionCopy.valid() || !stepCopy.valid() || !copying.open()) {
        return carried;
    }
    // A file the program has just started again holds none of its own learners: they are all
    // copied with their ids. The learners of another file put in its place keep their names.
    if (intoFresh) {
        copyLearners(from, into);
    }
    LearnerMatch match(from, into);
    for (const long long learner : learners) {
        if (learner > 0) {
            match.find(learner);
        }
    }
    for (const long long id : ids) {
        sqlite3_reset(question.stmt);
        sqlite3_bind_int64(question.stmt, 1, id);
        if (sqlite3_step(question.stmt) != SQLITE_ROW) {
            continue;
        }
        const long long learner =
            learnerColumn >= 0 ? match.find(sqlite3_column_int64(question.stmt, learnerColumn))
                               : match.find(1);
        if (learner == 0 || !questionCopy.copy(question.stmt, 0, learner)) {
            continue;
        }
        const long long fresh = sqlite3_last_insert_rowid(into);
        carried.questions[id] = fresh;
        sqlite3_reset(steps.stmt);
        sqlite3_bind_int64(steps.stmt, 1, id);
        while (sqlite3_step(steps.stmt) == SQLITE_ROW) {
            stepCopy.copy(steps.stmt, fresh);
        }
    }
    carried.learners = match.found();
    // The copied steps are past the facts' mark: counted like any written step.
    FactDays::catchUp(into);
    if (!copying.commit()) {
        carried = Carried{};
    }
    return carried;
}

bool RecordSalvage::holdsQuestion(sqlite3* db, long long id) {
    Statement question(db, "SELECT 1 FROM questions WHERE id = :id");
    question.bind(":id", id);
    return question.row();
}
