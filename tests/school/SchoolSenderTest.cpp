#include "school/SchoolSender.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "school/Classroom.hpp"
#include "school/JoinClass.hpp"
#include "school/SchoolLogin.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using schooltest::Classroom;
using support::Step;
using testsupport::PgServer;
using testsupport::RuntimeTree;
using TimePoint = std::chrono::system_clock::time_point;

namespace {

// The sender's clock, moved by the test.
class FakeClock {
public:
    explicit FakeClock(TimePoint at) : start(at) {}
    TimePoint now() const { return start + std::chrono::milliseconds(offset.load()); }
    void advance(std::chrono::milliseconds by) { offset += by.count(); }
    SchoolSender::Clock function() {
        return [this] { return now(); };
    }

private:
    TimePoint start;
    std::atomic<long long> offset{0};
};

// Stops the throwaway cluster (as a school's server goes down) and starts it again, at the
// latest when the test ends.
class Cluster {
public:
    ~Cluster() {
        if (down) {
            start();
        }
    }
    bool stop() {
        down = std::system("pg_ctlcluster 15 regress stop -m immediate >/dev/null 2>&1") == 0;
        return down;
    }
    bool start() {
        const bool started = std::system("pg_ctlcluster 15 regress start >/dev/null 2>&1") == 0;
        down = down && !started;
        return started;
    }

private:
    bool down = false;
};

const char* const kNoCluster =
    "pg_ctlcluster 15 regress could not stop the server: run the tests as root under "
    "`pg_virtualenv -v 15 ...`, which makes the cluster 15/regress";

class SchoolSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PgServer::available()) << PgServer::howToRun();
        ASSERT_TRUE(room.ready());
        pupil = room.addPupil("Ana", "apple");
        const JoinOutcome joined = joinClass(Classroom::kCode, "apple", folder);
        ASSERT_EQ(joined.result, JoinOutcome::Result::Joined) << joined.message;
    }

    // Links the record's learner to the pupil.
    void link(ProgressRecord& record) {
        const long long learner = record.learner();
        ASSERT_TRUE(record.linkPupil(learner, SchoolPupil{learner, pupil, "4B", "Ana"}));
    }

    // Finishes `count` questions of ten steps, a minute apart from `at`.
    void practise(ProgressRecord& record, int count, TimePoint at) {
        for (int q = 0; q < count; ++q) {
            const TimePoint begun = at + std::chrono::minutes(q);
            record.startQuestion(recordtest::work(1000 + q, 7), begun);
            for (int s = 0; s < 10; ++s) {
                record.addStep(Step::multiply(s % 10, 7).at(4, 5 + s).answered(s != 3),
                               s == 3 ? "table_slip" : "", 1.5, begun + std::chrono::seconds(s));
            }
            record.endQuestion("finished", begun + 30s);
        }
        ASSERT_TRUE(record.flush(60s));
    }

    // True once every question of the outbox is marked sent in the file.
    static bool allSent(ProgressRecord& record) {
        return record.flush(5s) && !record.oldestUnsent();
    }

    // Moves the clock by `step` and wakes the sender until `done` holds; false when it never
    // did within a couple of minutes (a guard against a hang, not a measure of speed).
    static bool drive(SchoolSender& sender, FakeClock& clock, std::chrono::milliseconds step,
                      const std::function<bool()>& done) {
        for (int turn = 0; turn < 2400; ++turn) {
            if (done()) {
                return true;
            }
            clock.advance(step);
            sender.wake();
            std::this_thread::sleep_for(50ms);
        }
        return done();
    }

    // Each of the server's questions and steps with its time of arrival.
    std::string serverRows() {
        return room.value("SELECT (SELECT string_agg(uuid || '@' || received_at, ',' ORDER BY uuid)"
                          " FROM pommavel.questions) || '|' || (SELECT string_agg(uuid || '@' ||"
                          " received_at, ',' ORDER BY uuid) FROM pommavel.steps)");
    }
    std::string count(const std::string& table) {
        return room.value("SELECT count(*) FROM pommavel." + table);
    }

    RuntimeTree tree;
    Classroom room{tree.file("pg_service.conf")};
    std::string folder = tree.file("data");
    long long pupil = 0;
};

} // namespace

// Without this computer's login nothing is made: no sender, no thread, no data folder.
TEST(SchoolSenderStartTest, NothingStartsWithoutALogin) {
    RuntimeTree tree;
    ProgressRecord record;
    const std::string folder = tree.file("data/pommavel");
    EXPECT_EQ(SchoolSender::startIfJoined(record, folder), nullptr);
    SchoolSender sender(record, folder);
    EXPECT_FALSE(sender.start());
    sender.stop();
    EXPECT_FALSE(std::filesystem::exists(tree.file("data")));
    EXPECT_FALSE(sender.lastReached());
}

// A batch sent again (its sent marks lost) changes nothing on the server: the same rows, each
// once, with the time they first arrived.
TEST_F(SchoolSenderTest, ABatchSentAgainChangesNothing) {
    FakeClock clock(std::chrono::system_clock::now());
    std::string before;
    {
        ProgressRecord record;
        link(record);
        practise(record, 12, recordtest::localAt(3, 9, 0));
        SchoolSender sender(record, folder, clock.function(), [] { return 0.5; });
        ASSERT_TRUE(sender.start());
        ASSERT_TRUE(drive(sender, clock, 1s, [&] { return allSent(record); }));
        EXPECT_TRUE(sender.lastReached());
        sender.stop();
        EXPECT_EQ(count("questions"), "12");
        EXPECT_EQ(count("steps"), "120");
        before = serverRows();
    }
    {
        recordtest::RawFile file("resources/progress.db");
        ASSERT_TRUE(file.exec("UPDATE outbox SET sent_at = NULL"));
    }
    ProgressRecord record;
    ASSERT_TRUE(record.oldestUnsent());
    SchoolSender sender(record, folder, clock.function(), [] { return 0.5; });
    ASSERT_TRUE(sender.start());
    ASSERT_TRUE(drive(sender, clock, 1s, [&] { return allSent(record); }));
    EXPECT_GE(sender.batchesSent(), 1);
    sender.stop();
    EXPECT_EQ(serverRows(), before);
}

// The server goes down between a batch's INSERTs and its COMMIT: the batch is not marked sent,
// it is sent again once the server is back, and every row is there exactly once.
TEST_F(SchoolSenderTest, AServerLostBeforeTheCommitGetsEveryRowOnce) {
    Cluster cluster;
    FakeClock clock(std::chrono::system_clock::now());
    ProgressRecord record;
    link(record);
    practise(record, 30, recordtest::localAt(3, 9, 0));
    SchoolSender sender(record, folder, clock.function(), [] { return 0.5; });
    std::atomic<int> stops{0};
    std::atomic<bool> stopped{false};
    sender.setBeforeCommit([&] {
        if (stops++ == 0) {
            stopped = cluster.stop();
        }
    });
    ASSERT_TRUE(sender.start());
    ASSERT_TRUE(drive(sender, clock, 0ms, [&] { return stops > 0 && sender.failures() > 0; }));
    ASSERT_TRUE(stopped.load()) << kNoCluster;
    EXPECT_EQ(sender.batchesSent(), 0);
    EXPECT_FALSE(sender.lastReached());
    ASSERT_TRUE(record.flush(5s));
    EXPECT_TRUE(record.oldestUnsent());

    ASSERT_TRUE(cluster.start());
    ASSERT_TRUE(drive(sender, clock, 30s, [&] { return allSent(record); }));
    sender.stop();
    EXPECT_GE(stops.load(), 2);
    EXPECT_EQ(count("questions"), "30");
    EXPECT_EQ(count("steps"), "300");
    EXPECT_EQ(room.value("SELECT count(*) FROM pommavel.steps s JOIN pommavel.questions q ON "
                         "q.uuid = s.question_uuid WHERE q.pupil_id = $1",
                         {std::to_string(pupil)}),
              "300");
}

// A week without the server: the waits between tries grow to fifteen minutes and stay there,
// nothing is lost, and once the server is back everything arrives, stamped with the server's
// own time in the order it was practised.
TEST_F(SchoolSenderTest, AWeekOfflineLosesNothing) {
    Cluster cluster;
    ASSERT_TRUE(cluster.stop()) << kNoCluster;
    const TimePoint weekAgo = std::chrono::system_clock::now() - std::chrono::hours(24 * 8);
    FakeClock clock(weekAgo);
    ProgressRecord record;
    link(record);
    SchoolSender sender(record, folder, clock.function(), [] { return 1.0; });

    std::vector<long long> waits;
    for (int day = 0; day < 7; ++day) {
        practise(record, 20, clock.now());
        if (day == 0) {
            ASSERT_TRUE(sender.start());
        }
        // Six tries a day, four hours apart.
        for (int turn = 0; turn < 6; ++turn) {
            const int before = sender.failures();
            ASSERT_TRUE(drive(sender, clock, 0ms, [&] { return sender.failures() > before; }));
            waits.push_back(sender.lastWait().count());
            clock.advance(4h);
        }
    }
    for (std::size_t i = 0; i < waits.size(); ++i) {
        const long long bound = i < 10 ? 1000LL << i : 900000LL;
        EXPECT_EQ(waits[i], std::min(bound, 900000LL)) << "try " << i + 1;
    }
    EXPECT_FALSE(sender.lastReached());

    ASSERT_TRUE(cluster.start());
    ASSERT_TRUE(drive(sender, clock, 16min, [&] { return allSent(record); }));
    EXPECT_TRUE(sender.lastReached());
    EXPECT_EQ(sender.failures(), 0);
    sender.stop();
    EXPECT_EQ(count("questions"), "140");
    EXPECT_EQ(count("steps"), "1400");
    // The questions were practised days ago by the computer's clock; the server stamps them
    // with its own, today.
    EXPECT_EQ(room.value("SELECT count(*) FROM pommavel.questions WHERE received_at < "
                         "finished_at + interval '1 day' OR received_at > clock_timestamp()"),
              "0");
    EXPECT_EQ(room.value("SELECT count(*) FROM (SELECT received_at < lag(received_at) OVER "
                         "(ORDER BY finished_at) AS earlier FROM pommavel.questions) q "
                         "WHERE earlier"),
              "0");
}

// A login the server refuses sends nothing and marks nothing sent; the sender keeps trying.
TEST_F(SchoolSenderTest, ARefusedLoginMarksNothingSent) {
    const auto login = SchoolLogin::load(folder);
    ASSERT_TRUE(login);
    ASSERT_TRUE((SchoolLogin{login->role, "not-the-password"}.save(folder)));
    FakeClock clock(std::chrono::system_clock::now());
    ProgressRecord record;
    link(record);
    practise(record, 3, recordtest::localAt(3, 9, 0));
    SchoolSender sender(record, folder, clock.function(), [] { return 1.0; });
    ASSERT_TRUE(sender.start());
    ASSERT_TRUE(drive(sender, clock, 20min, [&] { return sender.failures() >= 3; }));
    sender.stop();
    EXPECT_TRUE(record.oldestUnsent());
    EXPECT_EQ(count("questions"), "0");
}
