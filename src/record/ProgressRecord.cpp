#include "record/ProgressRecord.hpp"

#include "app/Platform.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char* const kSourceWords[] = {"BEGINNER", "NOVICE", "INTERMEDIATE", "ADVANCED", "EXPERT"};
const char* const kPhaseWords[] = {"multiply", "add", "zero"};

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
};
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == ProgressRecord::kFormatVersion,
              "one migration per layout");

constexpr int kBusyMilliseconds = 5000;

bool damagedCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

fs::path folderOf(const std::string& file) {
    fs::path folder = fs::path(file).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::tm utcTime(std::time_t t) {
    std::tm out{};
#ifdef _WIN32
    gmtime_s(&out, &t);
#else
    gmtime_r(&t, &out);
#endif
    return out;
}

std::tm localTime(std::time_t t) {
    std::tm out{};
#ifdef _WIN32
    localtime_s(&out, &t);
#else
    localtime_r(&t, &out);
#endif
    return out;
}

std::string format(const std::tm& time, const char* pattern) {
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, pattern, &time);
    return std::string(text, length);
}

/// The local date `daysBack` days before the one holding `now`, "YYYY-MM-DD".
std::string localDate(std::time_t now, int daysBack) {
    std::tm day = localTime(now);
    // Noon keeps a day that is 23 or 25 hours long on its own date.
    day.tm_mday -= daysBack;
    day.tm_hour = 12;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    return format(localTime(std::mktime(&day)), "%Y-%m-%d");
}

/// A UTC date far enough from `now` to hold every local time of the day `days` away.
std::string utcDateBound(std::time_t now, int days) {
    return format(utcTime(now + static_cast<std::time_t>(days) * 86400), "%Y-%m-%d");
}

/// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    /// A failure because the file is damaged sets `*damaged`.
    Statement(sqlite3* db, const char* sql, bool* damaged = nullptr) : damagedFlag(damaged) {
        if (db != nullptr && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            note(sqlite3_errcode(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    /// The next row; false at the end or on an error.
    bool row() {
        if (stmt == nullptr) {
            return false;
        }
        const int code = sqlite3_step(stmt);
        if (code != SQLITE_ROW && code != SQLITE_DONE) {
            note(code);
        }
        return code == SQLITE_ROW;
    }
    int integer(int column) const { return sqlite3_column_int(stmt, column); }
    double real(int column) const { return sqlite3_column_double(stmt, column); }
    std::string text(int column) const {
        const unsigned char* value = sqlite3_column_text(stmt, column);
        return value == nullptr ? std::string()
                                : std::string(reinterpret_cast<const char*>(value),
                                              sqlite3_column_bytes(stmt, column));
    }
    sqlite3_stmt* handle() const { return stmt; }

private:
    void note(int code) {
        if (damagedFlag != nullptr && damagedCode(code)) {
            *damagedFlag = true;
        }
    }

    sqlite3_stmt* stmt = nullptr;
    bool* damagedFlag = nullptr;
};

/// The result of a statement that yields one whole number; false when it failed, with the
/// failing code in `code`.
bool queryInteger(sqlite3* db, const char* sql, long long& value, int& code) {
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(stmt);
        if (code == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return code == SQLITE_OK;
}

// One CSV field: quoted, with doubled quotes, when it holds a comma, a quote, CR or LF.
std::string csvField(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        return value;
    }
    std::string quoted = "\"";
    for (const char c : value) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

bool writeTable(sqlite3* db, const char* sql, const fs::path& target) {
    Statement query(db, sql);
    if (query.handle() == nullptr) {
        return false;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    const int columns = sqlite3_column_count(query.handle());
    for (int c = 0; c < columns; ++c) {
        out << (c > 0 ? "," : "") << csvField(sqlite3_column_name(query.handle(), c));
    }
    out << "\r\n";
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(query.handle())) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // NULL becomes an empty field.
            out << (c > 0 ? "," : "") << csvField(query.text(c));
        }
        out << "\r\n";
    }
    out.flush();
    out.close();
    return code == SQLITE_DONE && out.good();
}

} // namespace

std::string ProgressRecord::timestamp(Clock::time_point at) {
    const long long millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    long long seconds = millis / 1000;
    long long fraction = millis % 1000;
    if (fraction < 0) {
        fraction += 1000;
        --seconds;
    }
    const std::string whole =
        format(utcTime(static_cast<std::time_t>(seconds)), "%Y-%m-%dT%H:%M:%S");
    char rest[8];
    std::snprintf(rest, sizeof rest, ".%03lldZ", fraction);
    return whole + rest;
}

namespace {

/// Runs the full consistency check of the file on a connection of its own; true when sound
/// or when the check could not run for another reason (it is tried again next start).
bool checkSound(const std::string& path) {
    sqlite3* check = nullptr;
    bool sound = true;
    if (sqlite3_open_v2(path.c_str(), &check, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_db_config(check, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(check, kBusyMilliseconds);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(check, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK) {
            const int code = sqlite3_step(stmt);
            if (code == SQLITE_ROW) {
                const unsigned char* first = sqlite3_column_text(stmt, 0);
                sound =
                    first != nullptr && std::string(reinterpret_cast<const char*>(first)) == "ok";
            } else {
                sound = !damagedCode(sqlite3_errcode(check));
            }
        } else {
            sound = !damagedCode(sqlite3_errcode(check));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(check);
    return sound;
}

} // namespace

ProgressRecord::ProgressRecord(std::string path) : file(std::move(path)) {
    const fs::path target(file);
    std::error_code error;
    const bool existed = fs::exists(target, error);
    if (!writableByUs(folderOf(file)) || (existed && !writableByUs(target))) {
        state = Status::FolderNotWritable;
        return;
    }
    Opened outcome = openFile();
    // A file that is plainly damaged is moved aside at once and a fresh one started.
    if (outcome == Opened::Damaged) {
        outcome = moveAside() ? openFile() : Opened::Failed;
    }
    finishOpening(outcome);
}

ProgressRecord::~ProgressRecord() {
    // What the check found decides whether the log may go into the file on closing.
    waitForCheck();
    close();
}

void ProgressRecord::finishOpening(Opened outcome) {
    if (outcome == Opened::Ok) {
        state = Status::Open;
        // The full check reads the whole file, which takes longer than the program should wait
        // at start; it runs beside the program, and damage it finds is dealt with at the next
        // write (see settle).
        checkResult = std::make_shared<std::atomic<int>>(kCheckPending);
        checker = std::thread([path = file, result = checkResult] {
            result->store(checkSound(path) ? kCheckSound : kCheckDamaged);
        });
        return;
    }
    close();
    state = outcome == Opened::Newer ? Status::NewerFormat : Status::Failed;
}

ProgressRecord::Opened ProgressRecord::openFile() {
    close();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        return Opened::Failed;
    }
    struct stat opened {};
    stat(file.c_str(), &opened);
    fileId = {static_cast<unsigned long long>(opened.st_dev),
              static_cast<unsigned long long>(opened.st_ino)};
    // Until the full check has found the file sound, nothing is copied from its write-ahead log
    // into it, neither while writing nor on closing (see settle).
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyMilliseconds);

    // Reading the header and the list of tables finds a file that is no database at all.
    long long version = 0;
    long long tables = 0;
    int code = SQLITE_OK;
    if (!queryInteger(db, "PRAGMA user_version", version, code) ||
        !queryInteger(db, "SELECT COUNT(*) FROM sqlite_schema", tables, code)) {
        return damagedCode(code) ? Opened::Damaged : Opened::Failed;
    }
    if (version > kFormatVersion) {
        return Opened::Newer;
    }
    if (!execute("PRAGMA journal_mode=WAL") || !execute("PRAGMA synchronous=NORMAL") ||
        !execute("PRAGMA foreign_keys=ON") || !execute("PRAGMA wal_autocheckpoint=0")) {
        return damagedCode(sqlite3_errcode(db)) ? Opened::Damaged : Opened::Failed;
    }
    const Opened migrated = migrate();
    if (migrated != Opened::Ok) {
        return migrated;
    }
    if (!prepare()) {
        return Opened::Failed;
    }
    return Opened::Ok;
}

bool ProgressRecord::settle() {
    if (db != nullptr && !checkpointing && checkResult && checkResult->load() == kCheckSound) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        execute("PRAGMA wal_autocheckpoint=1000");
        checkpointing = true;
    }
    const bool checkedDamaged = checkResult && checkResult->load() == kCheckDamaged;
    if (db == nullptr || (!damageSeen && !checkedDamaged)) {
        return db != nullptr;
    }
    if (checker.joinable()) {
        checker.join();
    }
    damageSeen = false;
    checkResult.reset();
    close();
    finishOpening(moveAside() ? openFile() : Opened::Failed);
    return db != nullptr;
}

void ProgressRecord::waitForCheck() {
    if (checker.joinable()) {
        checker.join();
    }
    settle();
}

void ProgressRecord::noteFailure() const {
    if (db != nullptr && damagedCode(sqlite3_errcode(db))) {
        damageSeen = true;
    }
}

// The damaged file keeps its bytes under a new name beside the old one, its write-ahead log and
// shared-memory files renamed with it so they still belong together.
bool ProgressRecord::moveAside() {
    close();
    // Another program may have moved it aside and started afresh in the meantime: then the
    // file now at the path is that fresh one and stays.
    struct stat now {};
    if (stat(file.c_str(), &now) == 0 &&
        (static_cast<unsigned long long>(now.st_dev) != fileId.first ||
         static_cast<unsigned long long>(now.st_ino) != fileId.second)) {
        return true;
    }
    const std::string stamp = format(utcTime(Clock::to_time_t(Clock::now())), "%Y%m%dT%H%M%SZ");
    std::string aside = file + ".damaged-" + stamp;
    std::error_code error;
    for (int n = 2; fs::exists(aside, error) || fs::exists(aside + "-wal", error); ++n) {
        aside = file + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    fs::rename(file, aside, error);
    if (error) {
        return false;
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

ProgressRecord::Opened ProgressRecord::migrate() {
    long long version = 0;
    int code = SQLITE_OK;
    if (!queryInteger(db, "PRAGMA user_version", version, code)) {
        return damagedCode(code) ? Opened::Damaged : Opened::Failed;
    }
    if (version == kFormatVersion) {
        return Opened::Ok;
    }
    // Another program may be taking the same file forward at the same moment: read the
    // version again once the write lock is held.
    if (!execute("BEGIN IMMEDIATE")) {
        return Opened::Failed;
    }
    Opened outcome =
        queryInteger(db, "PRAGMA user_version", version, code) ? Opened::Ok : Opened::Failed;
    if (outcome == Opened::Ok && version > kFormatVersion) {
        outcome = Opened::Newer;
    }
    for (; outcome == Opened::Ok && version < kFormatVersion; ++version) {
        if (!execute(kMigrations[version])) {
            outcome = damagedCode(sqlite3_errcode(db)) ? Opened::Damaged : Opened::Failed;
        }
    }
    // The version is this program's own constant, not a value from outside.
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(kFormatVersion);
    if (outcome == Opened::Ok && execute(setVersion.c_str()) && execute("COMMIT")) {
        return Opened::Ok;
    }
    rollback();
    return outcome == Opened::Ok ? Opened::Failed : outcome;
}

bool ProgressRecord::prepare() {
    const auto make = [this](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) ==
               SQLITE_OK;
    };
    return make("INSERT INTO questions (started_at, first, second, source, direction, autozeroes,"
                " highlight, crosscarry, inputhint, hints, product, mistakes)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                &insertQuestion) &&
           make("INSERT INTO steps (question_id, at, phase, grid_row, grid_column, upper_digit,"
                " lower_digit, carry_in, expected, typed, units_typed, carry_typed, correct,"
                " mistake, seconds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                &insertStep) &&
           make("UPDATE questions SET mistakes = COALESCE(mistakes, 0) + 1 WHERE id = ?",
                &countMistake) &&
           make("UPDATE questions SET outcome = ?1,"
                " finished_at = CASE WHEN ?1 = 'finished' THEN ?2 ELSE finished_at END"
                " WHERE id = ?3",
                &closeQuestion);
}

void ProgressRecord::close() {
    for (sqlite3_stmt** stmt : {&insertQuestion, &insertStep, &countMistake, &closeQuestion}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db != nullptr) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    current = 0;
    pending.reset();
    checkpointing = false;
}

bool ProgressRecord::execute(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void ProgressRecord::rollback() {
    if (sqlite3_get_autocommit(db) == 0) {
        execute("ROLLBACK");
    }
}

namespace {

// Runs a prepared statement once and makes it ready for the next use.
bool run(sqlite3_stmt* stmt) {
    const int code = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return code == SQLITE_DONE;
}

void bindOptional(sqlite3_stmt* stmt, int index, int value) {
    if (value < 0) {
        sqlite3_bind_null(stmt, index);
    } else {
        sqlite3_bind_int(stmt, index, value);
    }
}

} // namespace

bool ProgressRecord::writeQuestion() {
    const WorkStarted& work = pending->work;
    const int level = work.origin.level < 0 ? 0 : work.origin.level > 4 ? 4 : work.origin.level;
    const char* source = work.origin.typed ? "TYPED" : kSourceWords[level];
    sqlite3_stmt* s = insertQuestion;
    sqlite3_bind_text(s, 1, pending->startedAt.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, work.first);
    sqlite3_bind_int(s, 3, work.second);
    sqlite3_bind_text(s, 4, source, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 5, work.direction == 0 ? "RTOL" : "LTOR", -1, SQLITE_STATIC);
    sqlite3_bind_int(s, 6, work.autozeroes != 0);
    sqlite3_bind_int(s, 7, work.highlight != 0);
    sqlite3_bind_int(s, 8, work.crosscarry != 0);
    sqlite3_bind_int(s, 9, work.inputhint != 0);
    sqlite3_bind_int(s, 10, work.hints != 0);
    sqlite3_bind_int64(s, 11, work.product);
    if (!run(s)) {
        return false;
    }
    current = sqlite3_last_insert_rowid(db);
    return true;
}

long long ProgressRecord::startQuestion(const WorkStarted& work) {
    return startQuestion(work, Clock::now());
}

long long ProgressRecord::startQuestion(const WorkStarted& work, Clock::time_point at) {
    if (!settle()) {
        return 0;
    }
    current = 0;
    pending = PendingQuestion{work, timestamp(at)};
    if (!writeQuestion()) {
        noteFailure();
        return 0;
    }
    pending.reset();
    return current;
}

long long ProgressRecord::addStep(const StepChecked& step, const std::string& mistake,
                                  double seconds) {
    return addStep(step, mistake, seconds, Clock::now());
}

long long ProgressRecord::addStep(const StepChecked& step, const std::string& mistake,
                                  double seconds, Clock::time_point at) {
    if (!settle() || (current == 0 && !pending) || !execute("BEGIN IMMEDIATE")) {
        return 0;
    }
    // A question row that could not be written at its start goes in with its first step.
    const bool fresh = current == 0;
    bool ok = !fresh || writeQuestion();

    const std::string stamp = timestamp(at);
    const int phase = static_cast<int>(step.phase);
    const bool adding = step.phase == StepPhase::Add;
    sqlite3_stmt* s = insertStep;
    sqlite3_bind_int64(s, 1, current);
    sqlite3_bind_text(s, 2, stamp.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, kPhaseWords[phase >= 0 && phase <= 2 ? phase : 0], -1, SQLITE_STATIC);
    sqlite3_bind_int(s, 4, step.gridRow);
    sqlite3_bind_int(s, 5, step.gridColumn);
    bindOptional(s, 6, adding ? -1 : step.upperDigit);
    bindOptional(s, 7, adding ? -1 : step.lowerDigit);
    sqlite3_bind_int(s, 8, step.carryIn);
    sqlite3_bind_int(s, 9, step.expected);
    sqlite3_bind_int(s, 10, step.typed());
    sqlite3_bind_int(s, 11, step.unitsTyped);
    bindOptional(s, 12, step.carryTyped);
    sqlite3_bind_int(s, 13, step.correct ? 1 : 0);
    if (step.correct || mistake.empty()) {
        sqlite3_bind_null(s, 14);
    } else {
        sqlite3_bind_text(s, 14, mistake.c_str(), static_cast<int>(mistake.size()),
                          SQLITE_TRANSIENT);
    }
    sqlite3_bind_double(s, 15, seconds);
    if (ok) {
        ok = run(s);
    } else {
        sqlite3_clear_bindings(s);
    }
    const long long id = ok ? sqlite3_last_insert_rowid(db) : 0;
    if (ok && !step.correct) {
        sqlite3_bind_int64(countMistake, 1, current);
        ok = run(countMistake);
    }
    if (ok && execute("COMMIT")) {
        pending.reset();
        return id;
    }
    noteFailure();
    rollback();
    if (fresh) {
        current = 0;
    }
    return 0;
}

bool ProgressRecord::endQuestion(const std::string& outcome) {
    return endQuestion(outcome, Clock::now());
}

bool ProgressRecord::endQuestion(const std::string& outcome, Clock::time_point at) {
    if (outcome != "finished" && outcome != "restarted" && outcome != "abandoned") {
        return false;
    }
    if (!settle() || (current == 0 && !pending)) {
        return false;
    }
    bool ok = execute("BEGIN IMMEDIATE") && (current != 0 || writeQuestion());
    if (ok) {
        const std::string stamp = timestamp(at);
        sqlite3_bind_text(closeQuestion, 1, outcome.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(closeQuestion, 2, stamp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(closeQuestion, 3, current);
        ok = run(closeQuestion) && execute("COMMIT");
    }
    if (!ok) {
        noteFailure();
        rollback();
    }
    // Either way the question is over: later steps belong to the next one.
    current = 0;
    pending.reset();
    return ok;
}

void ProgressRecord::limitSizeForTesting(long long extraPages) {
    if (db == nullptr) {
        return;
    }
    long long pages = 0;
    int code = SQLITE_OK;
    if (extraPages >= 0 && queryInteger(db, "PRAGMA page_count", pages, code)) {
        pages += extraPages;
    } else {
        pages = 1073741823;
    }
    const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages);
    execute(sql.c_str());
}

namespace {

// The first try at a box is the step of its question and grid cell with nothing before it.
const char* const kFirstTryCondition =
    " NOT EXISTS (SELECT 1 FROM steps p WHERE p.question_id = s.question_id"
    " AND p.grid_row IS s.grid_row AND p.grid_column IS s.grid_column"
    " AND (p.at < s.at OR (p.at = s.at AND p.id < s.id)))";

} // namespace

TodayFigures ProgressRecord::today() const {
    return today(Clock::now());
}

TodayFigures ProgressRecord::today(Clock::time_point now) const {
    TodayFigures out;
    if (db == nullptr) {
        return out;
    }
    const std::time_t t = Clock::to_time_t(now);
    const std::string day = localDate(t, 0);
    // The UTC bounds let the index narrow the rows before the local dates are worked out.
    const std::string lower = utcDateBound(t, -2);
    const std::string upper = utcDateBound(t, 2);

    Statement finished(db,
                       "SELECT COALESCE(q.mistakes, 0) = 0 AND NOT EXISTS (SELECT 1 FROM"
                       " steps w WHERE w.question_id = q.id AND w.correct = 0)"
                       " FROM questions q"
                       " WHERE q.started_at >= ?1 AND q.started_at < ?2"
                       " AND q.outcome = 'finished' AND date(q.started_at, 'localtime') = ?3"
                       " ORDER BY COALESCE(q.finished_at, q.started_at), q.id",
                       &damageSeen);
    finished.bind(1, lower).bind(2, upper).bind(3, day);
    while (finished.row()) {
        out.stars.push_back(finished.integer(0) != 0);
    }
    out.finished = static_cast<int>(out.stars.size());
    for (auto star = out.stars.rbegin(); star != out.stars.rend() && *star; ++star) {
        ++out.cleanRun;
    }

    const std::string sql = std::string("SELECT COUNT(*), COALESCE(SUM(s.correct = 1), 0)"
                                        " FROM steps s WHERE s.at >= ?1 AND s.at < ?2"
                                        " AND date(s.at, 'localtime') = ?3 AND") +
                            kFirstTryCondition;
    Statement tries(db, sql.c_str(), &damageSeen);
    tries.bind(1, lower).bind(2, upper).bind(3, day);
    if (tries.row()) {
        out.firstTries = tries.integer(0);
        out.rightFirstTime = tries.integer(1);
    }
    return out;
}

ProgressFigures ProgressRecord::figures() const {
    return figures(Clock::now());
}

ProgressFigures ProgressRecord::figures(Clock::time_point now) const {
    constexpr int kDays = 14;
    constexpr int kFactDays = 30;
    ProgressFigures out;
    const std::time_t t = Clock::to_time_t(now);
    for (int back = kDays - 1; back >= 0; --back) {
        DayFigures day;
        day.date = localDate(t, back);
        out.days.push_back(day);
    }
    if (db == nullptr) {
        return out;
    }
    const std::string today = localDate(t, 0);
    const std::string upper = utcDateBound(t, 2);
    const std::string firstDay = out.days.front().date;
    const std::string daysLower = utcDateBound(t, -(kDays + 1));
    const auto dayAt = [&out](const std::string& date) -> DayFigures* {
        for (DayFigures& day : out.days) {
            if (day.date == date) {
                return &day;
            }
        }
        return nullptr;
    };

    Statement finished(db,
                       "SELECT date(started_at, 'localtime') AS day, COUNT(*)"
                       " FROM questions WHERE started_at >= ?1 AND started_at < ?2"
                       " AND outcome = 'finished' AND day BETWEEN ?3 AND ?4 GROUP BY day",
                       &damageSeen);
    finished.bind(1, daysLower).bind(2, upper).bind(3, firstDay).bind(4, today);
    while (finished.row()) {
        if (DayFigures* day = dayAt(finished.text(0))) {
            day->finished = finished.integer(1);
        }
    }
    const std::string triesSql =
        std::string("SELECT date(s.at, 'localtime') AS day, COUNT(*), SUM(s.correct = 1)"
                    " FROM steps s WHERE s.at >= ?1 AND s.at < ?2 AND day BETWEEN ?3 AND ?4"
                    " AND") +
        kFirstTryCondition + " GROUP BY day";
    Statement tries(db, triesSql.c_str(), &damageSeen);
    tries.bind(1, daysLower).bind(2, upper).bind(3, firstDay).bind(4, today);
    while (tries.row()) {
        if (DayFigures* day = dayAt(tries.text(0))) {
            day->firstTries = tries.integer(1);
            day->rightFirstTime = tries.integer(2);
        }
    }

    const std::string factsFirstDay = localDate(t, kFactDays - 1);
    const std::string factsLower = utcDateBound(t, -(kFactDays + 1));
    Statement facts(db,
                    "SELECT upper_digit, lower_digit, COUNT(*), SUM(correct = 0) FROM steps"
                    " WHERE at >= ?1 AND at < ?2 AND date(at, 'localtime') BETWEEN ?3 AND ?4"
                    " AND phase = 'multiply' AND upper_digit BETWEEN 1 AND 9"
                    " AND lower_digit BETWEEN 1 AND 9 GROUP BY upper_digit, lower_digit",
                    &damageSeen);
    facts.bind(1, factsLower).bind(2, upper).bind(3, factsFirstDay).bind(4, today);
    while (facts.row()) {
        FactFigures& fact = out.facts[facts.integer(0) - 1][facts.integer(1) - 1];
        fact.tries = facts.integer(2);
        fact.wrong = facts.integer(3);
    }
    Statement mistakes(db,
                       "SELECT mistake, COUNT(*) AS n FROM steps"
                       " WHERE at >= ?1 AND at < ?2 AND date(at, 'localtime') BETWEEN ?3"
                       " AND ?4 AND correct = 0 AND mistake IS NOT NULL AND mistake <> ''"
                       " GROUP BY mistake ORDER BY n DESC, mistake",
                       &damageSeen);
    mistakes.bind(1, factsLower).bind(2, upper).bind(3, factsFirstDay).bind(4, today);
    while (mistakes.row()) {
        out.mistakes.emplace_back(mistakes.text(0), mistakes.integer(1));
    }

    Statement total(db, "SELECT COUNT(*) FROM questions WHERE outcome = 'finished'", &damageSeen);
    if (total.row()) {
        out.totalFinished = total.integer(0);
    }
    Statement seconds(db, "SELECT COALESCE(SUM(seconds), 0) FROM steps", &damageSeen);
    if (seconds.row()) {
        out.secondsPractised = seconds.real(0);
    }
    Statement sources(db,
                      "SELECT source, COUNT(*) FROM questions"
                      " WHERE outcome = 'finished' AND source IS NOT NULL GROUP BY source"
                      " ORDER BY CASE source WHEN 'BEGINNER' THEN 0 WHEN 'NOVICE' THEN 1"
                      " WHEN 'INTERMEDIATE' THEN 2 WHEN 'ADVANCED' THEN 3"
                      " WHEN 'EXPERT' THEN 4 WHEN 'TYPED' THEN 5 ELSE 6 END, source",
                      &damageSeen);
    while (sources.row()) {
        out.finishedBySource.emplace_back(sources.text(0), sources.integer(1));
    }
    return out;
}

bool ProgressRecord::exportCsv(const std::string& folder, std::string& questionsPath,
                               std::string& stepsPath) const {
    const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
    if (db == nullptr || !writableByUs(where)) {
        return false;
    }
    const fs::path questions = where / "progress-questions.csv";
    const fs::path steps = where / "progress-steps.csv";
    fs::path questionsTemporary = questions;
    questionsTemporary += ".tmp";
    fs::path stepsTemporary = steps;
    stepsTemporary += ".tmp";

    // One read transaction, so the two files show the same moment of the record.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = writeTable(db, "SELECT * FROM questions ORDER BY id", questionsTemporary) &&
              writeTable(db, "SELECT * FROM steps ORDER BY id", stepsTemporary);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    std::error_code error;
    if (ok) {
        fs::rename(questionsTemporary, questions, error);
        ok = !error;
    }
    if (ok) {
        fs::rename(stepsTemporary, steps, error);
        ok = !error;
    }
    fs::remove(questionsTemporary, error);
    fs::remove(stepsTemporary, error);
    if (ok) {
        questionsPath = questions.string();
        stepsPath = steps.string();
    }
    return ok;
}
