#pragma once

#include "record/Learners.hpp"

#include <string>

/// The rules for a learner's name, as UTF-8 text: spaces trimmed at both ends, not empty, at
/// most kMaxLearnerNameLength characters, and two names compared without case across the
/// letters of Western and Central European languages (ASCII, Latin-1, Latin Extended-A), Greek
/// and Cyrillic, which SQLite's own NOCASE does not fold.
class LearnerNames {
public:
    /// The name with spaces (and tabs) trimmed at both ends.
    static std::string trimmed(const std::string& name);
    /// The number of characters (code points) of UTF-8 text; a byte that starts no character
    /// counts as one.
    static int characters(const std::string& text);
    /// Done when the trimmed name may be a learner's; else EmptyName or TooLong.
    static LearnerChange check(const std::string& trimmedName);
    /// The name folded to lower case, for comparing names without case.
    static std::string folded(const std::string& name);
    /// True when the two names are the same without case.
    static bool sameName(const std::string& a, const std::string& b);
};
