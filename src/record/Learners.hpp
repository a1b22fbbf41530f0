#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

/// One learner of the record: a child of the family or a pupil of the class.
struct Learner {
    long long id = 0;
    /// As typed (any letters; at most kMaxNameLength characters).
    std::string name;
    /// Time stamps as the record keeps them (UTC, ISO 8601); last used is empty when never.
    std::string createdAt;
    std::string lastUsedAt;
};

/// The longest name a learner may have, in characters (not bytes).
constexpr int kMaxLearnerNameLength = 30;

/// What became of adding or renaming a learner.
enum class LearnerChange {
    Done,
    /// Nothing but spaces was typed.
    EmptyName,
    /// Another learner (not removed) has that name, compared without case.
    NameTaken,
    /// More than kMaxLearnerNameLength characters.
    TooLong,
    /// The record is not kept this run, or the learner is not there.
    NotKept,
    /// The file could not be written (locked too long, full disk, damaged).
    Failed,
};

/// The periods the overview looks back over: the last 7 local days, the last 30, every day.
enum class OverviewPeriod { ThisWeek, ThirtyDays, AllTime };
constexpr std::size_t kOverviewPeriods = 3;

/// One kind of mistake over a period: its name as the record keeps it ("carry_not_added"), the
/// wrong steps of that kind and the questions they were made in.
struct MistakeTally {
    std::string kind;
    int steps = 0;
    int questions = 0;
};

/// A learner's questions over one period of the overview.
struct PeriodActivity {
    /// Questions tried (at least one step checked) whose day lies in the period, and of those
    /// the ones with no mistake.
    int questions = 0;
    int rightFirstTime = 0;
    /// Every kind of mistake made (a digit left over from the try before is none): most steps
    /// first; of two as often, the one in more questions, then by name.
    std::vector<MistakeTally> mistakes;
};

/// One learner's line of the overview, from the record (the coach adds the secure facts).
struct LearnerActivity {
    long long id = 0;
    std::string name;
    /// Local date of the newest question, "YYYY-MM-DD"; empty when never practised.
    std::string lastPractised;
    /// This week (the last 7 local days, today included): questions finished, counted as the
    /// score card counts them, and boxes tried with those right at the first try.
    int finishedThisWeek = 0;
    int firstTriesThisWeek = 0;
    int rightFirstTimeThisWeek = 0;
    /// The learner's settings lines as kept in the record (empty when none are kept yet).
    std::string settings;
    /// Up to three facts that went wrong most over the last 30 days, most first, counting only
    /// the mistakes that blame the fact; {upper, lower} with the fact and its swap as one
    /// (the smaller digit first).
    std::vector<std::pair<int, int>> weakFacts;
    /// The questions and mistakes of each period, in the order of OverviewPeriod.
    std::array<PeriodActivity, kOverviewPeriods> periods;
};
