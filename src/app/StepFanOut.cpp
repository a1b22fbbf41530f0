/*
 * Passes each step report on to several listeners, one after another in the order they were added.
 * The listeners are not owned and must outlive this object; with none added, a report does
 * nothing.
 */
#include "app/StepFanOut.hpp"

void StepFanOut::add(StepListener* listener) {
    // Null is dropped here, so the loops below can call every entry unchecked.
    if (listener != nullptr) {
        listeners.push_back(listener);
    }
}

void StepFanOut::workStarted(const WorkStarted& report) {
    for (StepListener* listener : listeners) {
        listener->workStarted(report);
    }
}

void StepFanOut::stepChecked(const StepChecked& report) {
    for (StepListener* listener : listeners) {
        listener->stepChecked(report);
    }
}

void StepFanOut::workFinished(const WorkFinished& report) {
    for (StepListener* listener : listeners) {
        listener->workFinished(report);
    }
}

void StepFanOut::workRestarted() {
    for (StepListener* listener : listeners) {
        listener->workRestarted();
    }
}

void StepFanOut::workAbandoned() {
    for (StepListener* listener : listeners) {
        listener->workAbandoned();
    }
}

void StepFanOut::questionChanged() {
    for (StepListener* listener : listeners) {
        listener->questionChanged();
    }
}
