#pragma once

#include "record/ProgressRecord.hpp"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace recordtest {

using Clock = ProgressRecord::Clock;

/// The record's file opened directly, to see and write what another program would.
class RawFile {
public:
    explicit RawFile(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_busy_timeout(db, 5000);
    }
    ~RawFile() { sqlite3_close_v2(db); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    /// Runs statements; false on the first that fails.
    bool exec(const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    /// Every row of a query, each as its fields joined by '|' (NULL written as "NULL").
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            out.push_back(std::string("error: ") + sqlite3_errmsg(db));
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string line;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                line += (c > 0 ? "|" : "");
                line += text == nullptr ? "NULL" : reinterpret_cast<const char*>(text);
            }
            out.push_back(line);
        }
        sqlite3_finalize(stmt);
        return out;
    }
    /// The first field of the first row ("" when there is none).
    std::string value(const std::string& sql) {
        const std::vector<std::string> all = rows(sql);
        return all.empty() ? std::string() : all.front();
    }
    sqlite3* handle() const { return db; }

private:
    sqlite3* db = nullptr;
};

/// Waits until every write the record queued is in its file (the record writes on a thread of
/// its own); true when they all went in.
inline bool allWritten(ProgressRecord& record) {
    return record.flush(std::chrono::seconds(20));
}

/// A whole file's bytes ("" when missing).
inline std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

/// The moment at a local date and time: `day` days after 15 December 2026.
inline Clock::time_point localAt(int day, int hour, int minute, int second = 0) {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 15 + day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&when));
}

/// Runs the process in another time zone while it lives.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        hadOld = old != nullptr;
        previous = hadOld ? old : "";
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (hadOld) {
            setenv("TZ", previous.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    bool hadOld = false;
    std::string previous;
};

/// A question as the worksheet reports it.
inline WorkStarted work(int first, int second, int level = 0, bool typed = false) {
    WorkStarted w;
    w.first = first;
    w.second = second;
    w.product = static_cast<long long>(first) * second;
    w.origin.typed = typed;
    w.origin.level = level;
    return w;
}

} // namespace recordtest
