#pragma once

#include "record/Learners.hpp"
#include "school/ClassOverviewQuery.hpp"
#include "school/PgConnection.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

/// A class's overview read from the school's server beside the window (see
/// ClassOverviewQuery): the teacher's classes, then the lines of one of them. The window asks
/// each frame how far it has come and never waits for the network, not even at exit.
class ClassOverviewRun {
public:
    using Clock = std::chrono::system_clock;

    enum class Stage {
        /// Nothing asked for, or forgotten.
        Idle,
        Reading,
        /// The lines of the class are read.
        Done,
        /// The server could not be reached or read; the teacher has no class of that place.
        Failed,
    };

    ClassOverviewRun() = default;
    ClassOverviewRun(const ClassOverviewRun&) = delete;
    ClassOverviewRun& operator=(const ClassOverviewRun&) = delete;

    /// Starts reading the teacher's classes and then the lines of the one at `place` among them
    /// (by name, from 0) as of `now`, connecting with `keywords`; a read under way is forgotten.
    void start(int place, Clock::time_point now,
               PgConnection::Keywords keywords = {{"service", ClassOverviewQuery::kService}});
    /// How far the read has come.
    Stage stage() const;
    /// Once Done: the class's name, how many classes the teacher has, and the lines.
    std::string className() const;
    int classCount() const;
    std::vector<LearnerActivity> lines() const;
    /// Forgets the read under way or done.
    void forget() { shared.reset(); }

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};
