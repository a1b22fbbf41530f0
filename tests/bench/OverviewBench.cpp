// Cost of "Everyone at a glance" on this machine: 30 learners sharing records of 100,000 and
// 1,000,000 steps (10 a question, 100 questions a day going back from now, the learners taking
// turns), written straight into the file's layout. Measured: the overview's lines alone, and
// the whole of what opening the overview asks of the record on the window's thread (the lines
// and every learner's coach evidence for the secure facts; the goal is at most 200 ms at 1 M).
//   build/tests/bench/pommavel_overview_bench [--benchmark_filter=...]

#include "bench/BenchRecords.hpp"
#include "bench/SharedRecord.hpp"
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

/// A record of `steps` steps shared by kLearners learners.
void generateSharedRecord(const std::string& path, long long steps) {
    SharedRecord::write(path, steps, kLearners);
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
