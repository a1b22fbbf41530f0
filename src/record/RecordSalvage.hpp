#pragma once

#include <map>
#include <string>
#include <vector>

struct sqlite3;

/// Copies rows from one record's file into another: every row that can still be read from a
/// file moved aside (row by row, stepping over what cannot be read), or this run's questions
/// and steps from a file that was deleted while the program had it open. Learners go with
/// their questions; the questions of a file from before there were learners are learner 1's.
class RecordSalvage {
public:
    /// How many questions were copied, and how many the old file held as far as it could tell.
    struct Counts {
        int questionsKept = 0;
        int questionsTotal = 0;
        int stepsKept = 0;
        int stepsTotal = 0;
    };

    /// Copies every readable question and step, with their ids, from the file at `oldPath`
    /// (read-only; with its write-ahead log when `withLog`, else the file alone as it is on
    /// disk) into the open, empty record `into`. A step whose question could not be read gets
    /// a bare question row, so the step keeps its place.
    static Counts copyAll(const std::string& oldPath, bool withLog, sqlite3* into);

    /// Copies the questions with the given ids, and their steps, from `from` into `into` under
    /// new ids; the new id of each question copied, by its old id.
    static std::map<long long, long long> copyQuestions(sqlite3* from, sqlite3* into,
                                                        const std::vector<long long>& ids);

    /// Copies the learners, with their ids, names, settings and times, from `from` into
    /// `into`, inside the caller's transaction, taking the place of those of the same id;
    /// the number copied.
    static int copyLearners(sqlite3* from, sqlite3* into);

    /// True when `db` holds a question row with this id.
    static bool holdsQuestion(sqlite3* db, long long id);
};
