/*
 * Queries and updates the learners table with SQL statements that live only as long as the method
 * that made them. A change opens a write transaction, makes its checks inside it, runs its
 * statements and commits last, so success is reported only once the commit has gone through.
 * Conditions on the data are read again under the transaction even where they were tested before
 * it. Id 0 stands for no learner: lastUsed() returns it when it finds none, and add() passes it to
 * checkName() to except nobody.
 */
#include "record/LearnerRoster.hpp"

#include "record/FactDays.hpp"
#include "record/LearnerNames.hpp"
#include "record/RecordTransaction.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

LearnerRoster::LearnerRoster(sqlite3* file, bool* damaged) : db(file), damageSeen(damaged) {}

std::vector<Learner> LearnerRoster::list() const {
    std::vector<Learner> out;
    Statement rows(db,
                   "SELECT id, name, created_at, last_used_at FROM learners"
                   " WHERE removed_at IS NULL ORDER BY id",
                   damageSeen);
    while (rows.row()) {
        Learner learner;
        learner.id = rows.integer64(0);
        learner.name = rows.text(1);
        learner.createdAt = rows.text(2);
        learner.lastUsedAt = rows.text(3);
        out.push_back(learner);
    }
    return out;
}

// Learners never used sort behind those with a stamp, because "IS NULL" gives 0 before 1. Stamps
// are ISO 8601 text in UTC, so comparing them as text compares the times. With learner 1 never
// used and learners 2 and 3 sharing the newest stamp, the result is 2.
long long LearnerRoster::lastUsed() const {
    Statement newest(db,
                     "SELECT id FROM learners WHERE removed_at IS NULL"
                     " ORDER BY last_used_at IS NULL, last_used_at DESC, id LIMIT 1",
                     damageSeen);
    return newest.row() ? newest.integer64(0) : 0;
}

bool LearnerRoster::present(long long id) const {
    Statement found(db, "SELECT 1 FROM learners WHERE id = :id AND removed_at IS NULL", damageSeen);
    return found.bind(":id", id).row();
}

// An UPDATE that matches no row is no error in SQLite, so true does not prove that the learner was
// there; keepSettings() is stricter and looks at the number of rows changed.
bool LearnerRoster::stampUse(long long id, const std::string& at) {
    Statement stamp(db,
                    "UPDATE learners SET last_used_at = :at WHERE id = :id AND removed_at IS NULL",
                    damageSeen);
    RecordTransaction change(db, RecordTransaction::Kind::Write);
    return change.open() && stamp.bind(":at", at).bind(":id", id).run() && change.commit();
}

// Compares folded names one by one and stops at the first clash. The callers hold a write
// transaction here, so the answer still stands when they write the name.
LearnerChange LearnerRoster::checkName(const std::string& trimmedName, long long except) const {
    const LearnerChange fits = LearnerNames::check(trimmedName);
    if (fits != LearnerChange::Done) {
        return fits;
    }
    // SQLite compares without case in ASCII alone: "Zoë" and "ZOË" are compared here.
    Statement names(db, "SELECT id, name FROM learners WHERE removed_at IS NULL", damageSeen);
    const std::string wanted = LearnerNames::folded(trimmedName);
    while (names.row()) {
        if (names.integer64(0) != except && LearnerNames::folded(names.text(1)) == wanted) {
            return LearnerChange::NameTaken;
        }
    }
    // The loop ends both at the last row and on a read error. Only SQLITE_DONE shows that every
    // name was compared; otherwise a name could pass as free without having been checked.
    return names.code() == SQLITE_DONE ? LearnerChange::Done : LearnerChange::Failed;
}

LearnerChange LearnerRoster::add(const std::string& name, const std::string& at, long long& id) {
    const std::string trimmed = LearnerNames::trimmed(name);
    // A name that is empty or too long is turned down before the write lock is asked for.
    // checkName() repeats this test within the transaction along with the search for a clash.
    const LearnerChange fits = LearnerNames::check(trimmed);
    if (fits != LearnerChange::Done) {
        return fits;
    }
    RecordTransaction change(db, RecordTransaction::Kind::Write);
    if (!change.open()) {
        return LearnerChange::Failed;
    }
    LearnerChange outcome = checkName(trimmed, 0);
    if (outcome == LearnerChange::Done) {
        Statement insert(db, "INSERT INTO learners (name, created_at) VALUES (:name, :at)",
                         damageSeen);
        if (!insert.bind(":name", trimmed).bind(":at", at).run()) {
            outcome = LearnerChange::Failed;
        }
    }
    // SQLite keeps this number per connection, so it is read straight after the insert, before
    // another insert could replace it. It means something only when the outcome is Done.
    const long long added = sqlite3_last_insert_rowid(db);
    if (outcome != LearnerChange::Done) {
        return outcome;
    }
    if (!change.commit()) {
        return LearnerChange::Failed;
    }
    // The caller's `id` is set only after the commit; on every other way out it keeps its old
    // value.
    id = added;
    return LearnerChange::Done;
}

LearnerChange LearnerRoster::rename(long long id, const std::string& name) {
    const std::string trimmed = LearnerNames::trimmed(name);
    const LearnerChange fits = LearnerNames::check(trimmed);
    if (fits != LearnerChange::Done) {
        return fits;
    }
    RecordTransaction change(db, RecordTransaction::Kind::Write);
    if (!change.open()) {
        return LearnerChange::Failed;
    }
    // Leaving out the learner's own row lets a change of case through: "mia" may become "Mia",
    // although both fold to the same name.
    LearnerChange outcome = present(id) ? checkName(trimmed, id) : LearnerChange::NotKept;
    if (outcome == LearnerChange::Done) {
        Statement update(db, "UPDATE learners SET name = :name WHERE id = :id", damageSeen);
        if (!update.bind(":name", trimmed).bind(":id", id).run()) {
            outcome = LearnerChange::Failed;
        }
    }
    if (outcome != LearnerChange::Done) {
        return outcome;
    }
    return change.commit() ? LearnerChange::Done : LearnerChange::Failed;
}

bool LearnerRoster::remove(long long id, const std::string& at) {
    RecordTransaction change(db, RecordTransaction::Kind::Write);
    if (!change.open()) {
        return false;
    }
    // Stays 0 when the count cannot be read, so a failed read refuses the removal just as a last
    // learner does.
    long long others = 0;
    {
        Statement count(db, "SELECT COUNT(*) FROM learners WHERE removed_at IS NULL AND id <> :id",
                        damageSeen);
        if (count.bind(":id", id).row()) {
            others = count.integer64(0);
        }
    }
    // The last learner left stays: the record always has someone to write for.
    bool ok = others > 0 && present(id);
    // The order matters: the steps are found through the learner's questions, so they must go
    // first. Were the questions deleted before them, the inner SELECT would no longer find those
    // questions and their steps would stay behind. With questions 4, 5 and 6 of which 5 is unsent,
    // the steps of 4 and 6 go, then questions 4 and 6, while 5 keeps its row and steps.
    if (ok) {
        // Questions still waiting to be sent to the school's server stay until they are sent
        // (the pupil's work is the pupil's); the learner's link to the pupil goes.
        Statement steps(db,
                        "DELETE FROM steps WHERE question_id IN"
                        " (SELECT id FROM questions WHERE learner_id = :id AND id NOT IN"
                        " (SELECT question_id FROM outbox WHERE sent_at IS NULL))",
                        damageSeen);
        Statement questions(db,
                            "DELETE FROM questions WHERE learner_id = :id AND id NOT IN"
                            " (SELECT question_id FROM outbox WHERE sent_at IS NULL)",
                            damageSeen);
        Statement unlink(db, "DELETE FROM school_links WHERE learner_id = :id", damageSeen);
        Statement mark(db, "UPDATE learners SET removed_at = :at, settings = NULL WHERE id = :id",
                       damageSeen);
        // The chain stops at the first statement that fails, and then the commit below is not
        // reached.
        ok = steps.bind(":id", id).run() && questions.bind(":id", id).run() &&
             unlink.bind(":id", id).run() && mark.bind(":at", at).bind(":id", id).run() &&
             FactDays::forget(db, id);
    }
    return ok && change.commit();
}

// Does not look at removed_at, so questions kept for sending still count after their learner was
// removed. A count that cannot be read gives 0 too.
int LearnerRoster::questionCount(long long id) const {
    Statement count(db, "SELECT COUNT(*) FROM questions WHERE learner_id = :id", damageSeen);
    return count.bind(":id", id).row() ? count.integer(0) : 0;
}

// An empty result does not tell the cases apart: a learner removed or unknown and a read that
// failed give it as well.
std::string LearnerRoster::settings(long long id) const {
    Statement lines(db, "SELECT settings FROM learners WHERE id = :id AND removed_at IS NULL",
                    damageSeen);
    return lines.bind(":id", id).row() ? lines.text(0) : std::string();
}

bool LearnerRoster::keepSettings(long long id, const std::string& lines) {
    Statement keep(db,
                   "UPDATE learners SET settings = :lines WHERE id = :id AND removed_at IS NULL",
                   damageSeen);
    RecordTransaction change(db, RecordTransaction::Kind::Write);
    // Without the test of sqlite3_changes(), settings for a learner removed meanwhile would be
    // reported as kept, since an UPDATE of no rows succeeds.
    return change.open() && keep.bind(":lines", lines).bind(":id", id).run() &&
           sqlite3_changes(db) > 0 && change.commit();
}

bool LearnerRoster::ensureOne(const std::string& name, const std::string& at) {
    // The usual case ends here without taking the write lock.
    if (lastUsed() != 0) {
        return true;
    }
    RecordTransaction change(db, RecordTransaction::Kind::Write);
    if (!change.open()) {
        return false;
    }
    bool ok = true;
    // Asked again under the lock: another program may have added a learner since the first look,
    // and a second one would then be inserted.
    if (lastUsed() == 0) {
        Statement insert(db, "INSERT INTO learners (name, created_at) VALUES (:name, :at)",
                         damageSeen);
        ok = insert.bind(":name", name).bind(":at", at).run();
    }
    return ok && change.commit();
}
