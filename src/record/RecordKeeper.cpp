/*
 * Passes the worksheet's reports to the progress record and calls the owner's callback after each.
 * A step's time runs from the moment the box arrived at it, which a new question or a correct step
 * sets anew.
 */
#include "record/RecordKeeper.hpp"

#include "record/ProgressRecord.hpp"
#include "tutor/Mistake.hpp"

#include <chrono>
#include <string>
#include <utility>

namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

RecordKeeper::RecordKeeper(ProgressRecord& progressRecord, Written afterWrite, Clock stepClock)
    : record(progressRecord), written(std::move(afterWrite)),
      clock(stepClock ? std::move(stepClock) : Clock(steadySeconds)) {}

void RecordKeeper::useClock(Clock stepClock) {
    clock = std::move(stepClock);
    // Readings of two clocks cannot be subtracted, so the current step is timed afresh.
    arrivedAt = clock();
}

void RecordKeeper::workStarted(const WorkStarted& report) {
    record.startQuestion(report);
    arrivedAt = clock();
    told();
}

void RecordKeeper::stepChecked(const StepChecked& report) {
    const double now = clock();
    const std::string mistake = report.correct ? "" : mistakeName(diagnose(report).kind);
    // A wrong step leaves arrivedAt alone: arriving at 10, wrong at 14 and right at 19 gives 4 and
    // 9 seconds.
    record.addStep(report, mistake, now - arrivedAt);
    // A right step moves the box on: the next step's time starts now.
    if (report.correct) {
        arrivedAt = now;
    }
    told();
}

void RecordKeeper::workFinished(const WorkFinished&) {
    record.endQuestion("finished");
    told();
}

void RecordKeeper::workRestarted() {
    record.endQuestion("restarted");
    told();
}

void RecordKeeper::workAbandoned() {
    record.endQuestion("abandoned");
    told();
}

void RecordKeeper::told() {
    if (written) {
        written();
    }
}
