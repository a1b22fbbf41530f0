#pragma once

#include "record/CoachEvidence.hpp"
#include "record/ExportRun.hpp"
#include "record/Learners.hpp"
#include "record/ProgressFigures.hpp"
#include "record/RecordChange.hpp"
#include "record/RecordLifecycle.hpp"
#include "record/RecordNotice.hpp"
#include "record/RecordSchema.hpp"
#include "record/SchoolPupil.hpp"
#include "worksheet/StepReport.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

    /// Why the record is or is not kept this run: Open; FolderNotWritable (the folder is
    /// missing or read-only, or the file is read-only); NewerFormat (written by a newer
    /// Pommavel, left untouched); Failed (anything else, e.g. the file stayed locked).
    using Status = RecordLifecycle::Status;
    /// Where the file stands: looked at, mended, salvaged, ready, or not kept.
    using Phase = RecordLifecycle::Phase;

    /// The newest layout of the file this program reads and writes (PRAGMA user_version).
    static constexpr int kFormatVersion = RecordSchema::kFormatVersion;

    /// Opens (or creates) the file and brings its layout up to date; never throws.
    explicit ProgressRecord(std::string path = "resources/progress.db");
    ProgressRecord(const ProgressRecord&) = delete;
    ProgressRecord& operator=(const ProgressRecord&) = delete;

    /// True when the record is kept this run.
    bool available() const { return life.available(); }
    /// Why it is or is not kept.
    Status status() const { return life.status(); }
    /// Where the file stands.
    Phase phase() const { return life.phase(); }
    /// Takes the record's next step when the work beside the program has come to one (a
    /// repair done, damage found, the file deleted or replaced); the application calls it
    /// from its update. Reads and writes never start a repair themselves.
    void advance();
    /// Where a damaged file was moved to (empty when none was). A file that is no database is
    /// found at once; damage deeper inside is found by a full check that runs beside the
    /// program after opening, and dealt with by advance().
    std::string movedAside() const { return life.movedAside(); }
    /// What the learner should be told about the file: it was damaged and salvaged, another
    /// program's file or log was moved aside, or it was written again after being deleted. A
    /// salvage or mend runs on the record's own thread: it is told once advance() took it in.
    const RecordNotice& notice() const { return life.notice(); }
    /// The notices told about the file over the last 30 days (the log beside it), newest
    /// first.
    std::vector<RecordNoticeLog::Entry> recentNotices(Clock::time_point now) const {
        return life.recentNotices(now);
    }
    /// The file's path as given.
    const std::string& path() const { return life.path(); }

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
    std::size_t queued() const { return life.writer().queued(); }
    /// Whether the writes are in the file, or why they wait.
    Saving saving() const;

    /// Today's figures for the score card (local date): the file's rows and the queued ones.
    /// Never waits for the writer, nor takes a lock it holds while it commits.
    TodayFigures today() const;
    TodayFigures today(Clock::time_point now) const;
    /// Everything the progress view shows, from the file after waiting at most kReadPatience
    /// for the queued writes. The all-time totals are counted beside the program after
    /// opening; when that takes longer than kTotalsPatience they are left out (totalsReady
    /// false) and allTimeTotals() gives them later.
    ProgressFigures figures() const;
    ProgressFigures figures(Clock::time_point now) const;
    /// True when the last today() could not read a moment of the file that matches the queue
    /// (the writer committed again and again meanwhile): the card asks again.
    bool todayPending() const { return todayStale; }
    /// Puts the all-time totals, up to date, into `figures` when they are counted; false (and
    /// nothing changed) while they are not. Never waits.
    bool allTimeTotals(ProgressFigures& figures) const;
    /// The coach's evidence from the newest questions; steps are counted up to `stepsNeeded`.
    /// Waits at most kReadPatience for the queued writes, so the question just left counts.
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

    /// Links the learner to a pupil of a class on the school's server (a learner has at most
    /// one link, a pupil at most one learner: linking again replaces); true once written. From
    /// then on each of the learner's questions that is finished goes into the outbox, in the
    /// transaction that writes its end.
    bool linkPupil(long long learner, const SchoolPupil& pupil);
    /// The learners linked to pupils on the school's server, in the order of their ids.
    std::vector<SchoolPupil> schoolPupils() const;
    /// When the oldest question still waiting in the outbox ended; nullopt when none waits.
    std::optional<Clock::time_point> oldestUnsent() const;
    /// Marks the questions with these ids as sent (they stay in the outbox with the time they
    /// were marked). Safe from any thread: queued on the writer like every change, never
    /// waited for.
    void markSent(const std::vector<long long>& questionIds);

    /// Whether the grown-ups have set a PIN (see AdultPin).
    bool adultPinSet() const;
    /// Whether `pin` is the grown-ups' PIN; false when none is set.
    bool adultPinMatches(const std::string& pin) const;
    /// Sets the grown-ups' PIN (4 to 8 digits), kept as a salted slow hash; false when it is
    /// not such a PIN or could not be written.
    bool setAdultPin(const std::string& pin);

    /// How long adding, renaming, removing a learner or keeping their settings waits for the
    /// writer's reply (another program's lock, a commit under way) before giving up.
    static constexpr std::chrono::milliseconds kLearnerPatience{1000};

    /// Waits for a repair of the file under way and the full check of the file started on
    /// opening, and deals with what they found (for tests and the benchmark: it may take
    /// seconds on a long record).
    void waitForCheck();

    /// Ends this run's writing, as closing does: an export is stopped, what is queued is
    /// written for at most kClosingPatience, then what is left is kept in the pending journal.
    /// False when something is left that could not all be kept (the folder is full; as much as
    /// fits is kept); called again, it tries again to keep it all.
    bool finishWriting();

    /// How long closing goes on writing what is queued before keeping it in the journal.
    static constexpr std::chrono::milliseconds kClosingPatience = RecordLifecycle::kClosingPatience;
    /// How long closing waits for the full check before stopping it (run again next start).
    static constexpr std::chrono::milliseconds kCheckPatience = RecordLifecycle::kCheckPatience;
    /// How long a read on the window's connection waits for another program's lock.
    static constexpr int kReadBusyMilliseconds = RecordLifecycle::kReadBusyMilliseconds;
    /// How long the progress view and the export wait for queued writes to reach the file.
    static constexpr std::chrono::milliseconds kReadPatience{30};
    /// A record up to this size (file and log) has its all-time totals counted while opening;
    /// a larger one beside the program.
    static constexpr std::uintmax_t kCountAtOnceBytes = RecordLifecycle::kCountAtOnceBytes;
    /// How long the progress view waits for the all-time totals still being counted: not at
    /// all, as the rest of the view costs most of its time already; the totals follow.
    static constexpr std::chrono::milliseconds kTotalsPatience{0};

    /// For tests of a full disk: caps the file at its present size plus `extraPages` pages, so
    /// writes that need more room fail as on a full disk; a negative value lifts the cap.
    void limitSizeForTesting(long long extraPages);
    /// For tests that must see every write: reads wait this long for the queued writes
    /// instead of kReadPatience.
    void readPatienceForTesting(std::chrono::milliseconds patience);
    /// For tests: `pause` runs on the writer's thread just before each commit and before a
    /// repair.
    void pauseBeforeCommitForTesting(std::function<void()> pause);

    /// A time stamp as the file keeps it: UTC, ISO 8601 with milliseconds, e.g.
    /// "2026-12-15T10:26:15.123Z".
    static std::string timestamp(Clock::time_point at);

private:
    /// Settles on the current learner after opening: the same one when still there, else the
    /// one used last.
    void findLearner();
    /// Queues a change to the learners and waits at most kLearnerPatience for its reply; the
    /// change's outcome, or `failed` when no reply came.
    int change(RecordChange::Work work, int failed, long long* id = nullptr);
    /// Reads today's figures from the file and the queue at one moment; false when the writer
    /// began another commit meanwhile.
    bool readToday(Clock::time_point now, TodayFigures& out) const;
    /// Waits at most readPatience for the queued writes to reach the file (not at all while a
    /// repair or trouble holds them back).
    void awaitWrites() const;

    /// The file from opening to closing: the window's connection, the writer, the work beside
    /// the program.
    RecordLifecycle life;
    /// The current question's number in this run (0 when none), and whose it is.
    int current = 0;
    long long questionLearner = 0;
    /// The learner whose questions are recorded now (0 before opening).
    long long currentLearner = 0;
    /// The export running beside the program.
    ExportRun exporting;
    /// Today's figures read last, and whether the last read had to give them again.
    mutable TodayFigures lastToday;
    mutable long long todayLearner = 0;
    mutable bool todayStale = false;
    /// How long reads wait for queued writes (kReadPatience but in tests).
    std::chrono::milliseconds readPatience = kReadPatience;
};
