/*
 * Wraps BEGIN, COMMIT and ROLLBACK around one flag that says whether a transaction is still to be
 * ended. The constructor sets it, and both commit() and rollback() return at once when it is
 * clear, so the destructor can call rollback() unconditionally.
 */
#include "record/RecordTransaction.hpp"

#include "record/RecordIdentity.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

RecordTransaction::RecordTransaction(sqlite3* connection, Kind kind)
    : db(connection), writing(kind == Kind::Write) {
    if (db == nullptr) {
        failure = SQLITE_MISUSE;
        return;
    }
    active = Statement::execute(db, kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    failure = active ? SQLITE_OK : sqlite3_extended_errcode(db);
}

RecordTransaction::~RecordTransaction() {
    rollback();
}

bool RecordTransaction::commit() {
    if (!active) {
        return false;
    }
    // Every write transaction is counted in the record's own row, once the record has one.
    if (writing && RecordIdentity::read(db).present && !RecordIdentity::stampWrite(db)) {
        // The code is read before the rollback, whose own statement could replace the connection's
        // last error.
        failure = sqlite3_extended_errcode(db);
        rollback();
        return false;
    }
    if (Statement::execute(db, "COMMIT")) {
        active = false;
        return true;
    }
    failure = sqlite3_extended_errcode(db);
    rollback();
    return false;
}

void RecordTransaction::rollback() {
    if (!active) {
        return;
    }
    active = false;
    // A failed statement may have rolled the transaction back already.
    if (sqlite3_get_autocommit(db) == 0) {
        Statement::execute(db, "ROLLBACK");
    }
}

bool RecordTransaction::fixMoment(sqlite3* db) {
    Statement look(db, "SELECT COUNT(*) FROM sqlite_schema");
    // COUNT gives a row even for an empty schema, so no row means the read failed.
    return look.row();
}
