#pragma once

#include "record/CoachEvidence.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class Statement;
struct sqlite3;

/// The SQL behind the coach's evidence: the facts' days (see FactDays) and the record's newest
/// questions. Reading only a window of the newest questions keeps the read short however long
/// the record grows; the facts' history is kept by day, so no review is lost to the window.
class CoachEvidenceQuery {
public:
    /// How many of the newest questions are read.
    static constexpr int kQuestionWindow = 300;

    /// Reads the learner's evidence from `file` (no evidence with a null one); a read failing
    /// because the file is damaged sets `*damaged`.
    CoachEvidenceQuery(sqlite3* file, bool* damaged, long long learner = 1);

    /// The evidence; steps are counted up to `stepsNeeded`.
    CoachEvidence evidence(int stepsNeeded) const;

    /// Every learner's evidence at once, in the order given, each as evidence() gives it: the
    /// steps of those who practised lately are read in one pass.
    static std::vector<CoachEvidence> evidenceOf(sqlite3* file, bool* damaged,
                                                 const std::vector<long long>& learners,
                                                 int stepsNeeded);

private:
    /// The learner's newest questions as read, and where each sits in the evidence.
    struct Window {
        CoachEvidence evidence;
        std::unordered_map<long long, std::size_t> placeOf;
        long long oldest = 0;
        long long newest = 0;
    };
    /// One step of a question read.
    struct StepRow {
        long long id;
        long long question;
        std::string phase;
        int upper;
        int lower;
        bool right;
        std::string mistake;
        double seconds;
        int gridRow;
        int gridColumn;
        int day;
    };

    /// The learner's newest questions (at most kQuestionWindow).
    Window readWindow() const;
    /// Hands each step row of a statement selecting the step columns to `keep`.
    static void readSteps(Statement& steps, const std::function<void(StepRow&&)>& keep);
    /// The evidence of the window from the steps of its questions.
    CoachEvidence finish(Window& window, std::vector<StepRow>& rows, int stepsNeeded) const;
    /// Reads the learner's facts by day into `out`, with their usual time and each fact's.
    void readFactDays(CoachEvidence& out) const;
    /// The learner's steps, counted up to `stepsNeeded`, knowing the newest questions hold
    /// `windowSteps`.
    int countSteps(int stepsNeeded, int windowSteps) const;

    sqlite3* db;
    bool* damageSeen;
    long long learnerId;
};
