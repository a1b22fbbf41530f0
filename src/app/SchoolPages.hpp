#pragma once

#include "progress/LearnerOverview.hpp"
#include "progress/LearnerPicker.hpp"
#include "progress/ScoreCard.hpp"
#include "record/ProgressRecord.hpp"
#include "school/ClassOverviewRun.hpp"
#include "school/JoinRun.hpp"

#include <chrono>
#include <string>
#include <utility>

/// What the pages show of the school's server: "Join a class" on the learners' page and the
/// learner's class under their name, the teacher's classes in "Everyone at a glance", and the
/// score card's line when the class has not been reached for a day. Nothing of it shows on a
/// computer without the services `pommavel` and `pommavel-teacher`, and no network is used
/// before someone asks: the joining and the reading run beside the window.
class SchoolPages {
public:
    using Clock = std::chrono::system_clock;

    /// The learners' page opens: joining is offered where the school's service is set up, and
    /// each learner linked to a pupil has their class told.
    void openPicker(ProgressRecord& record, LearnerPicker& picker);
    /// Starts the join asked for on the learners' page.
    void join(const LearnerPicker::Request& request, LearnerPicker& picker);
    /// The overview opens on this computer's learners: the teacher's classes are offered where
    /// the teacher's service is set up.
    void openOverview(LearnerOverview& overview);
    /// C or the class button: the next source. True when it is this computer again (the
    /// application reads its overview again); otherwise the next class is read beside the
    /// window, the page saying so meanwhile.
    bool nextSource(LearnerOverview& overview, Clock::time_point now);
    /// Whether the overview shows a class of the server (its rows are no learners of this
    /// record: they open no progress view).
    bool showingClass() const { return place >= 0; }
    /// Each frame: what came of a join, the lines of a class read. True when the overview goes
    /// back to this computer's learners (a class could not be read in place of the one shown):
    /// the application reads them again, and the page says why.
    bool follow(ProgressRecord& record, LearnerPicker& picker, LearnerOverview& overview,
                Clock::time_point now);
    /// True once after a join succeeded (this computer may now have a login to send with).
    bool takeJoined() { return std::exchange(joinedNow, false); }
    /// Whether the window waits for the network (so it keeps drawing frames).
    bool waiting() const;
    /// The score card's line for questions of the learner not sent to the class for a day.
    static void showUnsent(ProgressRecord& record, ScoreCard& card, Clock::time_point now);

private:
    JoinRun joining;
    long long joiningLearner = 0;
    /// A join succeeded since takeJoined() was last asked.
    bool joinedNow = false;
    ClassOverviewRun reading;
    /// The class shown (by its place among the teacher's, from 0), -1 for this computer.
    int place = -1;
    /// The teacher's classes, once read (-1 before).
    int classCount = -1;
    /// The overview shows a class's rows.
    bool classShown = false;
    /// What the page says once it shows this computer's learners again.
    std::string pendingNote;
};
