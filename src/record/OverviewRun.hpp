#pragma once

#include "record/CoachEvidence.hpp"
#include "record/Learners.hpp"
#include "record/RecordJob.hpp"

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

/// The overview of every learner read on a thread of its own, on a read-only connection of its
/// own, so that the window opens the page at once and goes on while a long record is read:
/// first every learner's line (see LearnerOverviewQuery), then every learner's coach evidence
/// (see CoachEvidenceQuery), each handed over as soon as it is read. It can be stopped at once.
class OverviewRun {
public:
    using Clock = std::chrono::system_clock;

    /// How far the reading has come.
    enum class Stage {
        /// None started, or stopped.
        Idle,
        /// Reading the lines.
        Reading,
        /// The lines are read; the evidence is being read.
        LinesRead,
        /// Both are read (or the file could not be read: nothing was).
        Done,
    };

    OverviewRun() = default;
    OverviewRun(const OverviewRun&) = delete;
    OverviewRun& operator=(const OverviewRun&) = delete;

    /// Starts reading the lines of `learners` from the record's file at `path` as of `now`, then
    /// their coach evidence with steps counted up to `stepsNeeded`; a read still running is
    /// stopped first.
    void start(const std::string& path, std::vector<Learner> learners, Clock::time_point now,
               int stepsNeeded);
    /// Where the reading stands.
    Stage stage() const;
    /// One line per learner in the order given, once read (empty before, or when the file could
    /// not be read).
    std::vector<LearnerActivity> lines() const;
    /// Every learner's coach evidence in that order, once read (empty before, or when the file
    /// could not be read).
    std::vector<CoachEvidence> evidence() const;
    /// Stops a read under way (a statement running is interrupted) and forgets what was read.
    void stop();

private:
    void run(const std::string& path, const std::vector<Learner>& learners, Clock::time_point now,
             int stepsNeeded, RecordJob::Control& control);

    /// Guards everything below, read by the window's thread.
    mutable std::mutex lock;
    Stage reached = Stage::Idle;
    std::vector<LearnerActivity> readLines;
    std::vector<CoachEvidence> readEvidence;
    /// The read beside the program; declared last, so it is stopped before the rest goes.
    RecordJob job;
};
