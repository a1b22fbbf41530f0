#pragma once

#include "record/RecordJob.hpp"

#include <atomic>
#include <mutex>
#include <string>

/// An export of the record's two tables (see CsvExport) written on a thread of its own, on a
/// read-only connection of its own, so that the window goes on while a long record is written
/// out. It tells how far it has come and can be stopped (at exit), leaving no file behind.
class ExportRun {
public:
    /// What became of the export.
    enum class State {
        /// None started, or its result was taken.
        Idle,
        /// Being written.
        Running,
        /// Done: the result waits to be taken (see take()).
        Done,
    };

    ExportRun() = default;
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    /// Starts exporting the learner's rows of the record's file at `path` into `folder` under
    /// `date`'s names; false when an export is running or its result was not taken yet.
    bool start(const std::string& path, const std::string& folder, const std::string& date,
               long long learner = 1);
    /// Where the export stands.
    State state() const { return now.load(); }
    /// The share of rows written so far, from 0 to 1.
    double share() const;
    /// Takes the result of a finished export: true when both files were written (their paths
    /// in the arguments); Idle again afterwards. False, with nothing changed, while one runs.
    bool take(bool& written, std::string& questionsPath, std::string& stepsPath);
    /// Stops an export still running (its files are not left behind) and forgets its result.
    void stop();

private:
    void run(const std::string& path, const std::string& folder, const std::string& date,
             long long learner, RecordJob::Control& control);

    std::atomic<State> now{State::Idle};
    std::atomic<long long> rowsWritten{0};
    std::atomic<long long> rowsTotal{0};
    std::mutex resultLock;
    bool succeeded = false;
    std::string questions;
    std::string steps;
    /// The export beside the program; declared last, so it is stopped before the rest goes.
    RecordJob job;
};
