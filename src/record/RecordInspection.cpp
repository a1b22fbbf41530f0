#include "record/RecordInspection.hpp"

#include "record/LogPages.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordIdentity.hpp"
#include "record/RecordSchema.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

/// What one read-only look at the file found.
struct View {
    /// The header and the list of tables could be read.
    bool readable = false;
    /// Reading failed because the file is damaged or no database.
    bool damaged = false;
    long long applicationId = 0;
    long long version = 0;
    bool anyTables = false;
    /// Both of the record's tables are there.
    bool ourTables = false;
    /// The record's identity and count of writes (not present before layout 3).
    RecordIdentity::Meta meta;
};

View look(const std::string& uri) {
    View view;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        view.damaged = db != nullptr && Statement::damagedCode(sqlite3_errcode(db));
        sqlite3_close_v2(db);
        return view;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, RecordConnection::kBusyMilliseconds);
    int code = SQLITE_OK;
    long long questions = 0;
    long long steps = 0;
    Statement tables(db, "SELECT name FROM sqlite_schema WHERE type = 'table'");
    bool anyTables = false;
    while (tables.row()) {
        anyTables = true;
        const std::string name = tables.text(0);
        questions += name == "questions" ? 1 : 0;
        steps += name == "steps" ? 1 : 0;
    }
    const int listed = tables.code();
    if (listed == SQLITE_DONE &&
        Statement::queryInteger(db, "PRAGMA application_id", view.applicationId, code) &&
        Statement::queryInteger(db, "PRAGMA user_version", view.version, code)) {
        view.readable = true;
        view.anyTables = anyTables;
        view.ourTables = questions > 0 && steps > 0;
        view.meta = RecordIdentity::read(db);
    } else {
        view.damaged = Statement::damagedCode(listed == SQLITE_DONE ? code : listed);
    }
    sqlite3_close_v2(db);
    return view;
}

bool ours(const View& view) {
    if (view.applicationId != 0) {
        return view.applicationId == RecordInspection::kApplicationId;
    }
    // Without the mark: a record from before the mark was set, a file with nothing in it yet,
    // or a newer layout, which is left untouched anyway.
    if (view.version > RecordSchema::kFormatVersion) {
        return true;
    }
    return view.ourTables || (!view.anyTables && view.version == 0);
}

unsigned long bigEndian(const unsigned char* bytes, int count) {
    unsigned long value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

/// The first bytes of a file (fewer when it is shorter, none when it is missing).
std::string head(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

/// The page size a database header names (0 when the bytes are no database header).
unsigned long databasePageSize(const std::string& header) {
    if (header.size() < 100 || header.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.data());
    const unsigned long size = bigEndian(bytes + 16, 2);
    return size == 1 ? 65536 : size;
}

/// The page size a write-ahead log's header names (0 when the bytes are no log header).
unsigned long logPageSize(const std::string& header) {
    if (header.size() < 32) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.data());
    const unsigned long magic = bigEndian(bytes, 4);
    if (magic != 0x377f0682UL && magic != 0x377f0683UL) {
        return 0;
    }
    return bigEndian(bytes + 8, 4);
}

/// True when the log beside the file was written on top of it: `before` and `after` are the
/// file alone read before and after the file with its log (`withLog`), so a checkpoint made by
/// a program writing meanwhile is allowed for.
bool logBelongs(const std::string& path, const View& before, const View& withLog,
                const View& after) {
    const RecordIdentity::Meta& log = withLog.meta;
    if (!before.readable || !after.readable) {
        // What the file alone holds cannot be told: the log may be all there is of it.
        return true;
    }
    if (!log.present) {
        // A record of an older layout is judged by its tables alone; no log takes the
        // identity away.
        return !before.meta.present && !after.meta.present;
    }
    if (!before.meta.present || !after.meta.present) {
        // The file alone is of an older layout (or empty) and the log lays out layout 3: its
        // log base is then still 0, as no checkpoint has put the identity into the file.
        return !before.meta.present && !after.meta.present && log.logBase == 0;
    }
    if (before.meta.identity != log.identity || after.meta.identity != log.identity) {
        return false;
    }
    if (log.logBase > after.meta.generation || before.meta.generation > log.generation) {
        return false;
    }
    if (before.meta.generation != after.meta.generation ||
        before.meta.generation != log.generation) {
        return true;
    }
    // The log adds none of the record's writes: it must then change nothing at all.
    return LogPages::addNothing(path);
}

} // namespace

std::string RecordInspection::uriOf(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        // The characters a URI gives a meaning to are written as %XX.
        if (c == '%' || c == '?' || c == '#') {
            std::array<char, 4> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "%%%02X",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            uri += escaped.data();
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

bool RecordInspection::hasDatabaseHeader(const std::string& path) {
    // A file cut short inside the header is a damaged database still.
    const std::string start = head(path, 16);
    return !start.empty() &&
           std::string("SQLite format 3\0", 16).compare(0, start.size(), start) == 0;
}

RecordInspection::Verdict RecordInspection::inspect(const std::string& path) {
    // Another Pommavel creating the record at this moment leaves a log without its header, or a
    // file without its tables yet, for a few milliseconds: a file is taken for another
    // program's only when it looks so at several looks apart.
    constexpr int kLooks = 4;
    constexpr auto kApart = std::chrono::milliseconds(60);
    Verdict verdict = inspectOnce(path);
    for (int look = 1; look < kLooks; ++look) {
        if (verdict != Verdict::Foreign && verdict != Verdict::ForeignLog) {
            break;
        }
        std::this_thread::sleep_for(kApart);
        verdict = inspectOnce(path);
    }
    return verdict;
}

RecordInspection::Verdict RecordInspection::inspectOnce(const std::string& path) {
    const std::string mainHeader = head(path, 100);
    const std::string logHeader = head(path + "-wal", 32);
    // A log shorter than its header, or with none, holds nothing SQLite would read.
    const unsigned long logPages = logPageSize(logHeader);
    const bool hasLog = logPages != 0;
    if (mainHeader.empty() && !hasLog) {
        return head(path + "-wal", 1).empty() ? Verdict::Absent : Verdict::ForeignLog;
    }
    // The file alone, as it is on disk: no lock taken, no log read.
    View alone;
    alone.readable = true;
    if (!mainHeader.empty()) {
        alone = look(uriOf(path, "immutable=1"));
    }
    if (!hasLog) {
        // Garbage where a log would be would be overwritten by the first write.
        if (!head(path + "-wal", 1).empty() && alone.readable && ours(alone)) {
            return Verdict::ForeignLog;
        }
        if (!alone.readable) {
            return alone.damaged ? Verdict::Damaged : Verdict::Unknown;
        }
        if (!ours(alone)) {
            return Verdict::Foreign;
        }
        if (alone.version > RecordSchema::kFormatVersion) {
            return Verdict::Newer;
        }
        if (alone.meta.present) {
            RecordIdentity::noteInFile(path, alone.meta.identity, alone.meta.generation);
        }
        return Verdict::Ours;
    }
    // A log of another page size cannot be this file's.
    const unsigned long pageSize = databasePageSize(mainHeader);
    if (pageSize == 0 || pageSize == logPages) {
        // The file as SQLite would see it with its log, read without copying the log in.
        const View withLog = look(uriOf(path, "mode=ro"));
        if (withLog.readable && ours(withLog)) {
            if (withLog.version > RecordSchema::kFormatVersion) {
                return Verdict::Newer;
            }
            // SQLite does not check that a log belongs to its file: the record tells from its
            // identity and count of writes.
            View after;
            after.readable = true;
            if (!mainHeader.empty()) {
                after = look(uriOf(path, "immutable=1"));
            }
            // A log that grows while it is looked at is being written on top of this very file
            // by a program that has it open.
            if (logBelongs(path, alone, withLog, after) ||
                look(uriOf(path, "mode=ro")).meta.generation != withLog.meta.generation) {
                if (after.meta.present) {
                    RecordIdentity::noteInFile(path, after.meta.identity, after.meta.generation);
                }
                return Verdict::Ours;
            }
            return alone.readable && ours(alone) && alone.anyTables ? Verdict::ForeignLog
                                                                    : Verdict::Foreign;
        }
        if (!withLog.readable && !withLog.damaged) {
            return Verdict::Unknown;
        }
    }
    if (!alone.readable) {
        return alone.damaged ? Verdict::Damaged : Verdict::Unknown;
    }
    // The log turns the file into something else: when the file alone is the record, the log
    // is another file's; a file with nothing of its own is the log's database.
    return ours(alone) && alone.anyTables ? Verdict::ForeignLog : Verdict::Foreign;
}
