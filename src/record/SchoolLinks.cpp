/*
 * Keeps the links between learners and pupils and the outbox of questions waiting to be sent.
 * link() and markSent() touch no file themselves: they return work that later runs on the
 * connection it is given, inside its own transaction. list() and oldestUnsent() read directly,
 * while copy() and carry() move links and waiting rows from one file to another and open no
 * transaction of their own. An outbox row waits for as long as its sent_at is NULL.
 */
#include "record/SchoolLinks.hpp"

#include "record/RecordTransaction.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

RecordChange::Work SchoolLinks::link(long long learner, const SchoolPupil& pupil,
                                     const std::string& at) {
    // Captured by value, since the work may run after the caller's arguments are gone.
    return [learner, pupil, at](sqlite3* db, long long&) {
        RecordTransaction change(db, RecordTransaction::Kind::Write);
        if (!change.open()) {
            return RecordChange::orTryAgain(false, 0, db);
        }
        {
            // Checked inside the transaction that inserts, so both see the same learners. The
            // inner scope finalizes this statement, still stopped on its row, before the writes
            // and the commit.
            Statement present(db, "SELECT 1 FROM learners WHERE id = :id AND removed_at IS NULL");
            if (!present.bind(":id", learner).row()) {
                // SQLITE_DONE means the search ended normally without finding the learner, so 0 is
                // a real answer; another code means the read itself failed.
                return RecordChange::orTryAgain(present.code() == SQLITE_DONE, 0, db);
            }
        }
        // A learner has one pupil and a pupil one learner: older links of either give way.
        Statement drop(db, "DELETE FROM school_links WHERE learner_id = :learner"
                           " OR pupil_id = :pupil");
        Statement insert(db,
                         "INSERT INTO school_links (learner_id, pupil_id, class_name, pupil_name,"
                         " linked_at) VALUES (:learner, :pupil, :class, :name, :at)");
        // With links 1-10 and 2-20, linking learner 1 to pupil 20 drops both and leaves 1-20. The
        // commit is reached only when the delete and the insert have both run.
        const bool linked = drop.bind(":learner", learner).bind(":pupil", pupil.pupilId).run() &&
                            insert.bind(":learner", learner)
                                .bind(":pupil", pupil.pupilId)
                                .bind(":class", pupil.className)
                                .bind(":name", pupil.pupilName)
                                .bind(":at", at)
                                .run() &&
                            change.commit();
        return RecordChange::orTryAgain(linked, linked ? 1 : 0, db);
    };
}

RecordChange::Work SchoolLinks::markSent(const std::vector<long long>& questionIds,
                                         const std::string& at) {
    return [questionIds, at](sqlite3* db, long long&) {
        RecordTransaction change(db, RecordTransaction::Kind::Write);
        // The sent_at test keeps the first stamp when an id is reported again; the update then
        // changes no row but still counts as run.
        Statement stamp(db, "UPDATE outbox SET sent_at = :at"
                            " WHERE question_id = :id AND sent_at IS NULL");
        // A removed learner's questions stayed only to be sent (see LearnerRoster::remove).
        Statement steps(db, "DELETE FROM steps WHERE question_id IN (SELECT id FROM questions"
                            " WHERE id = :id AND learner_id IN"
                            " (SELECT id FROM learners WHERE removed_at IS NOT NULL))");
        Statement question(db, "DELETE FROM questions WHERE id = :id AND learner_id IN"
                               " (SELECT id FROM learners WHERE removed_at IS NOT NULL)");
        bool ok = change.open();
        // The steps go before their question because their delete finds the learner through the
        // question's row. For a learner still present both deletes match nothing. After one
        // failure the remaining ids are skipped and nothing is committed.
        for (const long long id : questionIds) {
            ok = ok && stamp.bind(":at", at).bind(":id", id).run() && steps.bind(":id", id).run() &&
                 question.bind(":id", id).run();
        }
        ok = ok && change.commit();
        return RecordChange::orTryAgain(ok, 1, db);
    };
}

std::vector<SchoolPupil> SchoolLinks::list(sqlite3* db, bool* damaged) {
    std::vector<SchoolPupil> out;
    Statement rows(db,
                   "SELECT learner_id, pupil_id, class_name, pupil_name FROM school_links"
                   " ORDER BY learner_id",
                   damaged);
    // A read error ends the loop just as the last row does, so the links read before it are still
    // returned; `damaged` tells when the cause was a damaged file.
    while (rows.row()) {
        out.push_back({rows.integer64(0), rows.integer64(1), rows.text(2), rows.text(3)});
    }
    return out;
}

std::optional<std::chrono::system_clock::time_point> SchoolLinks::oldestUnsent(sqlite3* db,
                                                                               bool* damaged) {
    // julianday() counts days, and 2440587.5 is its value at the start of 1970 UTC. A question
    // finished at 1970-01-02 00:00 gives 2440588.5, so 1 day, or 86400000 ms. ROUND comes before
    // the cast because the cast cuts off fractions, and a floating-point result may fall just
    // below the whole millisecond.
    Statement oldest(db,
                     "SELECT CAST(ROUND((julianday(MIN(q.finished_at)) - 2440587.5) * 86400000)"
                     " AS INTEGER) FROM outbox o JOIN questions q ON q.id = o.question_id"
                     " WHERE o.sent_at IS NULL",
                     damaged);
    // MIN without GROUP BY returns a row even when nothing waits, holding NULL. text() turns that
    // into an empty string, whereas integer64() would give 0 and pass for 1970.
    if (!oldest.row() || oldest.text(0).empty()) {
        return std::nullopt;
    }
    // Milliseconds since 1970, UTC.
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(oldest.integer64(0)));
}

int SchoolLinks::copy(sqlite3* from, sqlite3* into) {
    int copied = 0;
    Statement links(from, "SELECT learner_id, pupil_id, class_name, pupil_name, linked_at"
                          " FROM school_links ORDER BY learner_id");
    // The SELECT without a FROM yields one row, which lets the EXISTS test drop a link whose
    // learner is not in `into`.
    Statement link(into, "INSERT OR REPLACE INTO school_links (learner_id, pupil_id, class_name,"
                         " pupil_name, linked_at) SELECT :learner, :pupil, :class, :name, :at"
                         " WHERE EXISTS (SELECT 1 FROM learners WHERE id = :learner)");
    while (links.row()) {
        // A link dropped by that test runs well but changes 0 rows, so it is not counted. Of three
        // links with one learner absent, two are added. A failed insert adds 0 and the loop goes
        // on.
        copied += link.bind(":learner", links.integer64(0))
                          .bind(":pupil", links.integer64(1))
                          .bind(":class", links.text(2))
                          .bind(":name", links.text(3))
                          .bind(":at", links.text(4))
                          .run()
                      ? sqlite3_changes(into)
                      : 0;
    }
    // Only what still waits matters: a sent row is the server's already.
    Statement waiting(from, "SELECT question_id, uuid, pupil_id, queued_at FROM outbox"
                            " WHERE sent_at IS NULL ORDER BY question_id");
    Statement row(into, "INSERT OR IGNORE INTO outbox (question_id, uuid, pupil_id, queued_at)"
                        " SELECT :id, :uuid, :pupil, :queued"
                        " WHERE EXISTS (SELECT 1 FROM questions WHERE id = :id)");
    while (waiting.row()) {
        copied += row.bind(":id", waiting.integer64(0))
                          .bind(":uuid", waiting.text(1))
                          .bind(":pupil", waiting.integer64(2))
                          .bind(":queued", waiting.text(3))
                          .run()
                      ? sqlite3_changes(into)
                      : 0;
    }
    return copied;
}

// Moves one waiting row to a question that has another id in the new file, keeping its uuid, pupil
// and queue time. False when nothing waits under `fromId` or the insert fails; a row skipped by OR
// IGNORE still gives true.
bool SchoolLinks::carry(sqlite3* from, sqlite3* into, long long fromId, long long intoId) {
    Statement waiting(from, "SELECT uuid, pupil_id, queued_at FROM outbox"
                            " WHERE question_id = :id AND sent_at IS NULL");
    if (!waiting.bind(":id", fromId).row()) {
        return false;
    }
    Statement row(into, "INSERT OR IGNORE INTO outbox (question_id, uuid, pupil_id, queued_at)"
                        " VALUES (:id, :uuid, :pupil, :queued)");
    // `waiting` must stay on its row until these values are bound, as they are read from it here.
    return row.bind(":id", intoId)
        .bind(":uuid", waiting.text(0))
        .bind(":pupil", waiting.integer64(1))
        .bind(":queued", waiting.text(2))
        .run();
}
