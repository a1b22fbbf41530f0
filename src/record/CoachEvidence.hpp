#pragma once

#include <string>
#include <utility>
#include <vector>

/// One first try at a multiplying box, as it tells of the box's times-table fact.
struct FactTry {
    bool right = false;
    /// The learner's local day, counted from 1 January 1970.
    int day = 0;
    /// How many questions back it was: 0 for the newest question of the record.
    int questionsAgo = 0;
};

/// What the record tells of one times-table fact; a fact and its swap (7 x 8, 8 x 7) are one.
struct FactEvidence {
    /// Every step that tells of the fact, first tries and later ones.
    int tries = 0;
    /// First tries at a box with the fact right.
    int rightFirstTimes = 0;
    /// The newest try's result, day and place (-1 for day and place when never tried).
    bool lastRight = false;
    int lastDay = -1;
    int lastQuestionsAgo = -1;
    /// Mean seconds of the right first tries on this fact against those on every fact (1 is the
    /// learner's usual time; 0 when either is unknown).
    double timeAgainstUsual = 0;
    /// The first tries, oldest first.
    std::vector<FactTry> history;
};

/// One question of the record as the coach sees it.
struct QuestionEvidence {
    long long first = 0;
    long long second = 0;
    /// The generated level (0 = Beginner), or -1 for a typed question.
    int level = -1;
    bool finished = false;
    /// Steps that went wrong.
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

/// The record's evidence for the coach, read from its newest questions.
struct CoachEvidence {
    /// Steps in the whole record, counted up to the coach's threshold only.
    int steps = 0;
    /// facts[low][high] with low <= high, digits 0 to 9.
    FactEvidence facts[10][10];
    /// The newest questions, oldest first.
    std::vector<QuestionEvidence> questions;
};
