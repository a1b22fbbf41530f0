/*
 * Links the learner pages to two background runs, one joining a class and one reading a teacher's
 * classes. The page calls start a run and return at once; follow(), called each frame, picks up
 * the result and puts it on the page. The place, the class count and the pending note carry the
 * state from one call to the next.
 */
#include "app/SchoolPages.hpp"

#include "platform/DataFolder.hpp"
#include "record/RecordTime.hpp"
#include "school/ServiceFile.hpp"
#include "text/Translation.hpp"
#include "widgets/Fonts.hpp"

#include <map>
#include <vector>

namespace {

// Maps learner ids to class names; if a learner had several pupils, the last one listed would win.
std::map<long long, std::string> classesOf(const ProgressRecord& record) {
    std::map<long long, std::string> out;
    for (const SchoolPupil& pupil : record.schoolPupils()) {
        out[pupil.learner] = pupil.className;
    }
    return out;
}

} // namespace

void SchoolPages::openPicker(ProgressRecord& record, LearnerPicker& picker) {
    const bool offered = ServiceFile::defined("pommavel");
    picker.offerJoin(offered);
    // Without the service no learner was ever linked: the record is not asked.
    picker.showClasses(offered ? classesOf(record) : std::map<long long, std::string>());
}

void SchoolPages::join(const LearnerPicker::Request& request, LearnerPicker& picker) {
    // Kept because the outcome arrives in a later frame, when follow() needs to know whom to link.
    joiningLearner = request.learner;
    joining.start(request.name, request.word, dataFolder());
    picker.showJoining();
}

void SchoolPages::openOverview(LearnerOverview& overview) {
    // Drops any class reading and goes back to this computer. classCount is kept, so a count once
    // read still serves after reopening.
    reading.forget();
    place = -1;
    classShown = false;
    overview.offerClassSource(ServiceFile::defined(ClassOverviewQuery::kService));
    // A note left by follow() when a class failed to load is shown once here, then cleared.
    if (!pendingNote.empty()) {
        overview.showMessage(pendingNote);
        pendingNote.clear();
    }
}

bool SchoolPages::nextSource(LearnerOverview& overview, Clock::time_point now) {
    ++place;
    // With two classes, place goes from -1 to 0, then 1, and at 2 wraps to -1. While the count is
    // still unknown (-1) no wrap happens and the class is simply asked for.
    if (classCount >= 0 && place >= classCount) {
        reading.forget();
        place = -1;
        return true;
    }
    reading.start(place, now);
    overview.showMessage(wording::tr("Reading the class..."));
    return false;
}

bool SchoolPages::waiting() const {
    return joining.running() || reading.stage() == ClassOverviewRun::Stage::Reading;
}

bool SchoolPages::follow(ProgressRecord& record, LearnerPicker& picker, LearnerOverview& overview,
                         Clock::time_point now) {
    if (const auto outcome = joining.take()) {
        const bool joined = outcome->result == JoinOutcome::Result::Joined;
        if (joined) {
            joinedNow = true;
            record.linkPupil(joiningLearner, SchoolPupil{joiningLearner, outcome->pupilId,
                                                         outcome->className, outcome->pupilName});
            picker.showClasses(classesOf(record));
            // The learner's class, in the page's UTF-8 (the names come from the server so).
            picker.showJoinOutcome(wording::fill(wording::tr("Joined class {0} as {1}"),
                                                 {outcome->className, outcome->pupilName}),
                                   true);
        } else {
            picker.showJoinOutcome(outcome->message, false);
        }
    }
    const ClassOverviewRun::Stage stage = reading.stage();
    if (stage == ClassOverviewRun::Stage::Done) {
        classCount = reading.classCount();
        std::vector<LearnerOverview::Row> rows;
        for (LearnerActivity& line : reading.lines()) {
            LearnerOverview::Row row;
            row.activity = std::move(line);
            rows.push_back(std::move(row));
        }
        // The name is copied before forget() because the message below still needs it.
        const std::string name = reading.className();
        reading.forget();
        classShown = true;
        overview.open(std::move(rows), RecordTime::localDate(Clock::to_time_t(now), 0));
        overview.showMessage(
            wording::fill(wording::tr("Class {0}, from the class server"), {name}));
    } else if (stage == ClassOverviewRun::Stage::Failed) {
        // With place back at -1, the next call of nextSource() starts again from the first class.
        reading.forget();
        place = -1;
        const std::string note = wording::tr("The class server cannot be reached.");
        // classShown turns true only once rows have arrived. If none had, the page still has its
        // earlier rows and the note alone is enough.
        if (classShown) {
            // The rows of the class shown before are not this computer's: they go.
            pendingNote = note;
            return true;
        }
        overview.showMessage(note);
    }
    return false;
}

void SchoolPages::showUnsent(ProgressRecord& record, ScoreCard& card, Clock::time_point now) {
    bool inClass = false;
    for (const SchoolPupil& pupil : record.schoolPupils()) {
        inClass = inClass || pupil.learner == record.learner();
    }
    // The record is asked for its oldest unsent question only when the current learner is linked
    // to a pupil.
    card.showUnsent(
        ScoreCard::unsentSince(inClass, inClass ? record.oldestUnsent() : std::nullopt, now));
}
