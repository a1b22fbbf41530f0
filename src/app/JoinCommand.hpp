#pragma once

#include <ostream>
#include <string>

/// `pommavel --join CODE WORD`: enrols this computer's pupil in a class on the school's server
/// without opening the window. The learner of the record whose name is the pupil's (else a new
/// learner of that name) is linked to the pupil, so their finished questions are sent.
class JoinCommand {
public:
    /// Joins with the class code and the secret word, keeps the computer's login in `folder`
    /// and links the learner in the record at `recordPath`. Prints "Joined class NAME as PUPIL"
    /// on `out` and returns 0; otherwise one plain line on `err` and a non-zero result.
    static int run(const std::string& code, const std::string& word, const std::string& recordPath,
                   const std::string& folder, std::ostream& out, std::ostream& err);
    /// The command as main gets it (`argv[1]` is "--join"): the record in resources/, the login
    /// in the user's data folder, the lines on standard output and error.
    static int run(int argc, char** argv);
};
