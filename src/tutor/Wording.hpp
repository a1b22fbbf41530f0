#pragma once

#include "text/Translation.hpp"
#include "tutor/Mistake.hpp"
#include "worksheet/StepReport.hpp"

#include <string>

/// The tutor's sentences: the words for each kind of mistake, the nudges and the worked steps,
/// built with the translation function and `fill` (text/Translation.hpp).
namespace wording {

/// The plain words for a kind of mistake, by the name the record keeps for it ("carry_not_added"
/// reads "Forgot to add the carry"); every kind has words of its own, an unknown name reads as
/// "Something else", like "other".
std::string mistakeWords(const std::string& name);

/// The short sentence shown after a first wrong try: it points at the mistake with its numbers
/// and never gives the answer ("Did you add the 3 you carried?"); "" when nothing is wrong.
std::string nudge(const StepChecked& step, const Diagnosis& diagnosis);

/// The step worked out with every number and what to write: "7 \u00D7 8 = 56, and 3 carried
/// makes 59: write 9, carry 5", "4 + 7 + 1 carried = 12: write 2, carry 1"; a shift zero is
/// explained as by `shiftZeroWorked(0, -1)`.
std::string workedStep(const StepChecked& step);

/// Why a shift zero stands where it does. `place` is the place of the row's multiplier digit
/// (1 tens, 2 hundreds, …; 0 when not known), `zeroColumn` the column of this zero (0 units,
/// 1 tens, …; -1 when not known).
std::string shiftZeroWorked(int place, int zeroColumn);

/// The column of an adding step as a sum of what stands in it: its digits joined by " + "
/// (shift zeros too, as the child sees them), then the carry ("4 + 7 + 0 + 1 carried").
std::string columnSum(const StepChecked& step);

} // namespace wording
