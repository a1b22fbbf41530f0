#pragma once

#include "record/ProgressFigures.hpp"
#include "record/RecordJob.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct sqlite3;

/// The progress view's all-time totals (questions finished, each two numbers once a day, by
/// source; time practised) kept in memory, so that opening the view does not read every step.
/// They are counted once beside the program on a read-only connection of their own, then
/// brought up to date from the rows written since: steps after the last one counted, questions
/// after the last one counted, and the questions that were not yet over when counted. The days
/// are local days of the time zone at counting: when the zone changes, every row is counted
/// again in the new one.
class AllTimeTotals {
public:
    AllTimeTotals() = default;
    AllTimeTotals(const AllTimeTotals&) = delete;
    AllTimeTotals& operator=(const AllTimeTotals&) = delete;

    /// Forgets earlier totals and starts counting the learner's rows of the file at `path`
    /// beside the program.
    void start(const std::string& path, long long learner = 1);
    /// Stops a running count (it is started again with the next start()) and forgets the
    /// totals; used when the file is replaced or closed.
    void reset();
    /// Waits at most `patience` for the first count, then brings the totals up to date from
    /// `db` and puts them into `out` (totalsReady set); false, with `out` untouched, when
    /// they are not counted yet or could not be read.
    bool read(sqlite3* db, bool* damaged, std::chrono::milliseconds patience, ProgressFigures& out);

    /// Counts the learner's rows of the whole file now, on this thread, then brings it up to
    /// date as read() does: for tests and the first count.
    bool countNow(sqlite3* db, bool* damaged, long long learner = 1);

private:
    /// A finished question's day, "YYYY-MM-DD", and its two numbers: counted once.
    using Key = std::tuple<std::string, long long, long long>;
    /// A source as the file holds it: NULL or a name.
    using Source = std::pair<bool, std::string>;

    /// Who a key is counted for: the question with the lowest id having it.
    struct Counted {
        long long question = 0;
        int source = 0;
    };

    /// Everything counted up to a moment of the file.
    struct Summary {
        /// The learner whose rows are counted.
        long long learner = 1;
        /// The time zone the days were counted in (RecordTime::zone()).
        std::string zone;
        /// The highest step and question ids counted (0 when none).
        long long lastStep = 0;
        long long lastQuestion = 0;
        /// Time practised so far, in milliseconds, summed in the order of the steps.
        double millis = 0;
        /// Questions up to lastQuestion that had no outcome yet: they may still be finished.
        std::vector<long long> open;
        std::map<Key, Counted> keys;
        std::vector<Source> sources;
        std::vector<int> perSource;
    };

    /// Adds the rows written after what `summary` counted, in one read transaction.
    static bool addSince(sqlite3* db, bool* damaged, Summary& summary);
    static void addFinished(Summary& summary, Key key, long long question, const Source& source);
    static void fill(const Summary& summary, ProgressFigures& out);
    void count(const std::string& path, long long learner, RecordJob::Control& control);

    std::mutex lock;
    std::condition_variable counted;
    /// The totals, once counted.
    bool ready = false;
    Summary totals;
    /// The file counted beside the program, so a change of time zone can count it again;
    /// empty when it was counted on the caller's thread (countNow).
    std::string countedPath;
    /// The count beside the program; declared last, so it is stopped before the rest goes.
    RecordJob job;
};
