#pragma once

#include "worksheet/StepReport.hpp"

#include <string>

/// The kinds of wrong step the tutor tells apart, in the order they are tried: a kind is named
/// only when its explanation gives every digit the child typed, and the first such kind wins.
/// A neighbouring fact of the times table comes before a wrong digit of the question, and
/// CarryWrong, which explains the ones digit alone, comes last.
enum class MistakeKind {
    None,
    /// Every wrong digit is one left over from the try before at the same box, and what was
    /// typed since is right: no mistake, the box was not cleared.
    LeftoverDigit,
    /// A shift zero at the right end of a partial row was not typed as 0.
    ShiftZero,
    /// The result without the carry that flowed in.
    CarryNotAdded,
    /// The ones and the carry written the wrong way round.
    UnitsCarrySwapped,
    /// The ones right, the carry left blank or 0 where there is one.
    CarryMissing,
    /// A result ending in 0 typed as its tens alone (60 typed as 6).
    ZeroDropped,
    /// The carry added as tens: upper × lower + 10 × carry.
    CarryAsTens,
    /// The carry added to the upper digit before multiplying: (upper + carry) × lower.
    CarryBeforeMultiply,
    /// The carry multiplied instead of added: upper × carry.
    CarryMultiplied,
    /// The carry of the step before, used there already, added again (instead of this step's
    /// carry or as well as it).
    CarryUsedAgain,
    /// A fact with 0 given as the other factor (0 × 2 typed as 2), carry added.
    ZeroFact,
    /// The two digits added instead of multiplied, carry added.
    AddedNotMultiplied,
    /// Another fact of the times table, carry added: first a neighbouring one (a factor one or
    /// two off, or both one off), after WrongDigit any other of the same row or column.
    TableSlip,
    /// Two digits of the question multiplied of which one is not this step's, carry added,
    /// where no neighbouring fact explains it.
    WrongDigit,
    /// A column of two digits multiplied instead of added.
    MultipliedInSum,
    /// A column's sum one or two off.
    AddingSlip,
    /// The ones right, the carry wrong.
    CarryWrong,
    /// None of the above.
    Other,
};

/// What a kind of mistake at a multiplying step says about its times-table fact (upper x lower).
enum class FactVerdict {
    /// The fact itself went wrong: a try against it.
    Blames,
    /// The product was right and the slip lay elsewhere (the carry, the order of the digits, a
    /// dropped zero): a try where the fact was right.
    FactRight,
    /// Says nothing about this fact (another fact or operation was used, or no fact at all).
    Neither,
};

/// What went wrong at one step, with the numbers that explain it.
struct Diagnosis {
    MistakeKind kind = MistakeKind::None;
    /// What the step should have given, carry included, and what was typed (ones + 10 × carry).
    int expected = 0;
    int typed = 0;
    /// The carry that flowed into the step (the one not added, for CarryNotAdded).
    int carryIn = 0;
    /// TableSlip and WrongDigit: the fact the typed result came from, upper × lower = product.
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

/// The kind a stored name stands for; Other for a name the program does not know.
MistakeKind mistakeFromName(const std::string& name);

/// What a kind says about the fact of its step; a right step (None) has the fact right.
FactVerdict factVerdict(MistakeKind kind);

/// Whether a wrong step of this kind counts as a mistake in the record's figures (a digit left
/// over from the try before does not; None is no mistake either).
bool countsAsMistake(MistakeKind kind);
