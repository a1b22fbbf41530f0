#pragma once

#include "record/CoachEvidence.hpp"
#include "record/IntegrityCheck.hpp"
#include "record/ProgressFigures.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordSchema.hpp"
#include "record/RecordWrites.hpp"
#include "worksheet/StepReport.hpp"

#include <chrono>
#include <memory>
#include <string>

/// The learner's record of every question and every checked step, kept in a SQLite file on this
/// computer; the public face of the classes beside it in src/record/, the only code in the
/// program that speaks SQL. Nothing here throws or shows an
/// error: when the file cannot be used the record is simply not kept for this run, and a file
/// it cannot read is moved aside, never deleted or overwritten.
class ProgressRecord {
public:
    using Clock = std::chrono::system_clock;

    /// Why the record is or is not kept this run.
    enum class Status {
        /// Open and written to.
        Open,
        /// The folder is missing or read-only (or the file is read-only).
        FolderNotWritable,
        /// The file was written by a newer Pommavel; it is left untouched.
        NewerFormat,
        /// Anything else (e.g. the file stayed locked by another program).
        Failed,
    };

    /// The newest layout of the file this program reads and writes (PRAGMA user_version).
    static constexpr int kFormatVersion = RecordSchema::kFormatVersion;

    /// Opens (or creates) the file and brings its layout up to date; never throws.
    explicit ProgressRecord(std::string path = "resources/progress.db");
    ~ProgressRecord();
    ProgressRecord(const ProgressRecord&) = delete;
    ProgressRecord& operator=(const ProgressRecord&) = delete;

    /// True when the record is kept this run.
    bool available() const { return connection.isOpen(); }
    /// Why it is or is not kept.
    Status status() const { return state; }
    /// Where a damaged file was moved to (empty when none was). A file that is no database is
    /// found at once; damage deeper inside is found by a full check that runs beside the
    /// program after opening, and the file is moved aside at the first write after that.
    std::string movedAside() const { return asidePath; }
    /// The file's path as given.
    const std::string& path() const { return file; }

    /// Writes the question row (started now) and makes it the current question; its id, or 0
    /// when nothing was written (the row is then tried again with the question's next write).
    long long startQuestion(const WorkStarted& work);
    long long startQuestion(const WorkStarted& work, Clock::time_point at);
    /// Writes a step of the current question (an empty mistake is stored as NULL); a wrong step
    /// also counts in the question's mistakes. The step's id, or 0 when nothing was written.
    long long addStep(const StepChecked& step, const std::string& mistake, double seconds);
    long long addStep(const StepChecked& step, const std::string& mistake, double seconds,
                      Clock::time_point at);
    /// Closes the current question as "finished" (also stamping finished_at), "restarted" or
    /// "abandoned"; with no current question nothing happens. False when nothing was written.
    bool endQuestion(const std::string& outcome);
    bool endQuestion(const std::string& outcome, Clock::time_point at);
    /// The id of the current question (0 when none or not yet written).
    long long currentQuestion() const { return writes ? writes->currentQuestion() : 0; }

    /// Today's figures for the score card (local date).
    TodayFigures today() const;
    TodayFigures today(Clock::time_point now) const;
    /// Everything the progress view shows.
    ProgressFigures figures() const;
    ProgressFigures figures(Clock::time_point now) const;
    /// The coach's evidence from the newest questions; steps are counted up to `stepsNeeded`.
    CoachEvidence coachEvidence(int stepsNeeded) const;

    /// Writes progress-questions.csv and progress-steps.csv into the folder (each replaced in
    /// one rename); false, with neither file half-written, when that cannot be done.
    bool exportCsv(const std::string& folder, std::string& questionsPath,
                   std::string& stepsPath) const;

    /// Waits for the full check of the file started on opening, and deals with what it found.
    void waitForCheck();

    /// For tests of a full disk: caps the file at its present size plus `extraPages` pages, so
    /// writes that need more room fail as on a full disk; a negative value lifts the cap.
    void limitSizeForTesting(long long extraPages);

    /// A time stamp as the file keeps it: UTC, ISO 8601 with milliseconds, e.g.
    /// "2026-12-15T10:26:15.123Z".
    static std::string timestamp(Clock::time_point at);

private:
    using Opened = RecordConnection::Opened;

    Opened openFile();
    void finishOpening(Opened outcome);
    void close();
    bool moveAside();
    bool settle();

    std::string file;
    std::string asidePath;
    Status state = Status::Failed;
    RecordConnection connection;
    /// The writes on the open file (none while it is closed).
    std::unique_ptr<RecordWrites> writes;
    /// The full check running beside the program, and what it found.
    IntegrityCheck check;
    /// The write-ahead log may be copied into the file (it was found sound).
    bool checkpointing = false;
    /// A statement failed because the file is damaged.
    mutable bool damageSeen = false;
};
