#pragma once

#include "record/AllTimeTotals.hpp"
#include "record/CoachEvidence.hpp"
#include "record/ExportRun.hpp"
#include "record/IntegrityCheck.hpp"
#include "record/Learners.hpp"
#include "record/ProgressFigures.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordNotice.hpp"
#include "record/RecordNoticeLog.hpp"
#include "record/RecordRepair.hpp"
#include "record/RecordSchema.hpp"
#include "record/RecordWriter.hpp"
#include "worksheet/StepReport.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    /// What the learner should be told about the file: it was damaged and salvaged, another
    /// program's file or log was moved aside, or it was written again after being deleted. A
    /// salvage or mend runs on the record's own thread: it is told once it is done.
    const RecordNotice& notice() const;
    /// The notices told about the file over the last 30 days (the log beside it), newest
    /// first.
    std::vector<RecordNoticeLog::Entry> recentNotices(Clock::time_point now) const;
    /// The file's path as given.
    const std::string& path() const { return file; }

    /// Queues the question's row (started now) and makes it the current question; its number
    /// in this run, or 0 when the record is not kept. Writes go into the file on the record's
    /// own thread: the caller never waits for the file (see flush()).
    int startQuestion(const WorkStarted& work);
    int startQuestion(const WorkStarted& work, Clock::time_point at);
    /// Queues a step of the current question (an empty mistake is stored as NULL); a wrong
    /// step also counts in the question's mistakes. The step's number in this run, or 0 when
    /// nothing was queued (no current question, or no record).
    long long addStep(const StepChecked& step, const std::string& mistake, double seconds);
    long long addStep(const StepChecked& step, const std::string& mistake, double seconds,
                      Clock::time_point at);
    /// Queues the end of the current question as "finished" (also stamping finished_at),
    /// "restarted" or "abandoned"; with no current question nothing happens. False when
    /// nothing was queued.
    bool endQuestion(const std::string& outcome);
    bool endQuestion(const std::string& outcome, Clock::time_point at);
    /// The number of the current question in this run (0 when none).
    int currentQuestion() const { return current; }

    /// Waits at most `limit` for every queued write to reach the file; true when none waits.
    bool flush(std::chrono::milliseconds limit);
    /// How many writes wait to go into the file.
    std::size_t queued() const { return writer.queued(); }
    /// Whether the writes are in the file, or why they wait.
    Saving saving() const;

    /// Today's figures for the score card (local date): the file's rows and the queued ones.
    TodayFigures today() const;
    TodayFigures today(Clock::time_point now) const;
    /// Everything the progress view shows, from the file after waiting at most kReadPatience
    /// for the queued writes. The all-time totals are counted beside the program after
    /// opening; when that takes longer than kTotalsPatience they are left out (totalsReady
    /// false) and allTimeTotals() gives them later.
    ProgressFigures figures() const;
    ProgressFigures figures(Clock::time_point now) const;
    /// Puts the all-time totals, up to date, into `figures` when they are counted; false (and
    /// nothing changed) while they are not. Never waits.
    bool allTimeTotals(ProgressFigures& figures) const;
    /// The coach's evidence from the newest questions; steps are counted up to `stepsNeeded`.
    CoachEvidence coachEvidence(int stepsNeeded) const;

    /// Writes pommavel-questions-DATE.csv and pommavel-steps-DATE.csv (today's local date)
    /// into the folder, never over an earlier export ("-2", "-3" … when the names are taken),
    /// from the file after waiting at most kReadPatience for the queued writes; false, with no
    /// file half-written, when that cannot be done.
    bool exportCsv(const std::string& folder, std::string& questionsPath,
                   std::string& stepsPath) const;
    bool exportCsv(const std::string& folder, std::string& questionsPath, std::string& stepsPath,
                   Clock::time_point now) const;

    /// Starts the same export on a thread of its own, after waiting at most kReadPatience for
    /// the queued writes; false when the record is not kept or an export is under way (its
    /// result not yet taken).
    bool startExport(const std::string& folder);
    bool startExport(const std::string& folder, Clock::time_point now);
    /// The export started by startExport: how far it has come and, once done, its result.
    const ExportRun& exportRun() const { return exporting; }
    /// Takes the result of the export once it is done (see ExportRun::take).
    bool exportResult(bool& written, std::string& questionsPath, std::string& stepsPath);

    /// The learners not removed, in the order they were added (at least one while the record
    /// is kept).
    std::vector<Learner> learners() const;
    /// The learner whose questions are recorded now: after opening, the one used last; 0 when
    /// the record is not kept.
    long long learner() const { return available() ? currentLearner : 0; }
    /// Makes `id` the current learner and stamps its last use; false when there is no such
    /// learner. Questions started from now on are theirs, and today(), figures(),
    /// coachEvidence(), exports are theirs.
    bool chooseLearner(long long id);
    bool chooseLearner(long long id, Clock::time_point at);
    /// Adds a learner (the name trimmed of spaces at both ends); its id in `id` when Done.
    LearnerChange addLearner(const std::string& name, long long& id);
    /// Renames a learner (same rules as adding; renaming to its own name in another case is
    /// allowed).
    LearnerChange renameLearner(long long id, const std::string& name);
    /// Removes the learner and every question and step of theirs in one transaction; false
    /// when it could not be done or it is the last learner left.
    bool removeLearner(long long id);
    /// How many questions the record holds for the learner (for "Remove Mia and her 37
    /// questions?").
    int questionCount(long long id) const;
    /// The learner's settings lines as kept in the record (empty when none are kept yet).
    std::string learnerSettings(long long id) const;
    /// Keeps the learner's settings lines (the settings file's text) in the record.
    bool keepLearnerSettings(long long id, const std::string& lines);
    /// One line per learner (in the order of learners()) for the overview.
    std::vector<LearnerActivity> overview() const;
    std::vector<LearnerActivity> overview(Clock::time_point now) const;
    /// Another learner's progress view figures (the overview's row opens it), all-time totals
    /// counted at once.
    ProgressFigures figures(long long learner, Clock::time_point now) const;
    /// Another learner's coach evidence (the overview's secure facts).
    CoachEvidence coachEvidence(long long learner, int stepsNeeded) const;
    /// Every learner's coach evidence at once, in the order given (the overview's secure facts
    /// of every line).
    std::vector<CoachEvidence> coachEvidence(const std::vector<long long>& learners,
                                             int stepsNeeded) const;

    /// How long adding, renaming or removing a learner waits for another program's lock.
    static constexpr int kLearnerBusyMilliseconds = 1000;
    /// How long removing a learner waits for the queued writes to reach the file first.
    static constexpr std::chrono::milliseconds kRemovePatience{1000};

    /// Waits for a repair of the file under way and the full check of the file started on
    /// opening, and deals with what they found (for tests and the benchmark: it may take
    /// seconds on a long record).
    void waitForCheck();

    /// Ends this run's writing, as closing does: goes on writing what is queued for at most
    /// kClosingPatience, then keeps what is left in the pending journal. False when something
    /// is left that could not all be kept (the folder is full; as much as fits is kept);
    /// called again, it tries again to keep it all.
    bool finishWriting();

    /// How long closing goes on writing what is queued before keeping it in the journal.
    static constexpr std::chrono::milliseconds kClosingPatience{3000};
    /// How long closing waits for the full check before stopping it (run again next start);
    /// stopping takes a few milliseconds more, inside the 100 ms closing may wait for it.
    static constexpr std::chrono::milliseconds kCheckPatience{80};
    /// How long a read on the window's connection waits for another program's lock.
    static constexpr int kReadBusyMilliseconds = 20;
    /// How long the progress view and the export wait for queued writes to reach the file.
    static constexpr std::chrono::milliseconds kReadPatience{30};
    /// A record up to this size (file and log) has its all-time totals counted while opening;
    /// a larger one beside the program.
    static constexpr std::uintmax_t kCountAtOnceBytes = 1024 * 1024;
    /// How long the progress view waits for the all-time totals still being counted: not at
    /// all, as the rest of the view costs most of its time already; the totals follow.
    static constexpr std::chrono::milliseconds kTotalsPatience{0};

    /// For tests of a full disk: caps the file at its present size plus `extraPages` pages, so
    /// writes that need more room fail as on a full disk; a negative value lifts the cap.
    void limitSizeForTesting(long long extraPages);

    /// A time stamp as the file keeps it: UTC, ISO 8601 with milliseconds, e.g.
    /// "2026-12-15T10:26:15.123Z".
    static std::string timestamp(Clock::time_point at);

private:
    using Opened = RecordConnection::Opened;

    Opened openFile();
    /// Opens the file, moving aside a damaged or foreign one (with what can be saved from it)
    /// and starting afresh.
    Opened openOrStartAfresh();
    /// Starts the writer (after the repair, when one is pending) and, unless a repair is
    /// pending, the full check and the all-time totals.
    void finishOpening(Opened outcome);
    void startChecking() const;
    /// Takes in a repair that is done (its notice, the check and the totals of the repaired
    /// file); false while one is still pending.
    bool collectRepair() const;
    void waitForRepair();
    void close();
    /// Settles on the current learner after opening: the same one when still there, else the
    /// one used last.
    void findLearner();
    /// Counts the current learner's all-time totals, at once for a short record, else beside
    /// the program.
    void countTotals() const;
    bool moveAside(const char* why = "damaged");
    /// Moves a damaged file aside, starts afresh and copies into the fresh file what can be
    /// read from the old one.
    void salvage();
    /// Lets the log of a file just started go into it at once.
    void trustFreshFile();
    /// Starts the record again when the file was deleted or replaced, with this run's rows.
    void recreate();
    bool settle();
    /// Tells the learner `notice` (see notice()) and keeps it in the log of notices.
    void tell(const RecordNotice& notice) const;

    std::string file;
    std::string asidePath;
    Status state = Status::Failed;
    /// The window's connection: opening, figures and export.
    RecordConnection connection;
    /// Puts the queued writes into the file on a thread of its own.
    RecordWriter writer;
    /// The current question's number in this run (0 when none), and whose it is.
    int current = 0;
    long long questionLearner = 0;
    /// The learner whose questions are recorded now (0 before opening).
    long long currentLearner = 0;
    /// The full check running beside the program, and what it found.
    mutable IntegrityCheck check;
    /// The salvage or mend of the file waiting for or running on the writer's thread.
    mutable std::shared_ptr<RecordRepair> repair;
    /// The record is closing: nothing new is started beside the program.
    bool closing = false;
    /// The all-time totals, counted beside the program and kept up to date.
    mutable AllTimeTotals totals;
    /// The export running beside the program.
    ExportRun exporting;
    /// The write-ahead log may be copied into the file (it was found sound).
    bool checkpointing = false;
    /// A statement failed because the file is damaged.
    mutable bool damageSeen = false;
    /// What the learner is told about the file, and the notices told lately.
    mutable RecordNotice told;
    RecordNoticeLog noticeLog;
};
