// The log of notices beside the record: read tolerantly from a file written by hand in its
// format, kept to the last 30 days when a notice is added, and filled by the record itself
// with each notice it tells.

#include "record/RecordNoticeLog.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";

/// "when|kind|kept|total|aside" of each entry, to compare lists at a glance.
std::vector<std::string> summary(const std::vector<RecordNoticeLog::Entry>& entries) {
    std::vector<std::string> out;
    for (const RecordNoticeLog::Entry& entry : entries) {
        out.push_back(entry.localDate + " " + entry.localTime + "|" +
                      RecordNoticeLog::kindName(entry.notice.kind) + "|" +
                      std::to_string(entry.notice.kept) + "|" + std::to_string(entry.notice.total) +
                      "|" + entry.notice.asideName);
    }
    return out;
}

/// The moment of a UTC time stamp "YYYY-MM-DDTHH:MM:SS.000Z" (whole seconds).
Clock::time_point utc(const std::string& stamp) {
    std::tm when{};
    when.tm_year = std::stoi(stamp.substr(0, 4)) - 1900;
    when.tm_mon = std::stoi(stamp.substr(5, 2)) - 1;
    when.tm_mday = std::stoi(stamp.substr(8, 2));
    when.tm_hour = std::stoi(stamp.substr(11, 2));
    when.tm_min = std::stoi(stamp.substr(14, 2));
    when.tm_sec = std::stoi(stamp.substr(17, 2));
    return Clock::from_time_t(timegm(&when));
}

} // namespace

// A file written by hand: lines that do not read (a bad time, an unknown kind, missing counts,
// nothing at all) are passed over; the rest come newest first, in local time, the last 30 days
// only; a name with spaces and a line ending in CR read whole.
TEST(RecordNoticeLog, ReadsAHandWrittenFileTolerantly) {
    const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    RuntimeTree tree;
    tree.write("resources/progress.db.notices",
               "pommavel notices 1\n"
               "2026-12-14T09:30:00.000Z salvaged 3 5 progress.db.damaged-20261214T093000Z\n"
               "2026-12-15T23:10:00.500Z not-record 0 0 progress.db.foreign-20261215T231000Z\r\n"
               "2026-12-15T23:1:00.000Z mended 0 0\n"
               "2026-12-13T08:00:00.000Z shouted 0 0 x\n"
               "2026-12-13T08:00:00.000Z mended\n"
               "\n"
               "garbage line\n"
               "2026-11-10T08:00:00.000Z recreated 1 2\n"
               "2026-12-01T12:00:00.000Z foreign 0 0 my old file.db\n");
    const RecordNoticeLog log(tree.file(kFile));
    const auto entries = log.recent(utc("2026-12-16T10:00:00.000Z"));
    EXPECT_EQ(summary(entries),
              (std::vector<std::string>{
                  "2026-12-16 00:10|not-record|0|0|progress.db.foreign-20261215T231000Z",
                  "2026-12-14 10:30|salvaged|3|5|progress.db.damaged-20261214T093000Z",
                  "2026-12-01 13:00|foreign|0|0|my old file.db",
              }));

    // Without its heading the lines are read all the same.
    tree.write("resources/progress.db.notices", "2026-12-14T09:30:00.000Z mended 0 0\n");
    EXPECT_EQ(summary(log.recent(utc("2026-12-16T10:00:00.000Z"))),
              (std::vector<std::string>{"2026-12-14 10:30|mended|0|0|"}));
    // No file, no notices.
    fs::remove(tree.file("resources/progress.db.notices"));
    EXPECT_TRUE(log.recent(utc("2026-12-16T10:00:00.000Z")).empty());
}

// Every kind is written and read back as it was; a notice older than 30 days is let go when
// one is added, and the file stays one the program's own reader and a person can read.
TEST(RecordNoticeLog, AddedNoticesReadBackAndOldOnesGo) {
    const TimeZone zone("UTC0");
    RuntimeTree tree;
    const RecordNoticeLog log(tree.file(kFile));
    const Clock::time_point start = utc("2026-11-01T08:00:00.000Z");
    using Kind = RecordNotice::Kind;
    const Kind kinds[] = {Kind::Salvaged,  Kind::Foreign,           Kind::ForeignLog, Kind::Mended,
                          Kind::Recreated, Kind::JournalUnreadable, Kind::NotRecord};
    int day = 0;
    for (const Kind kind : kinds) {
        RecordNotice notice;
        notice.kind = kind;
        notice.kept = day;
        notice.total = day + 1;
        notice.asideName = "aside " + std::to_string(day) + "\nsecond line";
        EXPECT_TRUE(log.append(notice, start + std::chrono::hours(24 * 5 * day)));
        ++day;
    }
    EXPECT_FALSE(log.append(RecordNotice{}, start)) << "nothing to tell is not kept";

    // The last was added on day 30, when the first, of day 0, is 30 days old; a day later it
    // is no longer listed.
    const auto entries = log.recent(start + std::chrono::hours(24 * 30));
    ASSERT_EQ(entries.size(), 7u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int added = 6 - static_cast<int>(i);
        EXPECT_EQ(entries[i].notice.kind, kinds[added]);
        EXPECT_EQ(entries[i].notice.kept, added);
        EXPECT_EQ(entries[i].notice.total, added + 1);
        EXPECT_EQ(entries[i].notice.asideName, "aside " + std::to_string(added) + " second line");
        EXPECT_EQ(entries[i].at, start + std::chrono::hours(24 * 5 * added));
    }
    EXPECT_EQ(log.recent(start + std::chrono::hours(24 * 31)).size(), 6u);

    // Adding one later lets go of those more than 30 days before it, in the file too.
    RecordNotice late;
    late.kind = Kind::Mended;
    EXPECT_TRUE(log.append(late, start + std::chrono::hours(24 * 40)));
    const std::string text = tree.read("resources/progress.db.notices");
    EXPECT_EQ(text.rfind("pommavel notices 1\n", 0), 0u) << text;
    EXPECT_EQ(text.find("salvaged"), std::string::npos) << text;
    EXPECT_NE(text.find("2026-12-11T08:00:00.000Z mended 0 0 \n"), std::string::npos) << text;
}

// A plain text file where the record goes is no record: it is moved aside under a name that
// says so, a fresh record is started, and the learner (and the log) are told it was not a
// record rather than "damaged: 0 of 0".
TEST(RecordNoticeLog, APlainTextFileIsToldAsNoRecordAndKeptInTheLog) {
    RuntimeTree tree;
    tree.write(kFile, "shopping list\neggs\nflour\n");
    {
        ProgressRecord record(tree.file(kFile));
        ASSERT_TRUE(record.available());
        record.waitForCheck();
        const RecordNotice& notice = record.notice();
        EXPECT_EQ(notice.kind, RecordNotice::Kind::NotRecord);
        EXPECT_EQ(notice.asideName.rfind("progress.db.foreign-", 0), 0u) << notice.asideName;
        EXPECT_EQ(tree.read("resources/" + notice.asideName), "shopping list\neggs\nflour\n");
        const auto logged = record.recentNotices(Clock::now());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged.front().notice.kind, RecordNotice::Kind::NotRecord);
        EXPECT_EQ(logged.front().notice.asideName, notice.asideName);
    }
    // The next start has nothing new to tell, and the log still holds it.
    ProgressRecord again(tree.file(kFile));
    again.waitForCheck();
    EXPECT_EQ(again.notice().kind, RecordNotice::Kind::None);
    EXPECT_EQ(again.recentNotices(Clock::now()).size(), 1u);
}
