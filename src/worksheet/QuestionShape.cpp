/*
 * Picks a row of fixed question limits by level; a level outside 0 to 4, such as 7, uses row 0.
 */
#include "worksheet/QuestionShape.hpp"

namespace {

const QuestionShape kLevels[] = {
    {1, 1, 2, 3, 0, 0, 0}, // BEGINNER
    {2, 2, 3, 3, 0, 0, 0}, // NOVICE
    {2, 3, 3, 4, 0, 0, 0}, // INTERMEDIATE
    {3, 5, 3, 5, 1, 1, 1}, // ADVANCED
    {4, 5, 4, 6, 3, 2, 2}, // EXPERT
};

} // namespace

const QuestionShape& QuestionShape::ofLevel(int level) {
    return kLevels[level >= 0 && level <= 4 ? level : 0];
}
