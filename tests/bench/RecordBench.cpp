// Cost of the progress record on this machine: one recorded step (the goal is at most 2 ms); a
// Return on the worksheet with and without the tutor listening (the record keeper, the score
// card read again, the hint card; the goal is at most 2 ms more); the longest Return while
// another program holds the record's write lock (the goal is at most 50 ms); closing while the
// full check still runs (at most 100 ms); opening a record of
// 100,000 steps and reading today's figures, as the program does at start-up (the goal is at most
// 50 ms); and opening the progress view on that record (the goal is at most 200 ms). Each run
// builds its records in a temporary folder. The worksheet needs an X display:
//   xvfb-run -a build/tests/bench/pommavel_record_bench
// Opening the progress view and exporting are measured on generated records of 100,000,
// 1,000,000 and 3,000,000 steps (the goals: the view opens in at most 100 ms at 1 M and 200 ms
// at 3 M); pick them out with --benchmark_filter, e.g. 'ProgressViewOpens|Export'. A damaged
// record of 1 M steps salvaged or mended while the learner goes on: 'RepairWhile'. The longest
// call on the window's thread through each fault of the record's fault matrix (another file's
// log or another program's file, a held lock, a full disk, a damaged data or index page, the
// file deleted mid-run, a journal that cannot be read back): 'FaultMatrix'. The full check beside
// the program on 1 M steps, against the quick check that does not compare indexes: 'FullCheck'.

#include "app/StepFanOut.hpp"
#include "bench/BenchRecords.hpp"
#include "progress/ProgressView.hpp"
#include "progress/ScoreCard.hpp"
#include "record/IntegrityCheck.hpp"
#include "record/ProgressFiguresQuery.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordKeeper.hpp"
#include "settings/Settings.hpp"
#include "support/RecordFaults.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"
#include "support/WindowThreadTimer.hpp"
#include "tutor/HintCard.hpp"
#include "widgets/RenderContext.hpp"
#include "worksheet/Calculation.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <system_error>
#include <thread>
#include <vector>

#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Clock = ProgressRecord::Clock;
using support::Step;

StepChecked someStep(int i) {
    const int upper = 1 + i % 9;
    return Step::multiply(upper, 7)
        .at(4, i % 9)
        .typed(upper * 7 % 10, upper * 7 / 10)
        .correct(i % 5 != 0);
}

void BM_RecordOneStep(benchmark::State& state) {
    const testsupport::RuntimeTree tree;
    ProgressRecord record;
    WorkStarted work;
    work.first = 123456;
    work.second = 789;
    record.startQuestion(work);
    int i = 0;
    for (auto _ : state) {
        // A new question now and then, as the learner finishes one.
        if (++i % 40 == 0) {
            record.endQuestion("finished");
            record.startQuestion(work);
        }
        benchmark::DoNotOptimize(record.addStep(someStep(i), i % 5 == 0 ? "table" : "", 1.25));
    }
}
BENCHMARK(BM_RecordOneStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// A Return on a worksheet working 4321 x 987 whose answer box holds a wrong answer: the step is
/// checked and stays, so every iteration checks the same step.
void returnOnAWrongStep(benchmark::State& state, bool tutorListening) {
    const testsupport::RuntimeTree tree;
    if (fonts.empty()) {
        fonts.emplace_back();
        fonts[0].loadFromFile(std::string(POMMAVEL_SOURCE_DIR) + "/resources/fonts/arial.ttf");
    }
    RenderContext context(nullptr);
    Settings settings;
    Calculation sheet(&context, &settings);
    ProgressRecord record;
    ScoreCard scoreCard;
    HintCard hintCard(&settings);
    RecordKeeper keeper(record, [&] { scoreCard.show(record.today()); });
    StepFanOut listeners;
    listeners.add(&hintCard);
    listeners.add(&keeper);
    if (tutorListening) {
        sheet.listener = &listeners;
    }
    sheet.firstNumber = 4321;
    sheet.secondNumber = 987;
    sheet.buildWorksheet();
    sheet.restart();
    sheet.returnPressed();
    for (auto _ : state) {
        sheet.entryBox.selectUnitsCell();
        sheet.entryBox.typeDigit(static_cast<unsigned>(sheet.expectedProduct() + 1) % 10);
        sheet.entryBox.typeDigit(9);
        sheet.returnPressed();
        benchmark::DoNotOptimize(sheet.mode);
    }
}

/// Returns on the worksheet (tutor and score card listening) while another program holds the
/// record's write lock the whole time: every write waits in the record's queue. The counter
/// "longest_ms" is the longest a single Return took on this (the window's) thread.
void BM_ReturnDuringAHeldLock(benchmark::State& state) {
    const testsupport::RuntimeTree tree;
    if (fonts.empty()) {
        fonts.emplace_back();
        fonts[0].loadFromFile(std::string(POMMAVEL_SOURCE_DIR) + "/resources/fonts/arial.ttf");
    }
    RenderContext context(nullptr);
    Settings settings;
    Calculation sheet(&context, &settings);
    ProgressRecord record;
    record.waitForCheck();
    sqlite3* other = nullptr;
    sqlite3_open("resources/progress.db", &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    ScoreCard scoreCard;
    HintCard hintCard(&settings);
    RecordKeeper keeper(record, [&] { scoreCard.show(record.today()); });
    StepFanOut listeners;
    listeners.add(&hintCard);
    listeners.add(&keeper);
    sheet.listener = &listeners;
    sheet.firstNumber = 4321;
    sheet.secondNumber = 987;
    sheet.buildWorksheet();
    sheet.restart();
    sheet.returnPressed();
    std::chrono::steady_clock::duration longest{};
    for (auto _ : state) {
        const auto before = std::chrono::steady_clock::now();
        sheet.entryBox.selectUnitsCell();
        sheet.entryBox.typeDigit(static_cast<unsigned>(sheet.expectedProduct() + 1) % 10);
        sheet.entryBox.typeDigit(9);
        sheet.returnPressed();
        benchmark::DoNotOptimize(sheet.mode);
        longest = std::max(longest, std::chrono::steady_clock::now() - before);
    }
    state.counters["longest_ms"] = std::chrono::duration<double, std::milli>(longest).count();
    state.counters["queued"] = static_cast<double>(record.queued());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    record.flush(std::chrono::seconds(30));
}
BENCHMARK(BM_ReturnDuringAHeldLock)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(1000);

void BM_ReturnWithoutTheTutor(benchmark::State& state) {
    returnOnAWrongStep(state, false);
}
BENCHMARK(BM_ReturnWithoutTheTutor)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReturnRecorded(benchmark::State& state) {
    returnOnAWrongStep(state, true);
}
BENCHMARK(BM_ReturnRecorded)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// Ten multiplying steps of a generated question, 5 s apart and made by someStep from a seed,
/// written through one prepared statement; a wrong one is named `mistake`.
class StepRows {
public:
    StepRows(sqlite3* db, const char* mistake) : kind(mistake) {
        sqlite3_prepare_v2(db,
                           "INSERT INTO steps (question_id, at, phase, grid_row, grid_column,"
                           " upper_digit, lower_digit, carry_in, expected, typed, units_typed,"
                           " carry_typed, correct, mistake, seconds) VALUES (?1, ?2, 'multiply',"
                           " 4, ?3, ?4, 7, 0, ?5, ?5, ?6, ?7, ?8, ?9, 2.5)",
                           -1, &step, nullptr);
    }
    ~StepRows() { sqlite3_finalize(step); }
    StepRows(const StepRows&) = delete;
    StepRows& operator=(const StepRows&) = delete;

    /// Writes the steps of question `id`, started at `started`.
    void write(long long id, Clock::time_point started, int seed) {
        for (int s = 0; s < 10; ++s) {
            const StepChecked checked = someStep(s + seed);
            const std::string at = ProgressRecord::timestamp(started + std::chrono::seconds(5 * s));
            sqlite3_bind_int64(step, 1, id);
            sqlite3_bind_text(step, 2, at.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(step, 3, s);
            sqlite3_bind_int(step, 4, checked.upperDigit);
            sqlite3_bind_int(step, 5, checked.expected);
            sqlite3_bind_int(step, 6, checked.unitsTyped);
            sqlite3_bind_int(step, 7, checked.carryTyped);
            sqlite3_bind_int(step, 8, checked.correct ? 1 : 0);
            if (checked.correct) {
                sqlite3_bind_null(step, 9);
            } else {
                sqlite3_bind_text(step, 9, kind, -1, SQLITE_STATIC);
            }
            sqlite3_step(step);
            sqlite3_reset(step);
        }
    }

private:
    const char* kind;
    sqlite3_stmt* step = nullptr;
};

/// A record of 10,000 questions of 10 steps each over the last 100 days, written in one go by
/// plain SQL into the program's own layout.
struct LongRecord {
    testsupport::RuntimeTree tree;

    LongRecord() {
        { const ProgressRecord create; }
        sqlite3* db = nullptr;
        sqlite3_open(tree.file("resources/progress.db").c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* question = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO questions (started_at, finished_at, first, second, source,"
                           " direction, autozeroes, highlight, crosscarry, inputhint, hints,"
                           " product, mistakes, outcome) VALUES (?1, ?1, 4321, 987, 'NOVICE',"
                           " 'RTOL', 1, 1, 1, 0, 1, 4264827, ?2, 'finished')",
                           -1, &question, nullptr);
        StepRows steps(db, "table");
        const Clock::time_point now = Clock::now();
        for (int q = 0; q < 10000; ++q) {
            // Oldest first: 100 questions a day, spaced through the day.
            const Clock::time_point started =
                now - std::chrono::minutes((10000 - q) * 14) - std::chrono::minutes(1);
            const std::string at = ProgressRecord::timestamp(started);
            sqlite3_bind_text(question, 1, at.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(question, 2, q % 3 == 0 ? 1 : 0);
            sqlite3_step(question);
            sqlite3_reset(question);
            const long long id = sqlite3_last_insert_rowid(db);
            steps.write(id, started, q);
        }
        sqlite3_finalize(question);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

LongRecord& longRecord() {
    static const std::unique_ptr<LongRecord> record = std::make_unique<LongRecord>();
    return *record;
}

void BM_OpenLongRecordAndReadToday(benchmark::State& state) {
    longRecord();
    int finished = 0;
    for (auto _ : state) {
        auto record = std::make_unique<ProgressRecord>();
        finished = record->today().finished;
        benchmark::DoNotOptimize(finished);
        // Closing waits for the full check that runs beside the program; that is not start-up.
        state.PauseTiming();
        record.reset();
        state.ResumeTiming();
    }
    state.counters["finished_today"] = finished;
}
BENCHMARK(BM_OpenLongRecordAndReadToday)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Closing the program right after start on the long record: the full check still runs and is
/// stopped (the goal is at most 100 ms for the whole close).
void BM_CloseLongRecordWhileChecking(benchmark::State& state) {
    longRecord();
    for (auto _ : state) {
        state.PauseTiming();
        auto record = std::make_unique<ProgressRecord>();
        state.ResumeTiming();
        record.reset();
    }
}
BENCHMARK(BM_CloseLongRecordWhileChecking)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LongRecordFigures(benchmark::State& state) {
    longRecord();
    const ProgressRecord record;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record.figures().totalFinished);
    }
}
BENCHMARK(BM_LongRecordFigures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenProgressViewOnLongRecord(benchmark::State& state) {
    longRecord();
    const ProgressRecord record;
    ProgressView view;
    for (auto _ : state) {
        view.open(record.figures());
        benchmark::DoNotOptimize(view.isOpen());
        view.close();
    }
}
BENCHMARK(BM_OpenProgressViewOnLongRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Writes a record of `steps` steps (10 a question, 100 questions a day going back from now)
/// straight into the file's layout in one transaction with prepared statements.
void generateRecord(const std::string& path, long long steps) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Written once and thrown away: no journal and no waiting for the disk.
    sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* question = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO questions (started_at, finished_at, first, second, source,"
                       " direction, autozeroes, highlight, crosscarry, inputhint, hints,"
                       " product, mistakes, outcome) VALUES (?1, ?2, ?3, 987, ?4,"
                       " 'RTOL', 1, 1, 1, 0, 1, 4264827, ?5, 'finished')",
                       -1, &question, nullptr);
    StepRows stepRows(db, "table_slip");
    static const char* const sources[] = {"BEGINNER", "NOVICE", "INTERMEDIATE",
                                          "ADVANCED", "EXPERT", "TYPED"};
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
        sqlite3_bind_text(question, 4, sources[q % 6], -1, SQLITE_STATIC);
        sqlite3_bind_int(question, 5, q % 3 == 0 ? 1 : 0);
        sqlite3_step(question);
        sqlite3_reset(question);
        const long long id = sqlite3_last_insert_rowid(db);
        stepRows.write(id, started, static_cast<int>(q % 1000));
    }
    sqlite3_finalize(question);
    sqlite3_exec(db, "COMMIT; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

BenchRecords& generated() {
    static BenchRecords records("pommavel-record-bench", generateRecord);
    return records;
}

/// Opening the progress view on a record of state.range(0) steps whose all-time totals were
/// counted beside the program after opening: the figures read on the window's thread.
void BM_ProgressViewOpens(benchmark::State& state) {
    const std::string& path = generated().withSteps(state.range(0));
    const ProgressRecord record(path);
    // Time until the totals counted beside the program after opening are there.
    const auto opened = std::chrono::steady_clock::now();
    ProgressFigures waiting;
    while (!record.allTimeTotals(waiting)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.counters["counted_after_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened)
            .count();
    ProgressView view;
    int finished = 0;
    for (auto _ : state) {
        const ProgressFigures figures = record.figures();
        view.open(figures);
        finished = figures.totalFinished;
        benchmark::DoNotOptimize(view.isOpen());
        view.close();
    }
    state.counters["finished"] = finished;
}
BENCHMARK(BM_ProgressViewOpens)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Opening the progress view right after the program opened a record of state.range(0)
/// steps, while its all-time totals are still being counted beside it ("ready" counts the
/// openings that had them).
void BM_ProgressViewOpensAtStart(benchmark::State& state) {
    const std::string& path = generated().withSteps(state.range(0));
    ProgressView view;
    int ready = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto record = std::make_unique<ProgressRecord>(path);
        state.ResumeTiming();
        const ProgressFigures figures = record->figures();
        view.open(figures);
        ready += figures.totalsReady ? 1 : 0;
        state.PauseTiming();
        view.close();
        record.reset();
        state.ResumeTiming();
    }
    state.counters["ready"] = ready;
}
BENCHMARK(BM_ProgressViewOpensAtStart)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

/// Opening a copy of a record of state.range(0) steps laid out as layout 3 (no table of the
/// facts' days): the migration counts every step into the table in one transaction. The
/// opening of the same record already at layout 4 is its counter "open_ms".
void BM_MigrationToLayoutFour(benchmark::State& state) {
    const std::string& path = generated().withSteps(state.range(0));
    const std::string copy = generated().folder("migration") + "/progress.db";
    { const ProgressRecord settled(path); }
    const auto start = std::chrono::steady_clock::now();
    { const ProgressRecord opened(path); }
    state.counters["open_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        sqlite3_open(copy.c_str(), &db);
        sqlite3_exec(db,
                     "DROP TABLE fact_days; ALTER TABLE record_meta DROP COLUMN facts_counted_to;"
                     " PRAGMA user_version = 3",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        state.ResumeTiming();
        const ProgressRecord migrated(copy);
        benchmark::DoNotOptimize(migrated.available());
    }
}
BENCHMARK(BM_MigrationToLayoutFour)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

/// The figures as the view read them before the totals were kept: every step read each time.
void BM_FiguresReadingEveryStep(benchmark::State& state) {
    const std::string& path = generated().withSteps(state.range(0));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    int finished = 0;
    for (auto _ : state) {
        finished = ProgressFiguresQuery(db, nullptr).figures(Clock::now()).totalFinished;
        benchmark::DoNotOptimize(finished);
    }
    state.counters["finished"] = finished;
    sqlite3_close(db);
}
BENCHMARK(BM_FiguresReadingEveryStep)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The figures of the last days alone (days, grid, mistakes): bounded by the indexes on time.
void BM_RecentFigures(benchmark::State& state) {
    const std::string& path = generated().withSteps(state.range(0));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ProgressFiguresQuery(db, nullptr).recent(Clock::now()).days);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_RecentFigures)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Exporting both tables of a record of state.range(0) steps, the whole way to the files.
void BM_Export(benchmark::State& state) {
    const std::string& path = generated().withSteps(state.range(0));
    const ProgressRecord record(path);
    const std::string folder = generated().folder("export");
    for (auto _ : state) {
        std::string questions;
        std::string steps;
        benchmark::DoNotOptimize(record.exportCsv(folder, questions, steps));
        state.PauseTiming();
        std::error_code ignored;
        std::filesystem::remove(questions, ignored);
        std::filesystem::remove(steps, ignored);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Export)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

/// The export as the view runs it, on its own thread: the time is until both files are there;
/// "window_ms" is the longest the window's thread spent starting it or asking how far it came
/// (once a millisecond, as frames would).
void BM_ExportBeside(benchmark::State& state) {
    const std::string& path = generated().withSteps(state.range(0));
    ProgressRecord record(path);
    const std::string folder = generated().folder("export");
    std::chrono::steady_clock::duration longest{};
    const auto timed = [&longest](const auto& call) {
        const auto before = std::chrono::steady_clock::now();
        call();
        longest = std::max(longest, std::chrono::steady_clock::now() - before);
    };
    for (auto _ : state) {
        timed([&] { record.startExport(folder); });
        double share = 0;
        bool running = true;
        while (running) {
            timed([&] {
                running = record.exportRun().state() == ExportRun::State::Running;
                share = record.exportRun().share();
            });
            benchmark::DoNotOptimize(share);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        bool written = false;
        std::string questions;
        std::string steps;
        timed([&] { record.exportResult(written, questions, steps); });
        state.PauseTiming();
        std::error_code ignored;
        std::filesystem::remove(questions, ignored);
        std::filesystem::remove(steps, ignored);
        state.ResumeTiming();
    }
    state.counters["window_ms"] = std::chrono::duration<double, std::milli>(longest).count();
}
BENCHMARK(BM_ExportBeside)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

/// Closing right after the view opened on a long record whose totals are still being counted
/// beside the program: the count is stopped (closing as a whole may take at most 100 ms).
void BM_CloseWhileCounting(benchmark::State& state) {
    const std::string& path = generated().withSteps(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto record = std::make_unique<ProgressRecord>(path);
        state.ResumeTiming();
        record.reset();
    }
}
BENCHMARK(BM_CloseWhileCounting)->Arg(3000000)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The full check beside the program on a record of state.range(0) steps: PRAGMA
/// integrity_check, which compares every index with its table (IntegrityCheck::run), and for
/// comparison PRAGMA quick_check, which does not (range(1) is 1).
void BM_FullCheck(benchmark::State& state) {
    const std::string& path = generated().withSteps(state.range(0));
    const bool quick = state.range(1) == 1;
    for (auto _ : state) {
        if (quick) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
        } else {
            benchmark::DoNotOptimize(IntegrityCheck::run(path));
        }
    }
}
BENCHMARK(BM_FullCheck)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// A copy of a generated record of state.range(0) steps with one page spoilt (of the steps, or
/// of the index on their times when range(1) is 1), opened while the learner goes on: a
/// question of three steps every 20 ms, the score card read after each step, the view opened
/// after each question, until the learner is told the record was salvaged or mended. The
/// counters: the longest single call on the window's thread ("longest_ms", the goal is at most
/// 50 ms), and how long the repair took from opening ("repaired_after_ms").
void BM_RepairWhileTheLearnerGoesOn(benchmark::State& state) {
    const std::string& source = generated().withSteps(state.range(0));
    const std::string table = state.range(1) == 1 ? "steps_by_time" : "steps";
    const std::filesystem::path folder =
        std::filesystem::path(generated().folder("export")).parent_path() / "repair";
    double longest = 0;
    double repairedAfter = 0;
    std::string longestCall;
    for (auto _ : state) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "progress.db").string();
        std::filesystem::copy_file(source, path);
        long long page = 0;
        {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_stmt* leaf = nullptr;
            const std::string sql = "SELECT pageno FROM dbstat WHERE name = '" + table +
                                    "' AND pagetype = 'leaf' ORDER BY pageno";
            sqlite3_prepare_v2(db, sql.c_str(), -1, &leaf, nullptr);
            std::vector<long long> pages;
            while (sqlite3_step(leaf) == SQLITE_ROW) {
                pages.push_back(sqlite3_column_int64(leaf, 0));
            }
            sqlite3_finalize(leaf);
            sqlite3_close(db);
            page = pages.empty() ? 0 : pages[pages.size() / 2];
        }
        {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>((page - 1) * 4096));
            const std::string spoilt(4096, '\xa5');
            file.write(spoilt.data(), static_cast<std::streamsize>(spoilt.size()));
        }
        using Steady = std::chrono::steady_clock;
        Steady::duration slowest{};
        const char* slowestCall = "";
        const auto timed = [&](const char* name, auto call) {
            const Steady::time_point before = Steady::now();
            call();
            if (Steady::now() - before > slowest) {
                slowest = Steady::now() - before;
                slowestCall = name;
            }
        };
        const Steady::time_point opened = Steady::now();
        std::unique_ptr<ProgressRecord> record;
        timed("open", [&] { record = std::make_unique<ProgressRecord>(path); });
        WorkStarted work;
        work.first = 4321;
        work.second = 987;
        const Steady::time_point giveUp = opened + std::chrono::minutes(2);
        int i = 0;
        while (record->notice().kind == RecordNotice::Kind::None && Steady::now() < giveUp) {
            timed("startQuestion", [&] { record->startQuestion(work); });
            for (int s = 0; s < 3; ++s) {
                timed("addStep", [&] { record->addStep(someStep(++i), "", 1.25); });
                timed("today", [&] { benchmark::DoNotOptimize(record->today()); });
            }
            timed("endQuestion", [&] { record->endQuestion("finished"); });
            timed("figures", [&] { benchmark::DoNotOptimize(record->figures()); });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        repairedAfter = std::chrono::duration<double, std::milli>(Steady::now() - opened).count();
        longest = std::chrono::duration<double, std::milli>(slowest).count();
        longestCall = slowestCall;
        timed("close", [&] { record.reset(); });
    }
    state.SetLabel(longestCall);
    state.counters["longest_ms"] = longest;
    state.counters["repaired_after_ms"] = repairedAfter;
}
BENCHMARK(BM_RepairWhileTheLearnerGoesOn)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

/// One fault of the record's fault matrix, made as its test makes it (tests/support
/// RecordFaults): `before` on the record at rest before the program opens it, `during` while
/// the learner is at work, `after` some questions later (the lock released, room again).
struct FaultCase {
    const char* name;
    std::function<void(const std::string& path, const std::string& folder)> before;
    std::function<void(ProgressRecord& record, const std::string& path)> during;
    std::function<void(ProgressRecord& record)> after;
};

const std::vector<FaultCase>& faultCases() {
    using testsupport::RecordFaults;
    static sqlite3* holder = nullptr;
    static const std::vector<FaultCase> cases = {
        {"foreign log",
         [](const std::string& path, const std::string& folder) {
             std::ofstream(path + "-wal", std::ios::binary) << RecordFaults::foreignLog(folder);
         },
         nullptr, nullptr},
        {"foreign file",
         [](const std::string& path, const std::string&) {
             std::filesystem::remove(path);
             RecordFaults::writeForeignFile(path, "CREATE TABLE notes (id INTEGER PRIMARY KEY,"
                                                  " text TEXT); INSERT INTO notes (text) VALUES"
                                                  " ('shopping'), ('letters');");
         },
         nullptr, nullptr},
        {"held lock", nullptr,
         [](ProgressRecord&, const std::string& path) { holder = RecordFaults::holdLock(path); },
         [](ProgressRecord&) {
             RecordFaults::releaseLock(holder);
             holder = nullptr;
         }},
        {"full disk", nullptr,
         [](ProgressRecord& record, const std::string&) { record.limitSizeForTesting(0); },
         [](ProgressRecord& record) { record.limitSizeForTesting(-1); }},
        {"damaged data page",
         [](const std::string& path, const std::string&) {
             RecordFaults::spoilMiddleLeaf(path, "steps", 0, RecordFaults::kPageBytes, '\xa5');
         },
         nullptr, nullptr},
        {"damaged index page",
         [](const std::string& path, const std::string&) {
             RecordFaults::spoilMiddleLeaf(path, "steps_by_time", 0, RecordFaults::kPageBytes,
                                           '\xff');
         },
         nullptr, nullptr},
        {"file deleted mid-run", nullptr,
         [](ProgressRecord&, const std::string& path) { RecordFaults::deleteRecord(path); },
         nullptr},
        {"unreadable journal",
         [](const std::string& path, const std::string&) {
             RecordFaults::writeUnreadableJournal(path);
         },
         nullptr, nullptr},
    };
    return cases;
}

/// The fault matrix's cases (state.range(0) picks one) on a record of 200 questions, with the
/// learner at work as the matrix tests are: opening, then questions of three steps with the
/// score card read after each step, the notice after each question and the view opened every
/// fifth, for 40 questions or until the learner is told (a notice, or the card saying the writes
/// wait), whichever is later, then closing. The fault comes at rest or at the fifth question,
/// and goes from the 25th once the learner was told. "longest_ms" is the
/// longest single call on the window's thread (the goal is at most 50 ms), its name the label.
void BM_FaultMatrixWindowThread(benchmark::State& state) {
    const FaultCase& fault = faultCases()[static_cast<std::size_t>(state.range(0))];
    testsupport::WindowThreadTimer window;
    for (auto _ : state) {
        const testsupport::RuntimeTree tree;
        const std::string path = tree.file("resources/progress.db");
        testsupport::RecordFaults::writeHistory(path, 200);
        if (fault.before) {
            fault.before(path, tree.path());
        }
        auto record = window.time("open", [&] { return std::make_unique<ProgressRecord>(path); });
        WorkStarted work;
        work.first = 4321;
        work.second = 987;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool told = false;
        bool over = fault.after == nullptr;
        int i = 0;
        // After the fault the learner goes on until the writes that waited are in the file.
        const auto goOn = [&](int q) { return q < 40 || !told || !over || record->queued() > 0; };
        for (int q = 0; goOn(q) && std::chrono::steady_clock::now() < giveUp; ++q) {
            if (q == 5 && fault.during) {
                fault.during(*record, path);
            }
            // The lock is released, or room made, once the learner has been told.
            if (!over && q >= 25 && told) {
                fault.after(*record);
                over = true;
            }
            window.time("startQuestion", [&] { return record->startQuestion(work); });
            for (int s = 0; s < 3; ++s) {
                window.time("addStep", [&] { return record->addStep(someStep(++i), "", 1.25); });
                told = told || window.time("today", [&] { return record->today().saving; }) !=
                                   Saving::Saved;
            }
            window.time("endQuestion", [&] { return record->endQuestion("finished"); });
            told = told || window.time("notice", [&] { return record->notice().kind; }) !=
                               RecordNotice::Kind::None;
            if (q % 5 == 4) {
                window.time("figures", [&] { return record->figures(); });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!over) {
            fault.after(*record);
        }
        window.time("close", [&] { record.reset(); });
        state.counters["told"] = told ? 1 : 0;
    }
    state.SetLabel(std::string(fault.name) + ", longest: " + window.longestCall());
    state.counters["longest_ms"] = window.longestMilliseconds();
}
BENCHMARK(BM_FaultMatrixWindowThread)
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
