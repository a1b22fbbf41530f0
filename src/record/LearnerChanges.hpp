#pragma once

#include "record/RecordChange.hpp"

#include <string>

/// The changes to the learners table as the writer makes them (see RecordChange), each through
/// LearnerRoster in a transaction of its own on the writer's connection. A change that found
/// the file locked or full answers RecordChange::kTryAgain and is tried again later.
class LearnerChanges {
public:
    /// Adds a learner; its outcome is a LearnerChange, the new id given back.
    static RecordChange::Work add(const std::string& name, const std::string& at);
    /// Renames a learner; its outcome is a LearnerChange.
    static RecordChange::Work rename(long long id, const std::string& name);
    /// Removes a learner with their rows; 1 when removed, 0 when not (the last one, or gone).
    static RecordChange::Work remove(long long id, const std::string& at);
    /// Keeps a learner's settings lines; 1 when kept.
    static RecordChange::Work keepSettings(long long id, const std::string& lines);
    /// Stamps a learner's last use; always 1 (a stamp that could not be written is left out).
    static RecordChange::Work stampUse(long long id, const std::string& at);
};
