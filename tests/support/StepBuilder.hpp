#pragma once

#include "worksheet/StepReport.hpp"

#include <numeric>
#include <utility>
#include <vector>

namespace support {

/// Builds a checked step as the worksheet reports it, each field set by name.
///
///     StepChecked s = Step::multiply(7, 8).carryIn(3).typed(6, 5);   // 7 x 8 + 3, typed 56
///     StepChecked t = Step::add({4, 7}).carryIn(1).typed(2, 1).beside();
///     StepChecked z = Step::zero().places(1, 0).typed(5);
///     StepChecked r = Step::multiply(3, 5).at(4, 6).answered(true);    // typed 15
///
/// The expected value follows from the step (upper x lower + carry in, the column's sum + carry in,
/// 0 for a shift zero) unless set; `correct` follows from what was typed unless set.
class Step {
public:
    /// A multiplying step: upper digit x lower digit (+ carry in).
    static Step multiply(int upper, int lower) {
        Step s;
        s.step.phase = StepPhase::Multiply;
        s.step.upperDigit = upper;
        s.step.lowerDigit = lower;
        return s;
    }
    /// An adding step over the column's digits, top row first (+ carry in).
    static Step add(std::vector<int> digits) {
        Step s;
        s.step.phase = StepPhase::Add;
        s.step.columnDigits = std::move(digits);
        return s;
    }
    /// A shift zero at the right end of a partial row.
    static Step zero() {
        Step s;
        s.step.phase = StepPhase::Zero;
        return s;
    }

    /// The carry flowing into the step.
    Step& carryIn(int carry) {
        step.carryIn = carry;
        return *this;
    }
    /// What was typed: the units cell and the carry cell (-1: left blank).
    Step& typed(int units, int carry = -1) {
        step.unitsTyped = units;
        step.carryTyped = carry;
        return *this;
    }
    /// The whole number typed, as a child would write it: 56 is units 6, carry 5; below ten the
    /// carry cell is left blank.
    Step& typedNumber(int number) { return typed(number % 10, number >= 10 ? number / 10 : -1); }
    /// What was typed, worked out from the step: the right number, or (wrong) the units one
    /// higher with the carry cell left blank.
    Step& answered(bool right) {
        answer = right ? Answer::Right : Answer::Wrong;
        return *this;
    }
    /// The carry is written beside the units (the last step of a row or of the sum).
    Step& beside(bool isBeside = true) {
        step.carryBeside = isBeside;
        return *this;
    }
    /// The grid cell of the box's units digit.
    Step& at(int row, int column) {
        step.gridRow = row;
        step.gridColumn = column;
        return *this;
    }
    /// The place of the multiplier's digit (0 units, 1 tens ...) and of the box in its row.
    Step& places(int multiplierPlace, int place) {
        step.multiplierPlace = multiplierPlace;
        step.place = place;
        return *this;
    }
    /// The question the step belongs to: the number multiplied and the one it is multiplied by.
    Step& question(int upper, int lower) {
        step.upperNumberDigits = digitsOf(upper);
        step.lowerNumberDigits = digitsOf(lower);
        return *this;
    }
    /// Adding: which of the column's digits are shift zeros.
    Step& shiftZeros(std::vector<bool> flags) {
        step.columnShiftZeros = std::move(flags);
        return *this;
    }
    /// The carry that flowed into the step before, used there already.
    Step& usedCarry(int carry) {
        step.usedCarry = carry;
        return *this;
    }
    /// Which cells still hold a digit of the try before (not typed into since its Return).
    Step& leftOver(bool units, bool carry) {
        step.unitsLeftOver = units;
        step.carryLeftOver = carry;
        return *this;
    }
    /// Overrides the expected value worked out from the step.
    Step& expected(int value) {
        expectedSet = true;
        step.expected = value;
        return *this;
    }
    /// Overrides whether the step was accepted.
    Step& correct(bool value) {
        correctSet = true;
        step.correct = value;
        return *this;
    }

    /// The finished report.
    StepChecked build() const {
        StepChecked out = step;
        if (!expectedSet) {
            switch (out.phase) {
            case StepPhase::Multiply:
                out.expected = out.upperDigit * out.lowerDigit + out.carryIn;
                break;
            case StepPhase::Add:
                out.expected =
                    std::accumulate(out.columnDigits.begin(), out.columnDigits.end(), out.carryIn);
                break;
            case StepPhase::Zero:
                out.expected = 0;
                break;
            }
        }
        if (answer == Answer::Right) {
            out.unitsTyped = out.expected % 10;
            out.carryTyped = out.expected >= 10 ? out.expected / 10 : -1;
        } else if (answer == Answer::Wrong) {
            out.unitsTyped = (out.expected + 1) % 10;
            out.carryTyped = -1;
        }
        if (!correctSet) {
            out.correct = out.typed() == out.expected;
        }
        return out;
    }
    operator StepChecked() const { return build(); }

private:
    Step() = default;
    static std::vector<int> digitsOf(int number) {
        std::vector<int> digits;
        do {
            digits.push_back(number % 10);
            number /= 10;
        } while (number > 0);
        return digits;
    }
    StepChecked step;
    bool expectedSet = false;
    bool correctSet = false;
    enum class Answer { AsTyped, Right, Wrong };
    Answer answer = Answer::AsTyped;
};

} // namespace support
