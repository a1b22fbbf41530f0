#pragma once

#include <string>
#include <utility>
#include <vector>

/// One local day of a learner's tries at a times-table fact, as the record keeps it by day:
/// at most one try per question counts (see FactTryCount).
struct FactDay {
    /// The learner's local day, counted from 1 January 1970.
    int day = 0;
    /// Tries that count, and those of them with the fact right.
    int tries = 0;
    int rightTries = 0;
    /// Right tries with a time, their seconds added up, and the slowest of them (0 when none).
    int timedRight = 0;
    double rightSeconds = 0;
    double slowestRight = 0;
    /// The slowest right try's seconds against the learner's usual time (0 when unknown).
    double slowestAgainstUsual = 0;
    /// The day's last try had the fact right.
    bool lastRight = false;
};

/// What the record tells of one times-table fact; a fact and its swap (7 x 8, 8 x 7) are one.
struct FactEvidence {
    /// Tries that count over the whole record, and those with the fact right.
    int tries = 0;
    int rightFirstTimes = 0;
    /// The newest try's result and day (-1 when never tried).
    bool lastRight = false;
    int lastDay = -1;
    /// How many questions back the newest try was, among the newest questions read (-1 when
    /// none of them tried the fact).
    int lastQuestionsAgo = -1;
    /// Mean seconds of the right tries of the fact's newest days with a time, against the
    /// learner's usual time (1 is usual; 0 when either is unknown).
    double timeAgainstUsual = 0;
    /// The days the fact was tried, oldest first.
    std::vector<FactDay> days;
};

/// One question of the record as the coach sees it.
struct QuestionEvidence {
    long long first = 0;
    long long second = 0;
    /// The generated level (0 = Beginner), or -1 for a typed question.
    int level = -1;
    bool finished = false;
    /// Steps that went wrong (a digit left over from the try before is no wrong step).
    int wrongSteps = 0;
    /// An earlier question of the same local day had the same two numbers.
    bool repeat = false;
    /// The learner's local day, counted from 1 January 1970.
    int day = 0;
    /// The aids as the question was worked (1 on, 0 off).
    int autozeroes = 0;
    int highlight = 0;
    int inputhint = 0;
    /// The hint card was on (1) or off (0) as the question was worked.
    int hints = 0;
    /// The names of the wrong steps' mistake kinds, in order.
    std::vector<std::string> mistakes;
    /// The box (grid row, grid column) of each wrong step, in the order of `mistakes`.
    std::vector<std::pair<int, int>> wrongBoxes;
};

/// The record's evidence for the coach: the facts' days, and its newest questions.
struct CoachEvidence {
    /// Steps in the whole record, counted up to the coach's threshold only.
    int steps = 0;
    /// facts[low][high] with low <= high, digits 0 to 9.
    FactEvidence facts[10][10];
    /// The learner's usual seconds for a right answer to a fact they know (0 when unknown).
    double usualSeconds = 0;
    /// The newest questions, oldest first.
    std::vector<QuestionEvidence> questions;
};
