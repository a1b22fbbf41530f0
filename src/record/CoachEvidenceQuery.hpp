#pragma once

#include "record/CoachEvidence.hpp"

struct sqlite3;

/// The SQL behind the coach's evidence: the facts and questions of the record's newest
/// questions. Reading only a window of the newest questions keeps the read short however long
/// the record grows.
class CoachEvidenceQuery {
public:
    /// How many of the newest questions are read.
    static constexpr int kQuestionWindow = 300;

    /// Reads the learner's evidence from `file` (no evidence with a null one); a read failing
    /// because the file is damaged sets `*damaged`.
    CoachEvidenceQuery(sqlite3* file, bool* damaged, long long learner = 1);

    /// The evidence; steps are counted up to `stepsNeeded`.
    CoachEvidence evidence(int stepsNeeded) const;

private:
    sqlite3* db;
    bool* damageSeen;
    long long learnerId;
};
