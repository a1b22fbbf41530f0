#pragma once

#include "worksheet/StepReport.hpp"

#include <vector>

/// Hands every report of the worksheet on to each of the application's listeners in turn.
class StepFanOut : public StepListener {
public:
    /// Adds a listener; it must outlive this fan-out's use.
    void add(StepListener* listener);

    void workStarted(const WorkStarted& report) override;
    void stepChecked(const StepChecked& report) override;
    void workFinished(const WorkFinished& report) override;
    void workRestarted() override;
    void workAbandoned() override;
    void questionChanged() override;

private:
    std::vector<StepListener*> listeners;
};
