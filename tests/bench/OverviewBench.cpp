// Cost of "Everyone at a glance" on this machine: 30 learners sharing records of 100,000 and
// 1,000,000 steps (10 a question, 100 questions a day going back from now, the learners taking
// turns), written straight into the file's layout. Measured: the overview's lines alone, and
// the whole of what opening the overview asks of the record on the window's thread (the lines
// and every learner's coach evidence for the secure facts; the goal is at most 200 ms at 1 M).
//   build/tests/bench/pommavel_overview_bench [--benchmark_filter=...]

#include "bench/BenchRecords.hpp"
#include "coach/Coach.hpp"
#include "coach/FactSchedule.hpp"
#include "record/ProgressRecord.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = ProgressRecord::Clock;

constexpr int kLearners = 30;

/// Writes a record of `steps` steps shared by kLearners learners straight into the file's
/// layout in one transaction with prepared statements.
void generateSharedRecord(const std::string& path, long long steps) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Written once and thrown away: no journal and no waiting for the disk.
    sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* learner = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO learners (name, created_at, settings) VALUES (?1, ?2,"
                       " 'difficulty=1\ncoach=1\n')",
                       -1, &learner, nullptr);
    const std::string created = ProgressRecord::timestamp(Clock::now());
    for (int l = 2; l <= kLearners; ++l) {
        const std::string name = "Learner " + std::to_string(l);
        sqlite3_bind_text(learner, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(learner, 2, created.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(learner);
        sqlite3_reset(learner);
    }
    sqlite3_finalize(learner);
    sqlite3_stmt* question = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO questions (started_at, finished_at, first, second, source,"
                       " direction, autozeroes, highlight, crosscarry, inputhint, hints,"
                       " product, mistakes, outcome, learner_id) VALUES (?1, ?2, ?3, 987,"
                       " 'NOVICE', 'RTOL', 1, 1, 1, 0, 1, 4264827, ?4, 'finished', ?5)",
                       -1, &question, nullptr);
    sqlite3_stmt* step = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO steps (question_id, at, phase, grid_row, grid_column,"
                       " upper_digit, lower_digit, carry_in, expected, typed, units_typed,"
                       " carry_typed, correct, mistake, seconds) VALUES (?1, ?2, 'multiply',"
                       " 4, ?3, ?4, ?5, 0, ?6, ?6, ?6 % 10, ?6 / 10, ?7, ?8, 2.5)",
                       -1, &step, nullptr);
    const long long questions = steps / 10;
    const Clock::time_point now = Clock::now();
    for (long long q = 0; q < questions; ++q) {
        // Oldest first: 100 questions a day, spaced through the day.
        const Clock::time_point started =
            now - std::chrono::minutes((questions - q) * 14) - std::chrono::minutes(1);
        const std::string at = ProgressRecord::timestamp(started);
        const std::string done = ProgressRecord::timestamp(started + std::chrono::seconds(50));
        sqlite3_bind_text(question, 1, at.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(question, 2, done.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(question, 3, 1000 + q % 500);
        sqlite3_bind_int(question, 4, q % 3 == 0 ? 1 : 0);
        sqlite3_bind_int64(question, 5, 1 + q % kLearners);
        sqlite3_step(question);
        sqlite3_reset(question);
        const long long id = sqlite3_last_insert_rowid(db);
        for (int s = 0; s < 10; ++s) {
            const int upper = 1 + static_cast<int>((q + s) % 9);
            const int lower = 1 + static_cast<int>((q / 9 + s) % 9);
            const bool right = (q + s) % 7 != 0;
            const std::string stepAt =
                ProgressRecord::timestamp(started + std::chrono::seconds(5 * s));
            sqlite3_bind_int64(step, 1, id);
            sqlite3_bind_text(step, 2, stepAt.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(step, 3, s);
            sqlite3_bind_int(step, 4, upper);
            sqlite3_bind_int(step, 5, lower);
            sqlite3_bind_int(step, 6, upper * lower);
            sqlite3_bind_int(step, 7, right ? 1 : 0);
            if (right) {
                sqlite3_bind_null(step, 8);
            } else {
                sqlite3_bind_text(step, 8, s % 2 == 0 ? "table_slip" : "carry_not_added", -1,
                                  SQLITE_STATIC);
            }
            sqlite3_step(step);
            sqlite3_reset(step);
        }
    }
    sqlite3_finalize(question);
    sqlite3_finalize(step);
    sqlite3_exec(db, "COMMIT; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

BenchRecords& shared() {
    static BenchRecords records("pommavel-overview-bench", generateSharedRecord);
    return records;
}

/// Lets the full check and the all-time totals that start beside the program on opening finish
/// first: they run once, and the overview is opened later than that.
void settle(ProgressRecord& record) {
    record.waitForCheck();
    ProgressFigures totals;
    while (!record.allTimeTotals(totals)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/// The overview's lines of every learner on a record of state.range(0) steps.
void BM_OverviewLines(benchmark::State& state) {
    ProgressRecord record(shared().withSteps(state.range(0)));
    settle(record);
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = record.overview(Clock::now()).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["learners"] = static_cast<double>(lines);
}
BENCHMARK(BM_OverviewLines)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Every learner's coach evidence alone, read at once.
void BM_OverviewEvidence(benchmark::State& state) {
    ProgressRecord record(shared().withSteps(state.range(0)));
    settle(record);
    std::vector<long long> learners;
    for (const Learner& learner : record.learners()) {
        learners.push_back(learner.id);
    }
    int steps = 0;
    for (auto _ : state) {
        steps = 0;
        for (const CoachEvidence& evidence : record.coachEvidence(learners, Coach::kStepsNeeded)) {
            steps += evidence.steps;
        }
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps"] = steps;
}
BENCHMARK(BM_OverviewEvidence)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Everything opening the overview asks of the record: the lines, and each learner's coach
/// evidence judged for secure facts ("secure" adds up the facts found, so the work is used).
void BM_OverviewOpens(benchmark::State& state) {
    ProgressRecord record(shared().withSteps(state.range(0)));
    settle(record);
    long long secure = 0;
    for (auto _ : state) {
        const auto now = Clock::now();
        const int today = FactSchedule::localDay(now);
        secure = 0;
        std::vector<long long> learners;
        for (const LearnerActivity& line : record.overview(now)) {
            learners.push_back(line.id);
        }
        for (const CoachEvidence& evidence : record.coachEvidence(learners, Coach::kStepsNeeded)) {
            if (evidence.steps >= Coach::kStepsNeeded) {
                secure += Coach::secureFacts(evidence, today);
            }
        }
        benchmark::DoNotOptimize(secure);
    }
    state.counters["secure"] = static_cast<double>(secure);
}
BENCHMARK(BM_OverviewOpens)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
