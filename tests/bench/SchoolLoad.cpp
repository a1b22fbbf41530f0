// Thirty school computers sending to one school's server at once, over loopback: 30 records in
// a temporary folder, each joined to the class as a computer of its own and each with N
// finished questions of 10 steps in its outbox (N = the first argument, 100 when none), then
// 30 senders started together. Prints the rows the server took per second and each batch's
// latency (read from the outbox to COMMIT acknowledged: median and 95th percentile). Stops
// after 60 seconds whatever is left. Needs the throwaway server:
//   pg_virtualenv -v 15 build/tests/bench/pommavel_school_load 200

#include "record/ProgressRecord.hpp"
#include "school/Classroom.hpp"
#include "school/JoinClass.hpp"
#include "school/SchoolSender.hpp"
#include "support/PgServer.hpp"
#include "support/StepBuilder.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using support::Step;

namespace {

constexpr int kComputers = 30;
constexpr auto kLongest = 60s;

// Every question of the record is finished, each with ten steps, a minute apart.
void practise(ProgressRecord& record, int questions) {
    const auto start = std::chrono::system_clock::now() - std::chrono::hours(24);
    for (int q = 0; q < questions; ++q) {
        const auto begun = start + std::chrono::minutes(q);
        WorkStarted work;
        work.first = 100 + q;
        work.second = 7;
        work.product = work.first * 7LL;
        record.startQuestion(work, begun);
        for (int s = 0; s < 10; ++s) {
            record.addStep(Step::multiply(s % 10, 7).at(4, 5 + s).answered(s != 4),
                           s == 4 ? "table_slip" : "", 1.2, begun + std::chrono::seconds(s));
        }
        record.endQuestion("finished", begun + 20s);
    }
    record.flush(120s);
}

// Takes a copy, so sorting leaves the caller's order alone. The index is rounded down without
// interpolation: 30 values at 0.95 give 0.95 × 29 = 27.55, so index 27, the 28th smallest. The
// empty case must return first, because size() - 1 would wrap around.
double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

} // namespace

// Joins and fills the computers one after another, untimed, then starts the clock, builds and
// starts the senders, and polls the server until the questions are in or time is up. Exits with 0
// when all arrived, 1 when some did not, and 2 when the set-up failed.
int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1.
    const int questions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    if (!testsupport::PgServer::available()) {
        std::fprintf(stderr, "%s\n", testsupport::PgServer::howToRun());
        return 2;
    }
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/pommavel-school-load-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 2;
    }
    const fs::path root = pattern;
    int result = 0;
    {
        // Lives in an inner block, so the classroom is destroyed before the folder holding its
        // service file is removed.
        schooltest::Classroom room((root / "pg_service.conf").string());
        if (!room.ready()) {
            std::fprintf(stderr, "The school's database could not be made.\n");
            return 2;
        }
        std::vector<std::unique_ptr<ProgressRecord>> records;
        std::vector<std::string> folders;
        for (int c = 0; c < kComputers; ++c) {
            const std::string name = "Pupil" + std::to_string(c);
            const std::string word = "word" + std::to_string(c);
            const long long pupil = room.addPupil(name, word);
            const fs::path computer = root / ("computer" + std::to_string(c));
            fs::create_directories(computer);
            // The index ties things together: folders[c] and records[c] must belong to the same
            // computer, since sender c is given both.
            folders.push_back((computer / "data").string());
            const JoinOutcome joined = joinClass(schooltest::Classroom::kCode, word, folders[c]);
            if (joined.result != JoinOutcome::Result::Joined) {
                std::fprintf(stderr, "Computer %d could not join: %s\n", c, joined.message.c_str());
                return 2;
            }
            // Held by pointer, so each record keeps its address while the vector grows.
            records.push_back(
                std::make_unique<ProgressRecord>((computer / "progress.db").string()));
            ProgressRecord& record = *records.back();
            const long long learner = record.learner();
            record.linkPupil(learner, SchoolPupil{learner, pupil, joined.className, name});
            practise(record, questions);
        }
        std::printf("%d computers, %d questions of 10 steps each in the outbox\n", kComputers,
                    questions);

        // The callbacks hold references to the mutex and the latencies, so both are declared
        // before the senders and outlive them.
        std::mutex mutex;
        std::vector<double> latencies;
        std::vector<std::unique_ptr<SchoolSender>> senders;
        const auto started = std::chrono::steady_clock::now();
        for (int c = 0; c < kComputers; ++c) {
            senders.push_back(std::make_unique<SchoolSender>(*records[c], folders[c]));
            senders.back()->setBatchSent(
                [&](std::size_t, std::chrono::steady_clock::duration took) {
                    std::lock_guard<std::mutex> lock(mutex);
                    latencies.push_back(std::chrono::duration<double, std::milli>(took).count());
                });
        }
        // A loop of its own, so that no sender starts while others are still being built.
        for (auto& sender : senders) {
            sender->start();
        }
        // Widened before multiplying, so a large argument cannot overflow int.
        const long long expected = static_cast<long long>(kComputers) * questions;
        long long arrived = 0;
        // Progress is counted in the server's own table, not from the senders' reports. The limit
        // is checked only between queries, and the pause can add about 20 ms to the measured time.
        while (std::chrono::steady_clock::now() - started < kLongest) {
            arrived = std::atoll(room.value("SELECT count(*) FROM pommavel.questions").c_str());
            if (arrived >= expected) {
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        // Taken before the senders stop, so that stopping them is not counted.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Stopped before the figures are printed, as latencies is read there without the lock.
        for (auto& sender : senders) {
            sender->stop();
        }
        // Steps count as rows too: 200 questions a computer make 6000 + 60000 = 66000 when every
        // step is in.
        const long long rows =
            std::atoll(room.value("SELECT (SELECT count(*) FROM pommavel.questions) + "
                                  "(SELECT count(*) FROM pommavel.steps)")
                           .c_str());
        std::printf("%lld of %lld questions arrived in %.2f s: %.0f rows per second\n", arrived,
                    expected, seconds, static_cast<double>(rows) / seconds);
        std::printf("%zu batches: latency median %.1f ms, p95 %.1f ms\n", latencies.size(),
                    percentile(latencies, 0.5), percentile(latencies, 0.95));
        result = arrived >= expected ? 0 : 1;
        // Senders go before the records they were built on.
        senders.clear();
        records.clear();
    }
    // With an error code the removal does not throw, and a failure leaves the exit code as it was.
    std::error_code error;
    fs::remove_all(root, error);
    return result;
}
