#pragma once

struct sqlite3;

/// The table `fact_days`: each learner's tries at each times-table fact, one row per local
/// day, derived from the steps (see FactTryCount for which steps count). It is kept by the
/// writer in the same transaction as the steps, up to the mark of the last step counted
/// (`facts_counted_to` in `record_meta`); steps any other program wrote past the mark are
/// counted at the next opening. Every operation runs inside the caller's write transaction.
class FactDays {
public:
    /// The table and its mark, as layout 4 adds them.
    static const char* const kLayout;

    /// True when the file holds steps past the mark.
    static bool behind(sqlite3* db);
    /// Counts every step past the mark into the table and moves the mark to the newest step.
    static bool catchUp(sqlite3* db);
    /// Counts the learner's rows again from their steps (every learner's with `learner` 0).
    static bool rebuild(sqlite3* db, long long learner = 0);
    /// Removes the learner's rows (their steps are gone); the mark goes back to the newest
    /// step left, so a step that takes a removed one's id is still counted.
    static bool forget(sqlite3* db, long long learner);

private:
    /// Counts the steps with ids above `after` (of `learner`'s questions, or everyone's with 0)
    /// into the table, reading the earlier steps of their questions for the count's sake.
    static bool countFrom(sqlite3* db, long long learner, long long after);
    /// Moves the mark to the newest step.
    static bool markNewest(sqlite3* db);
};
