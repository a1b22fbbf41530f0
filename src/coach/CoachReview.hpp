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
    /// AidOn: the learner's questions show the aid on before, so it comes back rather than
    /// being new to them.
    bool again = false;
};

/// Levels by mastery and aids that fade, from the newest questions of the record. One change
/// at a time, each followed by a probation, all read from the questions as they were worked
/// (each keeps its level and aids), so the review keeps no state of its own. Pure: the
/// settings are changed in memory; saving them is the caller's.
class CoachReview {
public:
    /// Questions worked with the level and aids as they are now before anything changes again.
    static constexpr int kProbation = 5;
    /// Clean finished questions in a row that take an aid away or the level up.
    static constexpr int kCleanRun = 5;
    /// Different days the clean run of a rise reaches over.
    static constexpr int kRiseDays = 2;
    /// Secure facts (of the 45 of 1 to 9) needed to rise to each level.
    static constexpr int kSecureToRise[5] = {0, 24, 30, 36, 41};
    /// Of the newest questions at a level this many are looked at for a fall, and this many of
    /// them must have gone hard.
    static constexpr int kFallLook = 6;
    static constexpr int kHardQuestions = 4;
    /// A hard question has wrong steps at this many boxes at least, and at a fifth of its boxes.
    static constexpr int kHardBoxes = 3;
    /// The newest questions worked without an aid, each with work for it, that must all have
    /// had its slip to bring it back.
    static constexpr int kAidLookBack = 3;
    /// Of the chances at the aid's kind of step in those questions, the share that went wrong
    /// (one slip a box) to bring it back.
    static constexpr double kSlipShare = 0.25;

    /// Changes the level or one aid of `settings` as the questions (oldest first) and the
    /// count of secure facts show, and says what changed (nothing, or one change). Aids set by
    /// hand are left alone.
    static std::vector<CoachChange> review(const std::vector<QuestionEvidence>& questions,
                                           int secureFacts, Settings& settings);
    /// The learner's short line for a change.
    static std::string message(const CoachChange& change);
};
