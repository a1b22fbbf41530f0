#pragma once

/// Digit counts and zero limits of the questions of one difficulty level. A and B are the two
/// numbers before the final random exchange; zeros stand only on inner digits.
struct QuestionShape {
    int minA;
    int maxA;
    int minB;
    int maxB;
    int zerosInAll;
    int zerosInA;
    int zerosInB;

    /// The shape of a level (0 = Beginner … 4 = Expert); an unknown level gives Beginner's.
    static const QuestionShape& ofLevel(int level);
};
