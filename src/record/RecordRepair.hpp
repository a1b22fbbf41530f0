#pragma once

#include "record/RecordJob.hpp"
#include "record/RecordNotice.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class RecordConnection;

/// Mending a damaged record or copying what can be read from a file moved aside, done on a job
/// of its own beside the program (below the window's priority) while the writer holds its queue
/// back, so the window never waits for it. A salvage
/// leaves a marker beside the record ("<record>.salvage-pending", naming the file moved aside)
/// until every row is copied: one stopped at exit is taken up again at the next start, and the
/// rows it copies keep their ids, so what the queue writes after it goes in under later ones.
class RecordRepair {
public:
    /// How the repair came out.
    enum class State {
        Running,
        /// Done: the learner is told (see notice()).
        Done,
        /// Only the indexes were to be mended, but the rows cannot all be read: the file must
        /// be moved aside and salvaged.
        NeedsSalvage,
        /// Stopped before it was done (the program is closing).
        Stopped,
    };

    /// Copies what can be read from `asidePath` (with its log when `withLog`) into the record
    /// at `recordPath`; the learner is told `kind` (Salvaged or ForeignLog) once done. The
    /// marker is written now.
    static std::shared_ptr<RecordRepair> salvage(const std::string& recordPath,
                                                 const std::string& asidePath, bool withLog,
                                                 RecordNotice::Kind kind);
    /// Mends damage in the record's indexes in place.
    static std::shared_ptr<RecordRepair> mend();
    /// The salvage an earlier run left unfinished beside the record at `recordPath`, or null.
    static std::shared_ptr<RecordRepair> leftOver(const std::string& recordPath);
    /// The marker's path beside the record at `recordPath`.
    static std::string markerFor(const std::string& recordPath);

    /// Starts the work on a connection of its own to the record at `path`, beside the program;
    /// `pause` runs first (tests hold the repair with it).
    void start(const std::string& path, std::function<void()> pause = {});
    /// Waits at most `patience` for the work, then asks it to stop (its statement is
    /// interrupted) and waits for it; a repair stopped before it was done is Stopped, and a
    /// salvage's marker stays for the next start.
    void stop(std::chrono::milliseconds patience);
    /// Does the work on `into`; `stop` ends it early, leaving the record as it was. True when
    /// the queue may be written after it.
    bool run(RecordConnection& into, const std::atomic<bool>& stop);
    /// How it came out so far.
    State state() const { return outcome.load(); }
    /// Waits until it is no longer running.
    void wait() const;
    /// What the learner is told once it is done.
    RecordNotice notice() const;
    /// The file moved aside that is copied from (empty for a mend).
    const std::string& aside() const { return asidePath; }

private:
    RecordRepair() = default;
    void settle(State state);

    std::string recordPath;
    std::string asidePath;
    bool withLog = false;
    bool mending = false;
    RecordNotice::Kind kind = RecordNotice::Kind::Salvaged;

    std::atomic<State> outcome{State::Running};
    mutable std::mutex lock;
    mutable std::condition_variable over;
    RecordNotice told;
    /// The work beside the program; declared last, so it is stopped before the rest goes.
    RecordJob job;
};
