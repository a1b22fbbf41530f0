#pragma once

#include "record/Learners.hpp"

#include <string>
#include <vector>

struct sqlite3;

/// The learners table: who practises with this record, their names, their settings lines and
/// when each was used last. Changes run inside a write transaction of their own on the
/// connection given, so two programs changing learners at once each see the other's change
/// before checking a name; a learner removed keeps their row (marked removed), so an id is
/// never given twice.
class LearnerRoster {
public:
    /// Works on the open file `db`; a statement failing because the file is damaged sets
    /// `*damaged`.
    LearnerRoster(sqlite3* db, bool* damaged);

    /// The learners not removed, in the order they were added.
    std::vector<Learner> list() const;
    /// The learner not removed used last (newest last use, then the lowest id); 0 when none.
    long long lastUsed() const;
    /// True when the learner is there and not removed.
    bool present(long long id) const;
    /// Stamps the learner's last use; false when it could not be written.
    bool stampUse(long long id, const std::string& at);
    /// Adds a learner with the name (trimmed), created at `at`; its id in `id` when Done.
    LearnerChange add(const std::string& name, const std::string& at, long long& id);
    /// Renames a learner (same rules as adding).
    LearnerChange rename(long long id, const std::string& name);
    /// Deletes the learner's steps and questions (but those still waiting to be sent to the
    /// school's server) and link to a pupil, and marks the learner removed at `at`, in one
    /// transaction; false when it could not be done or the learner is the last one left.
    bool remove(long long id, const std::string& at);
    /// The number of questions the record holds for the learner.
    int questionCount(long long id) const;
    /// The learner's settings lines (empty when none are kept).
    std::string settings(long long id) const;
    /// Keeps the learner's settings lines; false when they could not be written.
    bool keepSettings(long long id, const std::string& lines);
    /// Adds a learner named `name` when no learner is left (another program removed every
    /// one); true when one is there afterwards.
    bool ensureOne(const std::string& name, const std::string& at);

private:
    /// EmptyName, TooLong or NameTaken for the trimmed name, Done when it is free (the learner
    /// `except` may have it already); Failed when the names could not be read.
    LearnerChange checkName(const std::string& trimmedName, long long except) const;

    sqlite3* db;
    bool* damageSeen;
};
