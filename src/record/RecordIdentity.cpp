#include "record/RecordIdentity.hpp"

#include "platform/FileIdentity.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

namespace {

/// The log base noted for each file of this process, by the record's identity and the file's
/// device and inode (a copy of a record is another file: it keeps nothing noted for the
/// original).
std::mutex notedLock;
std::map<std::string, long long>& notedBases() {
    static std::map<std::string, long long> bases;
    return bases;
}

std::optional<std::string> keyOf(const std::string& path, const std::string& identity) {
    const std::optional<FileIdentity> file = FileIdentity::of(path);
    if (!file || identity.empty()) {
        return std::nullopt;
    }
    return identity + ":" + std::to_string(file->device) + ":" + std::to_string(file->inode);
}

std::string pathOf(sqlite3* db) {
    const char* name = sqlite3_db_filename(db, "main");
    return name != nullptr ? name : "";
}

void note(const std::optional<std::string>& key, long long generation) {
    if (!key) {
        return;
    }
    const std::lock_guard<std::mutex> guard(notedLock);
    long long& base = notedBases()[*key];
    base = std::max(base, generation);
}

long long notedFor(const std::optional<std::string>& key) {
    if (!key) {
        return 0;
    }
    const std::lock_guard<std::mutex> guard(notedLock);
    const auto found = notedBases().find(*key);
    return found != notedBases().end() ? found->second : 0;
}

} // namespace

RecordIdentity::Meta RecordIdentity::read(sqlite3* db) {
    Meta meta;
    Statement row(db, "SELECT identity, generation, log_base FROM record_meta WHERE id = 1");
    if (row.valid() && row.row()) {
        meta.present = true;
        meta.identity = row.text(0);
        meta.generation = row.integer64(1);
        meta.logBase = row.integer64(2);
    }
    return meta;
}

bool RecordIdentity::stampWrite(sqlite3* db) {
    const Meta meta = read(db);
    if (!meta.present) {
        return false;
    }
    const long long base = notedFor(keyOf(pathOf(db), meta.identity));
    Statement stamp(db, "UPDATE record_meta SET generation = generation + 1,"
                        " log_base = MAX(log_base, :base) WHERE id = 1");
    return stamp.bind(":base", base).run();
}

bool RecordIdentity::checkpoint(sqlite3* db) {
    // Read before the checkpoint: every commit up to this one is in the log or the file, so a
    // checkpoint that leaves no frame behind puts it in the file.
    const Meta before = read(db);
    int logFrames = -1;
    int copiedFrames = -1;
    const int code = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                               &copiedFrames);
    if (code == SQLITE_OK && before.present && logFrames >= 0 && logFrames == copiedFrames) {
        note(keyOf(pathOf(db), before.identity), before.generation);
    }
    return code == SQLITE_OK;
}

void RecordIdentity::noteInFile(const std::string& path, const std::string& identity,
                                long long generation) {
    note(keyOf(path, identity), generation);
}
