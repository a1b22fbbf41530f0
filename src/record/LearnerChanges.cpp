/*
 * Packs each edit of the learners table into a callable that runs later on the connection it is
 * given. The lambdas copy their arguments, so they stay valid after the caller's strings are gone,
 * and nothing touches the file until one is called. Each call builds its own LearnerRoster on that
 * connection and turns the roster's answer into the number handed back.
 */
#include "record/LearnerChanges.hpp"

#include "record/LearnerRoster.hpp"

#include <sqlite3.h>

RecordChange::Work LearnerChanges::add(const std::string& name, const std::string& at) {
    return [name, at](sqlite3* db, long long& made) {
        const LearnerChange result = LearnerRoster(db, nullptr).add(name, at, made);
        // Failed alone counts as not done; any other LearnerChange, such as EmptyName, is an
        // answer to hand back as its number.
        return RecordChange::orTryAgain(result != LearnerChange::Failed, static_cast<int>(result),
                                        db);
    };
}

RecordChange::Work LearnerChanges::rename(long long id, const std::string& name) {
    return [id, name](sqlite3* db, long long&) {
        const LearnerChange result = LearnerRoster(db, nullptr).rename(id, name);
        return RecordChange::orTryAgain(result != LearnerChange::Failed, static_cast<int>(result),
                                        db);
    };
}

RecordChange::Work LearnerChanges::remove(long long id, const std::string& at) {
    return [id, at](sqlite3* db, long long&) {
        LearnerRoster roster(db, nullptr);
        // The last learner left, or one not there, stays as it is: no retry.
        if (roster.lastUsed() == 0 || !roster.present(id)) {
            return 0;
        }
        // The cases that cannot succeed have returned above, so false here is passed on as a
        // failure.
        const bool removed = roster.remove(id, at);
        return RecordChange::orTryAgain(removed, removed ? 1 : 0, db);
    };
}

RecordChange::Work LearnerChanges::keepSettings(long long id, const std::string& lines) {
    return [id, lines](sqlite3* db, long long&) {
        const bool kept = LearnerRoster(db, nullptr).keepSettings(id, lines);
        return RecordChange::orTryAgain(kept, kept ? 1 : 0, db);
    };
}

RecordChange::Work LearnerChanges::stampUse(long long id, const std::string& at) {
    return [id, at](sqlite3* db, long long&) {
        LearnerRoster(db, nullptr).stampUse(id, at);
        return 1;
    };
}
