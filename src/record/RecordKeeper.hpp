#pragma once

#include "worksheet/StepReport.hpp"

#include <functional>

class ProgressRecord;

/// Keeps the learning record of the work: writes every report of the worksheet into the
/// record, with the time each step took and the kind of any mistake, and says when it wrote.
class RecordKeeper : public StepListener {
public:
    /// Seconds on a steady clock.
    using Clock = std::function<double()>;
    /// Called after each write, so what shows the record can read it again.
    using Written = std::function<void()>;

    /// Writes into `record`; `clock` defaults to the system's steady clock.
    RecordKeeper(ProgressRecord& record, Written written, Clock clock = Clock());

    /// Reads the steps' times from `stepClock` from now on (tests pass their own).
    void useClock(Clock stepClock);

    void workStarted(const WorkStarted& report) override;
    void stepChecked(const StepChecked& report) override;
    void workFinished(const WorkFinished& report) override;
    void workRestarted() override;
    void workAbandoned() override;

private:
    ProgressRecord& record;
    Written written;
    Clock clock;
    /// When the answer box arrived at the step it stands on.
    double arrivedAt = 0;

    void told();
};
