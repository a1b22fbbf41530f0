#include "record/RecordSalvage.hpp"

#include "record/RecordConnection.hpp"
#include "record/RecordIdentity.hpp"
#include "record/RecordInspection.hpp"
#include "record/Statement.hpp"
#include "text/Translation.hpp"

#include <sqlite3.h>

#include <algorithm>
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

/// The columns of one of the record's tables in `db`.
std::set<std::string> columnsOf(sqlite3* db, const char* table) {
    std::set<std::string> names;
    Statement info(db, "SELECT name FROM pragma_table_info(:table)");
    info.bind(":table", table);
    while (info.row()) {
        names.insert(info.text(0));
    }
    return names;
}

/// Inserts rows read by a source statement into the same table of another file, column by
/// column where both files have the column; the row's id is kept or left to the new file.
class RowCopy {
public:
    RowCopy(sqlite3* into, sqlite3_stmt* source, const char* table, bool keepId) : target(into) {
        const std::set<std::string> ours = columnsOf(into, table);
        std::string names;
        std::string values;
        for (int c = 0; c < sqlite3_column_count(source); ++c) {
            const char* raw = sqlite3_column_name(source, c);
            const std::string name = raw != nullptr ? raw : "";
            const auto known = ours.find(name);
            if (name == "id" && !keepId) {
                continue;
            }
            if (name == "question_id") {
                questionColumn = c;
            }
            if (known == ours.end()) {
                continue;
            }
            // The name written into the statement is the record's own, not the old file's.
            names += (names.empty() ? "" : ", ") + *known;
            values += (values.empty() ? "?" : ", ?") + std::to_string(sourceColumns.size() + 1);
            sourceColumns.push_back(c);
        }
        const std::string sql = std::string("INSERT OR IGNORE INTO ") + table + " (" + names +
                                ") VALUES (" + values + ")";
        sqlite3_prepare_v2(into, sql.c_str(), -1, &insert, nullptr);
    }
    ~RowCopy() { sqlite3_finalize(insert); }
    RowCopy(const RowCopy&) = delete;
    RowCopy& operator=(const RowCopy&) = delete;

    bool valid() const { return insert != nullptr; }
    /// The source column holding the question's id (-1 when none).
    int questionIdColumn() const { return questionColumn; }

    /// Copies the source's current row; `questionId`, when not 0, stands for its question's
    /// id. True when a row went in.
    bool copy(sqlite3_stmt* source, long long questionId = 0) {
        for (std::size_t i = 0; i < sourceColumns.size(); ++i) {
            const int c = sourceColumns[i];
            const int place = static_cast<int>(i) + 1;
            if (c == questionColumn && questionId != 0) {
                sqlite3_bind_int64(insert, place, questionId);
            } else {
                sqlite3_bind_value(insert, place, sqlite3_column_value(source, c));
            }
        }
        const bool done = sqlite3_step(insert) == SQLITE_DONE && sqlite3_changes(target) > 0;
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        return done;
    }

private:
    sqlite3* target;
    sqlite3_stmt* insert = nullptr;
    std::vector<int> sourceColumns;
    int questionColumn = -1;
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

/// Reads every row of `table` it can, in the order of their ids, handing each to `each`. Where
/// a page cannot be read, the reading starts again past it: one id further at a time at first,
/// then in ever longer strides, so a damaged branch of the table is stepped over quickly. The
/// highest id the table holds, as far as can be told.
template <typename Each>
long long readRowByRow(sqlite3* from, const char* table, const std::atomic<bool>* stop, Each each) {
    long long highest = 0;
    int failure = 0;
    const std::string maxSql = std::string("SELECT MAX(id) FROM ") + table;
    const bool maxKnown = Statement::queryInteger(from, maxSql.c_str(), highest, failure);
    const std::string sql = std::string("SELECT * FROM ") + table + " WHERE id >= ?1 ORDER BY id";
    Prepared rows(from, sql);
    if (rows.stmt == nullptr) {
        return highest;
    }
    const int idColumn = columnNamed(rows.stmt, "id");
    if (idColumn < 0) {
        return highest;
    }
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
                return highest;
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
        // A page holds a few hundred rows at most: a longer run of misses is a damaged branch.
        if (++misses > kMissesBeforeStriding && stride < limit / 2) {
            stride *= 2;
        }
        next += stride;
    }
    return highest;
}

// The columns of the learners table, copied by name.
const char* const kLearnerColumns[] = {"id",           "name",     "created_at",
                                       "last_used_at", "settings", "removed_at"};

/// Puts a learner row read from another file in place of the one with its id.
class LearnerCopy {
public:
    LearnerCopy(sqlite3* into, sqlite3_stmt* source)
        : upsert(into,
                 "INSERT INTO learners (id, name, created_at, last_used_at, settings, removed_at)"
                 " VALUES (:id, :name, :created_at, :last_used_at, :settings, :removed_at)"
                 " ON CONFLICT(id) DO UPDATE SET name = excluded.name,"
                 " created_at = excluded.created_at, last_used_at = excluded.last_used_at,"
                 " settings = excluded.settings, removed_at = excluded.removed_at") {
        for (const char* name : kLearnerColumns) {
            columns.push_back(columnNamed(source, name));
        }
    }

    bool copy(sqlite3_stmt* source) {
        if (columns[0] < 0 || columns[1] < 0 ||
            sqlite3_column_type(source, columns[1]) == SQLITE_NULL) {
            return false;
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string place = std::string(":") + kLearnerColumns[i];
            const int c = columns[i];
            if (c < 0 || sqlite3_column_type(source, c) == SQLITE_NULL) {
                upsert.bindNull(place.c_str());
            } else if (i == 0) {
                upsert.bind(place.c_str(), static_cast<long long>(sqlite3_column_int64(source, c)));
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(source, c));
                upsert.bind(place.c_str(), text != nullptr ? text : "");
            }
        }
        return upsert.run();
    }

private:
    Statement upsert;
    std::vector<int> columns;
};

/// Gives a question whose learner could not be read a bare learner row to belong to.
class BareLearner {
public:
    explicit BareLearner(sqlite3* into)
        : insert(into, "INSERT OR IGNORE INTO learners (id, name, created_at)"
                       " VALUES (:id, :name, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))") {}

    void ensure(long long id) {
        if (id <= 0 || !known.insert(id).second) {
            return;
        }
        const std::string name = wording::fill(wording::tr("Learner {0}"), {std::to_string(id)});
        insert.bind(":id", id).bind(":name", name).run();
    }

private:
    Statement insert;
    std::set<long long> known;
};

} // namespace

int RecordSalvage::copyLearners(sqlite3* from, sqlite3* into) {
    Prepared probe(from, "SELECT * FROM learners LIMIT 0");
    if (probe.stmt == nullptr || into == nullptr) {
        // A file from before there were learners: its questions are learner 1's.
        return 0;
    }
    LearnerCopy learners(into, probe.stmt);
    int copied = 0;
    readRowByRow(from, "learners", nullptr,
                 [&](sqlite3_stmt* row, long long) { copied += learners.copy(row) ? 1 : 0; });
    return copied;
}

RecordSalvage::Counts RecordSalvage::copyAll(const std::string& oldPath, bool withLog,
                                             sqlite3* into, const std::atomic<bool>* stop) {
    Counts counts;
    sqlite3* from = nullptr;
    const std::string uri = RecordInspection::uriOf(oldPath, withLog ? "mode=ro" : "immutable=1");
    if (into == nullptr ||
        sqlite3_open_v2(uri.c_str(), &from, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK) {
        sqlite3_close_v2(from);
        return counts;
    }
    sqlite3_busy_timeout(from, RecordConnection::kBusyMilliseconds);
    Statement::execute(into, "BEGIN IMMEDIATE");
    {
        copyLearners(from, into);
        Prepared probe(from, "SELECT * FROM questions LIMIT 0");
        if (probe.stmt != nullptr) {
            RowCopy questions(into, probe.stmt, "questions", true);
            BareLearner bare(into);
            const int learnerColumn = columnNamed(probe.stmt, "learner_id");
            const long long highest =
                readRowByRow(from, "questions", stop, [&](sqlite3_stmt* row, long long) {
                    if (learnerColumn >= 0) {
                        bare.ensure(sqlite3_column_int64(row, learnerColumn));
                    }
                    counts.questionsKept += questions.valid() && questions.copy(row) ? 1 : 0;
                });
            counts.questionsTotal = static_cast<int>(std::max<long long>(highest, 0));
        }
        Prepared stepProbe(from, "SELECT * FROM steps LIMIT 0");
        if (stepProbe.stmt != nullptr) {
            RowCopy steps(into, stepProbe.stmt, "steps", true);
            // A step whose question was lost keeps a bare question row to belong to.
            Statement bare(into,
                           "INSERT OR IGNORE INTO questions (id, started_at) VALUES (:id, :at)");
            const int atColumn = columnNamed(stepProbe.stmt, "at");
            const long long highest =
                readRowByRow(from, "steps", stop, [&](sqlite3_stmt* row, long long) {
                    const int q = steps.questionIdColumn();
                    if (q >= 0) {
                        const unsigned char* at =
                            atColumn >= 0 ? sqlite3_column_text(row, atColumn) : nullptr;
                        bare.bind(":id", sqlite3_column_int64(row, q));
                        if (at != nullptr) {
                            bare.bind(":at", reinterpret_cast<const char*>(at));
                        } else {
                            bare.bindNull(":at");
                        }
                        bare.run();
                    }
                    counts.stepsKept += steps.valid() && steps.copy(row) ? 1 : 0;
                });
            counts.stepsTotal = static_cast<int>(std::max<long long>(highest, 0));
        }
    }
    const bool stopped = stop != nullptr && stop->load();
    if (stopped || !RecordIdentity::stampWrite(into) || !Statement::execute(into, "COMMIT")) {
        Statement::execute(into, "ROLLBACK");
        counts.finished = false;
        counts.questionsKept = 0;
        counts.stepsKept = 0;
    }
    counts.questionsTotal = std::max(counts.questionsTotal, counts.questionsKept);
    counts.stepsTotal = std::max(counts.stepsTotal, counts.stepsKept);
    sqlite3_close_v2(from);
    return counts;
}

std::map<long long, long long> RecordSalvage::copyQuestions(sqlite3* from, sqlite3* into,
                                                            const std::vector<long long>& ids) {
    std::map<long long, long long> copied;
    if (from == nullptr || into == nullptr || ids.empty()) {
        return copied;
    }
    Prepared question(from, "SELECT * FROM questions WHERE id = ?1");
    Prepared steps(from, "SELECT * FROM steps WHERE question_id = ?1 ORDER BY id");
    if (question.stmt == nullptr || steps.stmt == nullptr) {
        return copied;
    }
    RowCopy questionCopy(into, question.stmt, "questions", false);
    RowCopy stepCopy(into, steps.stmt, "steps", false);
    if (!questionCopy.valid() || !stepCopy.valid() ||
        !Statement::execute(into, "BEGIN IMMEDIATE")) {
        return copied;
    }
    // The questions' learners come first, so each question keeps its learner.
    copyLearners(from, into);
    for (const long long id : ids) {
        sqlite3_reset(question.stmt);
        sqlite3_bind_int64(question.stmt, 1, id);
        if (sqlite3_step(question.stmt) != SQLITE_ROW || !questionCopy.copy(question.stmt)) {
            continue;
        }
        const long long fresh = sqlite3_last_insert_rowid(into);
        copied[id] = fresh;
        sqlite3_reset(steps.stmt);
        sqlite3_bind_int64(steps.stmt, 1, id);
        while (sqlite3_step(steps.stmt) == SQLITE_ROW) {
            stepCopy.copy(steps.stmt, fresh);
        }
    }
    if (!RecordIdentity::stampWrite(into) || !Statement::execute(into, "COMMIT")) {
        Statement::execute(into, "ROLLBACK");
        copied.clear();
    }
    return copied;
}

bool RecordSalvage::holdsQuestion(sqlite3* db, long long id) {
    Statement question(db, "SELECT 1 FROM questions WHERE id = :id");
    question.bind(":id", id);
    return question.row();
}
