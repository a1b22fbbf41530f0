#include "record/RecordConnection.hpp"

#include "record/RecordIdentity.hpp"
#include "record/RecordInspection.hpp"
#include "record/RecordSchema.hpp"
#include "record/RecordTime.hpp"
#include "record/RecordTransaction.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

RecordConnection::RecordConnection(std::string path) : file(std::move(path)) {}

RecordConnection::~RecordConnection() {
    close();
}

RecordConnection::Opened RecordConnection::open(bool alreadyRecognised) {
    close();
    // Nothing is written to a file before it is known to be the program's own record.
    opened = FileIdentity::of(file);
    const RecordInspection::Verdict verdict =
        alreadyRecognised ? RecordInspection::Verdict::Ours : RecordInspection::inspect(file);
    switch (verdict) {
    case RecordInspection::Verdict::Foreign:
        return Opened::Foreign;
    case RecordInspection::Verdict::ForeignLog:
        return Opened::ForeignLog;
    case RecordInspection::Verdict::Damaged:
        return Opened::Damaged;
    case RecordInspection::Verdict::Newer:
        return Opened::Newer;
    default:
        break;
    }
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        return Opened::Failed;
    }
    opened = FileIdentity::of(file);
    // Until the full check has found the file sound, nothing is copied from its write-ahead log
    // into it, neither while writing nor on closing (see allowCheckpoints).
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    // The program counts each of its write transactions once (RecordIdentity::stampWrite): the
    // triggers that count the rows other tools write are not run for every row it writes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);

    // Reading the header and the list of tables finds a file that is no database at all.
    long long version = 0;
    long long tables = 0;
    int code = SQLITE_OK;
    if (!Statement::queryInteger(db, "PRAGMA user_version", version, code) ||
        !Statement::queryInteger(db, "SELECT COUNT(*) FROM sqlite_schema", tables, code)) {
        return Statement::damagedCode(code) ? Opened::Damaged : Opened::Failed;
    }
    if (version > RecordSchema::kFormatVersion) {
        return Opened::Newer;
    }
    if (!switchToLog() || !execute("PRAGMA synchronous=NORMAL") ||
        !execute("PRAGMA foreign_keys=ON") || !execute("PRAGMA wal_autocheckpoint=0")) {
        return failedFromDamage() ? Opened::Damaged : Opened::Failed;
    }
    switch (RecordSchema::migrate(*this)) {
    case RecordSchema::Outcome::UpToDate:
        return markOurs() ? Opened::Ok : Opened::Failed;
    case RecordSchema::Outcome::Newer:
        return Opened::Newer;
    case RecordSchema::Outcome::Damaged:
        return Opened::Damaged;
    case RecordSchema::Outcome::Failed:
        break;
    }
    return Opened::Failed;
}

// Switching to the write-ahead log needs the file to itself for a moment, and SQLite does not
// wait for that: while another program is opening the same record it is tried again.
bool RecordConnection::switchToLog() {
    constexpr int kTries = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (execute("PRAGMA journal_mode=WAL")) {
            return true;
        }
        const int code = sqlite3_errcode(db) & 0xff;
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The file is the program's from now on: a record written before the mark existed gets it.
bool RecordConnection::markOurs() {
    long long id = 0;
    int code = SQLITE_OK;
    if (!Statement::queryInteger(db, "PRAGMA application_id", id, code)) {
        return false;
    }
    if (id == RecordInspection::kApplicationId) {
        return true;
    }
    // The mark is this program's own constant, not a value from outside.
    const std::string mark =
        "PRAGMA application_id=" + std::to_string(RecordInspection::kApplicationId);
    RecordTransaction marking(db, RecordTransaction::Kind::Write);
    return marking.open() && execute(mark.c_str()) && marking.commit();
}

bool RecordConnection::reopenReadOnly() {
    close();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    return true;
}

sqlite3* RecordConnection::release() {
    sqlite3* handed = db;
    if (handed != nullptr) {
        sqlite3_db_config(handed, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    db = nullptr;
    return handed;
}

bool RecordConnection::stillAtPath() const {
    const std::optional<FileIdentity> now = FileIdentity::of(file);
    return now && opened && now->sameFileAs(*opened);
}

void RecordConnection::close() {
    if (db != nullptr) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
}

void RecordConnection::setBusyTimeout(int milliseconds) {
    if (db != nullptr) {
        sqlite3_busy_timeout(db, milliseconds);
    }
}

bool RecordConnection::execute(const char* sql) {
    return Statement::execute(db, sql);
}

void RecordConnection::rollback() {
    if (db != nullptr && sqlite3_get_autocommit(db) == 0) {
        execute("ROLLBACK");
    }
}

bool RecordConnection::failedFromDamage() const {
    return db != nullptr && Statement::damagedCode(sqlite3_errcode(db));
}

long long RecordConnection::lastInsertId() const {
    return sqlite3_last_insert_rowid(db);
}

void RecordConnection::allowCheckpoints() {
    if (db == nullptr) {
        return;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

// The damaged file keeps its bytes under a new name beside the old one, its write-ahead log and
// shared-memory files renamed with it so they still belong together.
bool RecordConnection::moveAside(std::string& asidePath, const char* why) {
    close();
    // Another program may have moved it aside and started afresh in the meantime: then the
    // file now at the path is that fresh one and stays.
    const std::optional<FileIdentity> now = FileIdentity::of(file);
    const FileIdentity before = opened.value_or(FileIdentity{});
    if (now && !now->sameFileAs(before)) {
        return true;
    }
    const std::string stamp = RecordTime::compactUtc(RecordTime::Clock::now());
    const std::string base = file + "." + why + "-" + stamp;
    std::string aside = base;
    std::error_code error;
    for (int n = 2; fs::exists(aside, error) || fs::exists(aside + "-wal", error); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    // A log may stand without its file (the file's bytes were never written).
    if (fs::exists(file, error)) {
        fs::rename(file, aside, error);
        if (error) {
            return false;
        }
    }
    asidePath = aside;
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(file + side, error)) {
            fs::rename(file + side, aside + side, error);
            // A log left behind would be replayed into the fresh file.
            if (error) {
                return false;
            }
        }
    }
    return true;
}

void RecordConnection::limitSize(long long extraPages) {
    if (db == nullptr) {
        return;
    }
    long long pages = 0;
    int code = SQLITE_OK;
    if (extraPages >= 0 && Statement::queryInteger(db, "PRAGMA page_count", pages, code)) {
        pages += extraPages;
    } else {
        pages = 1073741823;
    }
    const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages);
    execute(sql.c_str());
}
