// A disk that is full when the program closes, on a small file system of its own (tmpfs,
// mounted by the test, which needs root): the journal of what could not be written goes into the
// room the reserve kept, and when not even that is enough, as much as fits is kept and closing
// says so. After room is given back, the next start puts every kept step into the record.

#include "record/JournalReserve.hpp"
#include "record/PendingJournal.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "record/RecordTime.hpp"
#include "support/SmallDisk.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::SmallDisk;

namespace {

/// Practises on the record, questions of a given number of steps; keeps the time stamp of
/// every step the record accepted, in order (each step's own second).
class Practice {
public:
    explicit Practice(ProgressRecord& kept) : record(kept) {}

    void question(int steps) {
        record.startQuestion(work(4000 + number, 7), next());
        for (int s = 0; s < steps; ++s) {
            const Clock::time_point at = next();
            const bool right = s % 4 != 0;
            if (record.addStep(Step::multiply(1 + s % 9, 7).at(4, s % 9).answered(right),
                               right ? "" : "table", 1.5, at) != 0) {
                accepted.push_back(RecordTime::timestamp(at));
            }
        }
        record.endQuestion("finished", next());
        ++number;
    }

    std::vector<std::string> accepted;

private:
    Clock::time_point next() { return localAt(0, 9, 0) + std::chrono::seconds(++tick); }

    ProgressRecord& record;
    int number = 0;
    int tick = 0;
};

/// Waits (at most ten seconds) until the reserve beside the record at `path` holds room for
/// the journal of `writes` writes; true when it does.
bool reserveHolds(const std::string& path, std::size_t writes) {
    const std::uintmax_t needed =
        writes * JournalReserve::kBytesPerWrite + JournalReserve::kGrowBytes;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::error_code error;
    while (fs::file_size(JournalReserve::pathFor(path), error) < needed &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fs::file_size(JournalReserve::pathFor(path), error) >= needed;
}

/// The time stamps of the steps in the record at `path`, oldest first.
std::vector<std::string> stepsIn(const std::string& path) {
    RawFile raw(path);
    return raw.rows("SELECT at FROM steps ORDER BY at");
}

/// Opens the record again, lets it write what the journal kept and closes it.
std::vector<std::string> afterNextStart(const std::string& path) {
    {
        ProgressRecord again(path);
        EXPECT_TRUE(again.available());
        again.waitForCheck();
        EXPECT_TRUE(allWritten(again));
    }
    return stepsIn(path);
}

} // namespace

// The reserve is made at start and grows with the queue while there is room; on a full disk
// it cannot grow, and says so, keeping what it holds.
TEST(JournalReserve, GrowsWithTheQueueWhileThereIsRoom) {
    const SmallDisk disk(1024 * 1024);
    SKIP_WITHOUT_SMALL_DISK(disk);
    const std::string record = disk.file("progress.db");
    JournalReserve reserve;
    reserve.open(record);
    const std::string path = JournalReserve::pathFor(record);
    EXPECT_EQ(reserve.size(), JournalReserve::kLeastBytes);
    EXPECT_EQ(fs::file_size(path), JournalReserve::kLeastBytes);
    EXPECT_TRUE(reserve.keepRoomFor(10));
    EXPECT_EQ(reserve.size(), JournalReserve::kLeastBytes) << "a short queue fits the least";

    EXPECT_TRUE(reserve.keepRoomFor(600));
    EXPECT_GE(reserve.size(), 600 * JournalReserve::kBytesPerWrite);
    EXPECT_EQ(fs::file_size(path), reserve.size());

    disk.fill();
    const std::size_t held = reserve.size();
    EXPECT_FALSE(reserve.keepRoomFor(2000));
    EXPECT_GE(reserve.size(), held) << "what was kept stays kept";
    EXPECT_EQ(fs::file_size(path), reserve.size());
    // Opened again (the next start), the reserve there is kept as it is.
    JournalReserve next;
    next.open(record);
    EXPECT_EQ(next.size(), reserve.size());
}

// Steps wait in the queue (another program holds the file) while the reserve grows with them;
// then the disk fills and is still full at exit: the journal cannot be written into the full
// folder until the reserve gives its room up. With room again, the next start puts every step
// the record accepted into the file.
TEST(JournalReserve, AFullDiskAtExitLosesNoStep) {
    const SmallDisk disk(2 * 1024 * 1024);
    SKIP_WITHOUT_SMALL_DISK(disk);
    const std::string path = disk.file("progress.db");
    std::vector<std::string> accepted;
    std::unique_ptr<RawFile> other;
    {
        ProgressRecord record(path);
        ASSERT_TRUE(record.available());
        record.waitForCheck();
        Practice practice(record);
        practice.question(6);
        ASSERT_TRUE(allWritten(record));
        ASSERT_EQ(fs::file_size(JournalReserve::pathFor(path)), JournalReserve::kLeastBytes);

        other = std::make_unique<RawFile>(path);
        ASSERT_TRUE(other->exec("BEGIN IMMEDIATE"));
        for (int q = 0; q < 10; ++q) {
            practice.question(30);
        }
        accepted = practice.accepted;
        // The reserve grows on the writer's thread as it meets the longer queue.
        EXPECT_TRUE(reserveHolds(path, record.queued()));

        disk.fill();
        EXPECT_TRUE(record.finishWriting()) << "the journal did not fit the reserve's room";
    }
    EXPECT_TRUE(fs::exists(PendingJournal::pathFor(path)));
    EXPECT_FALSE(fs::exists(JournalReserve::pathFor(path))) << "the reserve's room was not used";

    other.reset();
    disk.giveRoom();
    EXPECT_EQ(afterNextStart(path), accepted);
    EXPECT_FALSE(fs::exists(PendingJournal::pathFor(path)));
    EXPECT_TRUE(fs::exists(JournalReserve::pathFor(path))) << "no room kept for the next time";
}

// Steps wait for another program's lock, and at exit the disk is full with no reserve to give
// up (e.g. removed) and only a little room: closing says not all could be kept, and keeps the
// oldest steps that fit. Pressed again once there is room, it keeps them
// all; leaving anyway keeps the oldest that fit, and the next start writes those.
TEST(JournalReserve, WithoutRoomForTheJournalTheOldestStepsThatFitAreKept) {
    for (const bool roomComes : {true, false}) {
        SCOPED_TRACE(roomComes ? "room comes before leaving" : "leaving anyway");
        const SmallDisk disk(2 * 1024 * 1024);
        SKIP_WITHOUT_SMALL_DISK(disk);
        const std::string path = disk.file("progress.db");
        std::vector<std::string> accepted;
        // Another program holds the file while the learner goes on, until the program closed:
        // the steps wait, and its log keeps its room on the disk.
        std::unique_ptr<RawFile> other;
        {
            ProgressRecord record(path);
            ASSERT_TRUE(record.available());
            record.waitForCheck();
            Practice practice(record);
            practice.question(6);
            ASSERT_TRUE(allWritten(record));
            other = std::make_unique<RawFile>(path);
            ASSERT_TRUE(other->exec("BEGIN IMMEDIATE"));
            for (int q = 0; q < 10; ++q) {
                practice.question(30);
            }
            accepted = practice.accepted;
            // The reserve grows to the whole queue; then the disk fills, the reserve goes, and
            // its room is taken too, but for a part of the journal.
            ASSERT_TRUE(reserveHolds(path, record.queued()));
            disk.fill();
            fs::remove(JournalReserve::pathFor(path));
            disk.fill();
            disk.giveRoom(4 * 1024);
            EXPECT_FALSE(record.finishWriting());
            ASSERT_TRUE(fs::exists(PendingJournal::pathFor(path)));
            if (roomComes) {
                disk.giveRoom();
                EXPECT_TRUE(record.finishWriting());
            }
        }
        other.reset();
        disk.giveRoom();
        const std::vector<std::string> kept = afterNextStart(path);
        if (roomComes) {
            EXPECT_EQ(kept, accepted);
            continue;
        }
        // The oldest steps, in order, as many as fitted: more than those in the file before.
        ASSERT_LT(kept.size(), accepted.size());
        EXPECT_GT(kept.size(), 6u);
        EXPECT_EQ(kept, std::vector<std::string>(accepted.begin(),
                                                 accepted.begin() +
                                                     static_cast<std::ptrdiff_t>(kept.size())));
    }
}
