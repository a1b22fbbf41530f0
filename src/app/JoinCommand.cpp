/*
 * Joins a class from the command line and ties the pupil that comes back to a learner of the local
 * record. The work runs in a fixed order: open the record, join through joinClass(), find or add
 * the learner, write the link. The first step that fails prints its line and ends the run with its
 * exit code.
 */
#include "app/JoinCommand.hpp"

#include "platform/DataFolder.hpp"
#include "record/LearnerNames.hpp"
#include "record/ProgressRecord.hpp"
#include "school/JoinClass.hpp"
#include "text/Translation.hpp"

#include <iostream>

namespace {

// The exit codes: a wrong code or word, the server, the record.
constexpr int kWrong = 1;
constexpr int kUnreachable = 2;
constexpr int kFailed = 3;

} // namespace

int JoinCommand::run(const std::string& code, const std::string& word,
                     const std::string& recordPath, const std::string& folder, std::ostream& out,
                     std::ostream& err) {
    // The record is tried before joinClass(), so a record that cannot be written stops the run
    // before any class is joined.
    ProgressRecord record(recordPath);
    if (!record.available()) {
        err << wording::tr("The progress record cannot be written, so no learner can join.")
            << '\n';
        return kFailed;
    }
    const JoinOutcome joined = joinClass(code, word, folder);
    switch (joined.result) {
    case JoinOutcome::Result::Joined:
        break;
    // Wait shares exit code 1 with Wrong; only the message tells them apart.
    case JoinOutcome::Result::Wrong:
    case JoinOutcome::Result::Wait:
        err << joined.message << '\n';
        return kWrong;
    case JoinOutcome::Result::Unreachable:
        err << joined.message << '\n';
        return kUnreachable;
    case JoinOutcome::Result::Failed:
        err << joined.message << '\n';
        return kFailed;
    }
    // The learner who has the pupil's name, else a new learner of that name.
    long long learner = 0;
    // The first learner with a matching name is taken; 0 stands for none found.
    for (const Learner& each : record.learners()) {
        if (LearnerNames::sameName(each.name, joined.pupilName)) {
            learner = each.id;
            break;
        }
    }
    if (learner == 0 && record.addLearner(joined.pupilName, learner) != LearnerChange::Done) {
        err << wording::fill(wording::tr("No learner named {0} could be added to the record."),
                             {joined.pupilName})
            << '\n';
        return kFailed;
    }
    if (!record.linkPupil(
            learner, SchoolPupil{learner, joined.pupilId, joined.className, joined.pupilName})) {
        err << wording::tr("The link to the class could not be written to the record.") << '\n';
        return kFailed;
    }
    out << joined.message << '\n';
    return 0;
}

int JoinCommand::run(int argc, char** argv) {
    // Four arguments: the program, "--join", the code and the word. Any other count returns 3, the
    // code for record failures.
    if (argc != 4) {
        std::cerr << wording::tr("Usage: pommavel --join CLASS-CODE SECRET-WORD") << '\n';
        return kFailed;
    }
    return run(argv[2], argv[3], "resources/progress.db", dataFolder(), std::cout, std::cerr);
}
