#pragma once

#include "record/CoachEvidence.hpp"
#include "settings/Settings.hpp"

#include <string>
#include <vector>

/// One change the coach made to the level or an aid.
struct CoachChange {
    enum Kind { LevelUp, LevelDown, AidOff, AidOn };
    Kind kind = LevelUp;
    /// LevelUp, LevelDown: the new level.
    Difficulty level = BEGINNER;
    /// AidOff, AidOn: the aid.
    AidBit aid = AID_HIGHLIGHT;
};

/// Levels by mastery and aids that fade, from the newest questions of the record. Pure: the
/// settings are changed in memory; saving them is the caller's.
class CoachReview {
public:
    /// Clean finished questions in a row that take the level up, or an aid away.
    static constexpr int kCleanRun = 5;
    /// Of the last five finished at a level, this many with three or more wrong steps each take
    /// the level down.
    static constexpr int kHardQuestions = 3;
    /// Mistakes of an aid's kind within the last three questions that bring it back.
    static constexpr int kSlipsForAid = 2;

    /// Changes the level and the aids of `settings` as the questions (oldest first) show, and
    /// says what changed, in order. Aids set by hand are left alone.
    static std::vector<CoachChange> review(const std::vector<QuestionEvidence>& questions,
                                           Settings& settings);
    /// The learner's short line for a change.
    static std::string message(const CoachChange& change);
};
