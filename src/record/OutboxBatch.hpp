#pragma once

#include <optional>
#include <string>
#include <vector>

/// A step of a question waiting to be sent: its UUID (the same on every read) and its columns,
/// as text in the order of outboxStepColumns() (nullopt for NULL).
struct OutboxStep {
    std::string uuid;
    std::vector<std::optional<std::string>> values;
};

/// A finished question waiting in the outbox: its id in the local record, its UUID (made once,
/// when it went into the outbox), the pupil it is sent for, its columns as text in the order of
/// outboxQuestionColumns() (nullopt for NULL; times as ISO 8601 UTC text) and all its steps in
/// the order they were checked.
struct OutboxQuestion {
    long long questionId = 0;
    std::string uuid;
    long long pupilId = 0;
    std::vector<std::optional<std::string>> values;
    std::vector<OutboxStep> steps;
};

/// The columns of OutboxQuestion::values, in their order (named as on the school's server).
inline const std::vector<std::string>& outboxQuestionColumns() {
    static const std::vector<std::string> columns = {
        "started_at", "finished_at", "first",     "second", "source",  "direction", "autozeroes",
        "highlight",  "crosscarry",  "inputhint", "hints",  "product", "mistakes",  "outcome"};
    return columns;
}

/// The columns of OutboxStep::values, in their order (named as on the school's server).
inline const std::vector<std::string>& outboxStepColumns() {
    static const std::vector<std::string> columns = {
        "at",       "phase", "grid_row",    "grid_column", "upper_digit", "lower_digit", "carry_in",
        "expected", "typed", "units_typed", "carry_typed", "correct",     "mistake",     "seconds"};
    return columns;
}
