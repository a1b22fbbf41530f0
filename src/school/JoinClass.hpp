#pragma once

#include <string>

/// What came of trying to join a class.
struct JoinOutcome {
    enum class Result {
        /// The pupil is enrolled on this computer (className, pupilName and pupilId are set).
        Joined,
        /// No class has that code, or no pupil of it that secret word.
        Wrong,
        /// Too many wrong words for the class lately: try again in ten minutes.
        Wait,
        /// The server could not be reached.
        Unreachable,
        /// The server answered but the join failed (the login could not be kept, ...).
        Failed,
    };
    Result result = Result::Failed;
    std::string className;
    std::string pupilName;
    long long pupilId = 0;
    /// One plain line for people; never a credential.
    std::string message;
};

/// Trades a class code and a pupil's secret word for the pupil's enrolment on this computer,
/// through the school's server: as this computer's login when `folder` holds one, else as the
/// public join role, in which case the new login the server makes is saved in `folder`. Blocks
/// up to the connect timeout: callers run it beside the window.
JoinOutcome joinClass(const std::string& code, const std::string& word, const std::string& folder);
