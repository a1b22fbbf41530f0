#pragma once

#include <map>
#include <string>

struct sqlite3;

/// Finds the learner of one record's file that stands for a learner of another, for questions
/// carried from the one into the other: the learner of the same id when their names are the
/// same (without case), else a learner of that name, else the learner added under their name
/// (with their settings). The learners of the file carried into keep their names.
class LearnerMatch {
public:
    /// Learners of `from` are looked for in `into`, inside the caller's transaction.
    LearnerMatch(sqlite3* from, sqlite3* into);

    /// The id in `into` that stands for learner `id` of `from`, added when there is none;
    /// 0 when it could not be added.
    long long find(long long id);
    /// Each learner asked for so far: their id in `into` by their id in `from`.
    const std::map<long long, long long>& found() const { return matched; }

private:
    /// Adds the learner of `from` to `into` under a new id (named "Learner N" when their row
    /// cannot be read); the new id, or 0.
    long long add(long long id, bool known, const std::string& name);

    sqlite3* source;
    sqlite3* target;
    std::map<long long, long long> matched;
};
