#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

struct sqlite3;

/// Copies rows from one record's file into another: every row that can still be read from a
/// file moved aside (row by row through SQL, stepping over what cannot be read, then page by
/// page for what SQL could not reach; see PageScan), or this run's questions and steps from a
/// file that was deleted or replaced while the program had it open. Learners go with their
/// questions; the questions of a file from before there were learners are learner 1's.
class RecordSalvage {
public:
    /// How many questions were copied, and how many the old file held as far as it could tell
    /// (those copied and those whose steps were: a question lost with its steps is not known).
    struct Counts {
        int questionsKept = 0;
        int questionsTotal = 0;
        int stepsKept = 0;
        int stepsTotal = 0;
        /// False when the copy was stopped or could not be committed (nothing of it was kept).
        bool finished = true;
    };

    /// Copies every readable question and step, with their ids, from the file at `oldPath`
    /// (read-only; with its write-ahead log when `withLog`, else the file alone as it is on
    /// disk) into the open, empty record `into`. When SQL cannot read every row, every page of
    /// the file is read for the rows it missed, so only the rows on a bad page are lost. A step
    /// whose question could not be read gets a bare question row, so the step keeps its place.
    /// All of it goes in one transaction; when `stop` is set before the end, nothing is kept.
    static Counts copyAll(const std::string& oldPath, bool withLog, sqlite3* into,
                          const std::atomic<bool>* stop = nullptr);

    /// What copyQuestions carried: the new id of each question copied and the id in the new
    /// file of each learner asked for, by their old ids.
    struct Carried {
        std::map<long long, long long> questions;
        std::map<long long, long long> learners;
    };

    /// Copies the questions with the given ids, and their steps, from `from` into `into` under
    /// new ids. Each question goes to the learner of `into` that stands for its own (see
    /// LearnerMatch), as do `learners` (this run's, with or without a question yet); the
    /// learners of `into` keep their names. When `intoFresh` (the program has just started
    /// the file again), every learner of `from` is first copied with its id.
    static Carried copyQuestions(sqlite3* from, sqlite3* into, const std::vector<long long>& ids,
                                 const std::vector<long long>& learners, bool intoFresh);

    /// Copies the learners, with their ids, names, settings and times, from `from` into
    /// `into`, inside the caller's transaction, taking the place of those of the same id;
    /// the number copied.
    static int copyLearners(sqlite3* from, sqlite3* into);

    /// True when `db` holds a question row with this id.
    static bool holdsQuestion(sqlite3* db, long long id);
};
