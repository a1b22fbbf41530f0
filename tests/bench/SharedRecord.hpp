#pragma once

#include "record/ProgressRecord.hpp"

#include <sqlite3.h>

#include <chrono>
#include <string>

/// Records of generated practice shared by a number of learners, written straight into the
/// file's layout: 10 steps a question, 100 questions a day going back from now, the learners
/// taking turns (learner 1 is the one the record opens on).
class SharedRecord {
public:
    using Clock = ProgressRecord::Clock;

    /// Writes a record of `steps` steps shared by `learners` learners into the file at `path`,
    /// which the record has laid out, in one transaction with prepared statements.
    static void write(const std::string& path, long long steps, int learners) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // Written once and thrown away: no journal and no waiting for the disk.
        sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN", nullptr,
                     nullptr, nullptr);
        addLearners(db, learners);
        sqlite3_stmt* question = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO questions (started_at, finished_at, first, second, source,"
                           " direction, autozeroes, highlight, crosscarry, inputhint, hints,"
                           " product, mistakes, outcome, learner_id) VALUES (?1, ?2, ?3, 987,"
                           " 'NOVICE', 'RTOL', 1, 1, 1, 0, 1, 4264827, ?4, 'finished', ?5)",
                           -1, &question, nullptr);
        sqlite3_stmt* step = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO steps (question_id, at, phase, grid_row, grid_column,"
                           " upper_digit, lower_digit, carry_in, expected, typed, units_typed,"
                           " carry_typed, correct, mistake, seconds) VALUES (?1, ?2, 'multiply',"
                           " 4, ?3, ?4, ?5, 0, ?6, ?6, ?6 % 10, ?6 / 10, ?7, ?8, 2.5)",
                           -1, &step, nullptr);
        const long long questions = steps / 10;
        const Clock::time_point now = Clock::now();
        for (long long q = 0; q < questions; ++q) {
            // Oldest first: 100 questions a day, spaced through the day.
            const Clock::time_point started =
                now - std::chrono::minutes((questions - q) * 14) - std::chrono::minutes(1);
            const std::string at = ProgressRecord::timestamp(started);
            const std::string done = ProgressRecord::timestamp(started + std::chrono::seconds(50));
            sqlite3_bind_text(question, 1, at.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(question, 2, done.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(question, 3, 1000 + q % 500);
            sqlite3_bind_int(question, 4, q % 3 == 0 ? 1 : 0);
            sqlite3_bind_int64(question, 5, 1 + q % learners);
            sqlite3_step(question);
            sqlite3_reset(question);
            writeSteps(step, sqlite3_last_insert_rowid(db), q, started);
        }
        sqlite3_finalize(question);
        sqlite3_finalize(step);
        sqlite3_exec(db, "COMMIT; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

private:
    static void addLearners(sqlite3* db, int learners) {
        sqlite3_stmt* learner = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO learners (name, created_at, settings) VALUES (?1, ?2,"
                           " 'difficulty=1\ncoach=1\n')",
                           -1, &learner, nullptr);
        const std::string created = ProgressRecord::timestamp(Clock::now());
        for (int l = 2; l <= learners; ++l) {
            const std::string name = "Learner " + std::to_string(l);
            sqlite3_bind_text(learner, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(learner, 2, created.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(learner);
            sqlite3_reset(learner);
        }
        sqlite3_finalize(learner);
    }

    /// Ten multiplying steps of question `q`, 5 s apart; every seventh wrong.
    static void writeSteps(sqlite3_stmt* step, long long id, long long q,
                           Clock::time_point started) {
        for (int s = 0; s < 10; ++s) {
            const int upper = 1 + static_cast<int>((q + s) % 9);
            const int lower = 1 + static_cast<int>((q / 9 + s) % 9);
            const bool right = (q + s) % 7 != 0;
            const std::string stepAt =
                ProgressRecord::timestamp(started + std::chrono::seconds(5 * s));
            sqlite3_bind_int64(step, 1, id);
            sqlite3_bind_text(step, 2, stepAt.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(step, 3, s);
            sqlite3_bind_int(step, 4, upper);
            sqlite3_bind_int(step, 5, lower);
            sqlite3_bind_int(step, 6, upper * lower);
            sqlite3_bind_int(step, 7, right ? 1 : 0);
            if (right) {
                sqlite3_bind_null(step, 8);
            } else {
                sqlite3_bind_text(step, 8, s % 2 == 0 ? "table_slip" : "carry_not_added", -1,
                                  SQLITE_STATIC);
            }
            sqlite3_step(step);
            sqlite3_reset(step);
        }
    }
};
