#pragma once

#include "worksheet/StepReport.hpp"

/// The kinds of wrong step the tutor tells apart, in the order they are tried.
enum class MistakeKind {
    None,
    CarryNotAdded,
    UnitsCarrySwapped,
    CarryMissing,
    CarryWrong,
    TableSlip,
    AddingSlip,
    ShiftZero,
    Other,
};

/// What went wrong at one step, with the numbers that explain it.
struct Diagnosis {
    MistakeKind kind = MistakeKind::None;
    /// What the step should have given, carry included, and what was typed (units + 10 × carry).
    int expected = 0;
    int typed = 0;
    /// The carry that flowed into the step (the one not added, for CarryNotAdded).
    int carryIn = 0;
    /// TableSlip: the neighbouring fact the typed result came from, upper × lower = product.
    int slipUpper = -1;
    int slipLower = -1;
    int slipProduct = -1;
    /// AddingSlip: how far the typed result is from the column sum (typed − expected, ±1 or ±2).
    int offBy = 0;
};

/// Tells what kind of mistake a checked step shows; None when the step is right.
Diagnosis diagnose(const StepChecked& step);

/// The stable name the learning record keeps for a kind ("carry_not_added", …); "" for None.
const char* mistakeName(MistakeKind kind);
