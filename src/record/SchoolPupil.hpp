#pragma once

#include <string>

/// A learner of this record linked to a pupil of a class on the school's server: the learner's
/// finished questions are sent to the server as that pupil's.
struct SchoolPupil {
    /// The learner's id in the record.
    long long learner = 0;
    /// The pupil's id on the server.
    long long pupilId = 0;
    /// The class and the pupil as the server named them when the learner joined.
    std::string className;
    std::string pupilName;
};
