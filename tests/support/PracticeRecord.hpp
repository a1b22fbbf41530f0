#pragma once

#include "record/ProgressRecord.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace support {

/// The aids a question was worked with.
struct QuestionAids {
    int autozeroes = 1;
    int highlight = 1;
    int inputhint = 0;
    /// The hint card.
    int hints = 1;
};

/// A learner's record written the way any program may write it: plain INSERTs into the
/// questions and steps tables of a file the record laid out. Questions carry no learner (the
/// column's default, learner 1) until forLearner() names one.
class PracticeRecord {
public:
    /// Lays the file out (through ProgressRecord) and opens it directly.
    explicit PracticeRecord(const std::string& path) {
        { ProgressRecord layout(path); }
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 5000);
    }
    ~PracticeRecord() { sqlite3_close_v2(db); }
    PracticeRecord(const PracticeRecord&) = delete;
    PracticeRecord& operator=(const PracticeRecord&) = delete;

    /// A question started at local noon `day` days after 15 December 2026 (plus `minute`
    /// minutes); its row id.
    long long question(long long first, long long second, const char* outcome, int day = 0,
                       int minute = 0, const char* source = "BEGINNER",
                       QuestionAids aids = QuestionAids()) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db,
                           learnerId == 0
                               ? "INSERT INTO questions (started_at, first, second, source,"
                                 " direction, autozeroes, highlight, crosscarry, inputhint, hints,"
                                 " product, outcome) VALUES (?1, ?2, ?3, ?4, 'RTOL', ?5, ?6, 1,"
                                 " ?7, ?11, ?8, ?9)"
                               : "INSERT INTO questions (started_at, first, second, source,"
                                 " direction, autozeroes, highlight, crosscarry, inputhint, hints,"
                                 " product, outcome, learner_id) VALUES (?1, ?2, ?3, ?4, 'RTOL',"
                                 " ?5, ?6, 1, ?7, ?11, ?8, ?9, ?10)",
                           -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, stamp(day, minute).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, first);
        sqlite3_bind_int64(stmt, 3, second);
        sqlite3_bind_text(stmt, 4, source, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 5, aids.autozeroes);
        sqlite3_bind_int(stmt, 6, aids.highlight);
        sqlite3_bind_int(stmt, 7, aids.inputhint);
        sqlite3_bind_int(stmt, 11, aids.hints);
        sqlite3_bind_int64(stmt, 8, first * second);
        sqlite3_bind_text(stmt, 9, outcome, -1, SQLITE_TRANSIENT);
        if (learnerId != 0) {
            sqlite3_bind_int64(stmt, 10, learnerId);
        }
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        lastDay = day;
        lastMinute = minute;
        return sqlite3_last_insert_rowid(db);
    }

    /// A step of question `id` at its box, written at the question's start; `mistake` "" for
    /// none. Its row id.
    long long step(long long id, const char* phase, int row, int column, int upper, int lower,
                   bool correct, const std::string& mistake = "", double seconds = 2.0) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO steps (question_id, at, phase, grid_row, grid_column,"
                           " upper_digit, lower_digit, correct, mistake, seconds)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                           -1, &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_bind_text(stmt, 2, stamp(lastDay, lastMinute).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, phase, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 4, row);
        sqlite3_bind_int(stmt, 5, column);
        sqlite3_bind_int(stmt, 6, upper);
        sqlite3_bind_int(stmt, 7, lower);
        sqlite3_bind_int(stmt, 8, correct ? 1 : 0);
        if (mistake.empty()) {
            sqlite3_bind_null(stmt, 9);
        } else {
            sqlite3_bind_text(stmt, 9, mistake.c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_bind_double(stmt, 10, seconds);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        return sqlite3_last_insert_rowid(db);
    }

    /// Adds a learner row with the name; its id.
    long long learner(const std::string& name) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO learners (name, created_at) VALUES (?1, ?2)", -1, &stmt,
                           nullptr);
        sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, stamp(0, 0).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        return sqlite3_last_insert_rowid(db);
    }
    /// Questions from now on are the learner's (0: the column's default).
    void forLearner(long long id) { learnerId = id; }

    /// Runs SQL text as it is (a transaction's start or end).
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    /// The UTC time stamp of local noon `day` days after 15 December 2026, plus `minute`.
    static std::string stamp(int day, int minute) {
        std::tm when{};
        when.tm_year = 2026 - 1900;
        when.tm_mon = 11;
        when.tm_mday = 15 + day;
        when.tm_hour = 12;
        when.tm_min = minute;
        when.tm_isdst = -1;
        return ProgressRecord::timestamp(ProgressRecord::Clock::from_time_t(std::mktime(&when)));
    }
    /// The moment of local noon `day` days after 15 December 2026.
    static ProgressRecord::Clock::time_point noon(int day) {
        std::tm when{};
        when.tm_year = 2026 - 1900;
        when.tm_mon = 11;
        when.tm_mday = 15 + day;
        when.tm_hour = 12;
        when.tm_isdst = -1;
        return ProgressRecord::Clock::from_time_t(std::mktime(&when));
    }

private:
    sqlite3* db = nullptr;
    int lastDay = 0;
    int lastMinute = 0;
    long long learnerId = 0;
};

/// Lays out a record of layout version 1 (before there were learners) as the program of that
/// time did, with its mark, for rows to be written into with plain SQL.
inline bool layOutVersionOne(sqlite3* db) {
    const char* const layout =
        "PRAGMA application_id = 1347243350; PRAGMA user_version = 1;"
        "CREATE TABLE questions (id INTEGER PRIMARY KEY,"
        " started_at TEXT DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')), finished_at TEXT,"
        " first INTEGER, second INTEGER, source TEXT, direction TEXT, autozeroes INTEGER,"
        " highlight INTEGER, crosscarry INTEGER, inputhint INTEGER, hints INTEGER,"
        " product INTEGER, mistakes INTEGER DEFAULT 0, outcome TEXT);"
        "CREATE TABLE steps (id INTEGER PRIMARY KEY,"
        " question_id INTEGER NOT NULL REFERENCES questions(id) ON DELETE CASCADE,"
        " at TEXT DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')), phase TEXT,"
        " grid_row INTEGER, grid_column INTEGER, upper_digit INTEGER, lower_digit INTEGER,"
        " carry_in INTEGER, expected INTEGER, typed INTEGER, units_typed INTEGER,"
        " carry_typed INTEGER, correct INTEGER, mistake TEXT, seconds REAL);"
        "CREATE INDEX steps_by_box ON steps(question_id, grid_row, grid_column, at);"
        "CREATE INDEX steps_by_time ON steps(at);"
        "CREATE INDEX questions_by_start ON questions(started_at);";
    return sqlite3_exec(db, layout, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace support
