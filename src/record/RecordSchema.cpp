#include "record/RecordSchema.hpp"

#include "record/FactDays.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordIdentity.hpp"
#include "record/RecordTransaction.hpp"
#include "record/Statement.hpp"
#include "text/Translation.hpp"

#include <sqlite3.h>

#include <string>

namespace {

// Each entry takes the file from the layout numbered by its index to the next one.
const char* const kMigrations[] = {
    // 0 → 1: the questions and their steps.
    R"(CREATE TABLE IF NOT EXISTS questions (
           id INTEGER PRIMARY KEY,
           started_at TEXT DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
           finished_at TEXT,
           first INTEGER,
           second INTEGER,
           source TEXT,
           direction TEXT,
           autozeroes INTEGER,
           highlight INTEGER,
           crosscarry INTEGER,
           inputhint INTEGER,
           hints INTEGER,
           product INTEGER,
           mistakes INTEGER DEFAULT 0,
           outcome TEXT);
       CREATE TABLE IF NOT EXISTS steps (
           id INTEGER PRIMARY KEY,
           question_id INTEGER NOT NULL REFERENCES questions(id) ON DELETE CASCADE,
           at TEXT DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
           phase TEXT,
           grid_row INTEGER,
           grid_column INTEGER,
           upper_digit INTEGER,
           lower_digit INTEGER,
           carry_in INTEGER,
           expected INTEGER,
           typed INTEGER,
           units_typed INTEGER,
           carry_typed INTEGER,
           correct INTEGER,
           mistake TEXT,
           seconds REAL);
       CREATE INDEX IF NOT EXISTS steps_by_box ON steps(question_id, grid_row, grid_column, at);
       CREATE INDEX IF NOT EXISTS steps_by_time ON steps(at);
       CREATE INDEX IF NOT EXISTS questions_by_start ON questions(started_at);)",
    // 1 → 2: learners, each question belonging to one (learner 1 is added with a bound name
    // after this; see addFirstLearner).
    R"(CREATE TABLE IF NOT EXISTS learners (
           id INTEGER PRIMARY KEY,
           name TEXT NOT NULL,
           created_at TEXT,
           last_used_at TEXT,
           settings TEXT,
           removed_at TEXT);
       ALTER TABLE questions ADD COLUMN learner_id INTEGER NOT NULL DEFAULT 1
           REFERENCES learners(id);
       CREATE INDEX IF NOT EXISTS questions_by_learner ON questions(learner_id, id);)",
    // 2 → 3: the record's identity and the count of its writes (see RecordIdentity); a row
    // written into the record's tables by any program counts too.
    R"(CREATE TABLE IF NOT EXISTS record_meta (
           id INTEGER PRIMARY KEY CHECK (id = 1),
           identity TEXT NOT NULL,
           generation INTEGER NOT NULL,
           log_base INTEGER NOT NULL);
       INSERT OR IGNORE INTO record_meta (id, identity, generation, log_base)
           VALUES (1, lower(hex(randomblob(16))), 0, 0);
       CREATE TRIGGER IF NOT EXISTS questions_counted_in AFTER INSERT ON questions
           BEGIN UPDATE record_meta SET generation = generation + 1; END;
       CREATE TRIGGER IF NOT EXISTS questions_counted_up AFTER UPDATE ON questions
           BEGIN UPDATE record_meta SET generation = generation + 1; END;
       CREATE TRIGGER IF NOT EXISTS questions_counted_out AFTER DELETE ON questions
           BEGIN UPDATE record_meta SET generation = generation + 1; END;
       CREATE TRIGGER IF NOT EXISTS steps_counted_in AFTER INSERT ON steps
           BEGIN UPDATE record_meta SET generation = generation + 1; END;
       CREATE TRIGGER IF NOT EXISTS steps_counted_up AFTER UPDATE ON steps
           BEGIN UPDATE record_meta SET generation = generation + 1; END;
       CREATE TRIGGER IF NOT EXISTS steps_counted_out AFTER DELETE ON steps
           BEGIN UPDATE record_meta SET generation = generation + 1; END;
       CREATE TRIGGER IF NOT EXISTS learners_counted_in AFTER INSERT ON learners
           BEGIN UPDATE record_meta SET generation = generation + 1; END;
       CREATE TRIGGER IF NOT EXISTS learners_counted_up AFTER UPDATE ON learners
           BEGIN UPDATE record_meta SET generation = generation + 1; END;
       CREATE TRIGGER IF NOT EXISTS learners_counted_out AFTER DELETE ON learners
           BEGIN UPDATE record_meta SET generation = generation + 1; END;)",
    // 3 → 4: each learner's tries at each fact by day, counted from the steps after this (see
    // FactDays).
    FactDays::kLayout,
    // 4 → 5: the grown-ups' PIN, kept as a salted slow hash (see AdultPin).
    R"(CREATE TABLE IF NOT EXISTS adult_pin (
           id INTEGER PRIMARY KEY CHECK (id = 1),
           salt TEXT NOT NULL,
           rounds INTEGER NOT NULL,
           hash TEXT NOT NULL,
           set_at TEXT);)",
    // 5 → 6: learners linked to pupils of a class on the school's server, and their finished
    // questions waiting to be sent there (see SchoolLinks).
    R"(CREATE TABLE IF NOT EXISTS school_links (
           learner_id INTEGER PRIMARY KEY REFERENCES learners(id),
           pupil_id INTEGER NOT NULL UNIQUE,
           class_name TEXT NOT NULL,
           pupil_name TEXT NOT NULL,
           linked_at TEXT);
       CREATE TABLE IF NOT EXISTS outbox (
           question_id INTEGER PRIMARY KEY REFERENCES questions(id) ON DELETE CASCADE,
           uuid TEXT NOT NULL UNIQUE,
           pupil_id INTEGER NOT NULL,
           queued_at TEXT NOT NULL,
           sent_at TEXT);
       CREATE INDEX IF NOT EXISTS outbox_unsent ON outbox(question_id) WHERE sent_at IS NULL;)",
};
// The indexes of the newest layout, as built again when they are damaged.
const char* const kIndexes =
    R"(CREATE INDEX IF NOT EXISTS steps_by_box ON steps(question_id, grid_row, grid_column, at);
       CREATE INDEX IF NOT EXISTS steps_by_time ON steps(at);
       CREATE INDEX IF NOT EXISTS questions_by_start ON questions(started_at);
       CREATE INDEX IF NOT EXISTS questions_by_learner ON questions(learner_id, id);
       CREATE INDEX IF NOT EXISTS outbox_unsent ON outbox(question_id) WHERE sent_at IS NULL;)";

// Every question written before there were learners is learner 1's, named "Learner" (the
// learners' page renames them).
bool addFirstLearner(sqlite3* db) {
    const std::string name = wording::tr("Learner");
    Statement insert(db, "INSERT OR IGNORE INTO learners (id, name, created_at)"
                         " VALUES (1, :name, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))");
    return insert.bind(":name", name).run();
}

// True when every row of both tables can be read without their indexes.
bool tablesReadWhole(sqlite3* db) {
    for (const char* sql :
         {"SELECT * FROM questions NOT INDEXED", "SELECT * FROM steps NOT INDEXED",
          "SELECT * FROM learners NOT INDEXED", "SELECT * FROM school_links NOT INDEXED",
          "SELECT * FROM outbox NOT INDEXED"}) {
        Statement rows(db, sql);
        while (rows.row()) {
        }
        if (rows.code() != SQLITE_DONE) {
            return false;
        }
    }
    return true;
}

bool quickCheckPasses(sqlite3* db) {
    Statement check(db, "PRAGMA quick_check");
    return check.row() && check.text(0) == "ok";
}

static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == RecordSchema::kFormatVersion,
              "one migration per layout");

} // namespace

RecordSchema::Outcome RecordSchema::migrate(RecordConnection& connection) {
    sqlite3* db = connection.handle();
    long long version = 0;
    int code = 0;
    if (!Statement::queryInteger(db, "PRAGMA user_version", version, code)) {
        return Statement::damagedCode(code) ? Outcome::Damaged : Outcome::Failed;
    }
    if (version == kFormatVersion) {
        // Steps another program wrote since the file was last open are counted into the facts'
        // days; a file held by another writer waits for the next opening.
        if (FactDays::behind(db)) {
            RecordTransaction counting(db, RecordTransaction::Kind::Write);
            if (counting.open() && FactDays::catchUp(db)) {
                counting.commit();
            }
        }
        return Outcome::UpToDate;
    }
    // A column referring to another table is added with a default only while the foreign
    // keys are not enforced (they cannot be switched inside a transaction).
    connection.execute("PRAGMA foreign_keys=OFF");
    const Outcome outcome = migrateLocked(connection);
    connection.execute("PRAGMA foreign_keys=ON");
    return outcome;
}

RecordSchema::Outcome RecordSchema::migrateLocked(RecordConnection& connection) {
    sqlite3* db = connection.handle();
    long long version = 0;
    int code = 0;
    // Another program may be taking the same file forward at the same moment: read the
    // version again once the write lock is held.
    RecordTransaction migrating(db, RecordTransaction::Kind::Write);
    if (!migrating.open()) {
        return Outcome::Failed;
    }
    Outcome outcome = Statement::queryInteger(db, "PRAGMA user_version", version, code)
                          ? Outcome::UpToDate
                          : Outcome::Failed;
    if (outcome == Outcome::UpToDate && version > kFormatVersion) {
        outcome = Outcome::Newer;
    }
    for (; outcome == Outcome::UpToDate && version < kFormatVersion; ++version) {
        const bool ran = connection.execute(kMigrations[version]) &&
                         (version != 1 || addFirstLearner(db)) &&
                         (version != 3 || FactDays::rebuild(db));
        if (!ran) {
            outcome = connection.failedFromDamage() ? Outcome::Damaged : Outcome::Failed;
        }
    }
    // The version is this program's own constant, not a value from outside.
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(kFormatVersion);
    if (outcome == Outcome::UpToDate && connection.execute(setVersion.c_str()) &&
        migrating.commit()) {
        return Outcome::UpToDate;
    }
    return outcome == Outcome::UpToDate ? Outcome::Failed : outcome;
}

bool RecordSchema::mendIndexes(RecordConnection& connection, const std::atomic<bool>* stop) {
    sqlite3* db = connection.handle();
    const auto stopped = [stop] { return stop != nullptr && stop->load(); };
    if (db == nullptr || !tablesReadWhole(db) || stopped()) {
        return false;
    }
    // A damaged entry inside an index page is mended by building the indexes again.
    {
        RecordTransaction reindexing(db, RecordTransaction::Kind::Write);
        if (reindexing.open() && connection.execute("REINDEX") && quickCheckPasses(db) &&
            reindexing.commit()) {
            return true;
        }
    }
    if (stopped()) {
        return false;
    }
    // A page whose header is gone cannot even be freed: the indexes are struck from the list
    // of the file's contents and built anew, and VACUUM then leaves out their old pages.
    bool ok = false;
    {
        RecordTransaction rebuilding(db, RecordTransaction::Kind::Write);
        ok = rebuilding.open() && connection.execute("PRAGMA writable_schema=ON") &&
             connection.execute("DELETE FROM sqlite_schema WHERE type = 'index'"
                                " AND tbl_name IN ('questions', 'steps', 'learners', 'outbox')"
                                " AND sql IS NOT NULL") &&
             connection.execute("PRAGMA writable_schema=RESET") && connection.execute(kIndexes) &&
             rebuilding.commit();
    }
    connection.execute("PRAGMA writable_schema=RESET");
    if (!ok || stopped() || !connection.execute("VACUUM")) {
        return false;
    }
    // VACUUM rewrites every page in a transaction of its own, which cannot be counted: one
    // counted right after it tells its log from another file's.
    RecordTransaction(db, RecordTransaction::Kind::Write).commit();
    return quickCheckPasses(db);
}
