// Every state a step can be in, and for each kind of mistake every input its rule makes: the
// diagnosis names the kind that made it, or an earlier kind whose rule makes the same input.
// The rules are written here again, straight from their descriptions, apart from the diagnosis.
// Kinds are told by their stored names, so the sweep reads the same on any version of the
// diagnosis.
#include "tutor/Mistake.hpp"

#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using support::Step;

/// The kinds in the order they are tried. A table slip is tried twice: a neighbouring fact
/// before a wrong digit of the question, any other fact of the row or column after it.
const std::vector<std::string> kOrder = {
    "shift_zero",
    "carry_not_added",
    "units_carry_swapped",
    "carry_missing",
    "zero_dropped",
    "carry_as_tens",
    "carry_before_multiply",
    "carry_multiplied",
    "carry_used_again",
    "zero_fact",
    "added_not_multiplied",
    "table_slip (neighbour)",
    "wrong_digit",
    "table_slip (further)",
    "multiplied_in_sum",
    "adding_slip",
    "carry_wrong",
};

int rank(const std::string& kind) {
    return static_cast<int>(std::find(kOrder.begin(), kOrder.end(), kind) - kOrder.begin());
}

/// The name the record keeps for a kind of the order ("table_slip (neighbour)" is table_slip).
std::string storedName(const std::string& kind) {
    return kind.substr(0, kind.find(' '));
}

/// An input a kind's rule makes: the ones and the carry cell (-1 blank). A child writes a result
/// below ten with the carry blank; a blank and a 0 carry read alike, except for the swap, whose
/// carry cell holds a digit of the answer.
struct Made {
    std::string kind;
    int units;
    int carry;
    bool exactCarry = false;
};

bool sameInput(const Made& made, int units, int carry) {
    if (made.exactCarry) {
        return made.units == units && made.carry == carry;
    }
    return made.units == units && std::max(made.carry, 0) == std::max(carry, 0);
}

/// Adds the input that writes `value` as a child would, if it can be typed and is wrong.
void make(std::vector<Made>& out, const char* kind, int value, int expected) {
    if (value < 0 || value > 99 || value == expected) {
        return;
    }
    out.push_back({kind, value % 10, value >= 10 ? value / 10 : -1});
}

/// The inputs every kind's rule makes, whichever phase the step is in.
void makeCarryKinds(std::vector<Made>& out, int e) {
    if (e / 10 != e % 10) {
        out.push_back({"units_carry_swapped", e / 10, e % 10, true});
    }
    if (e >= 10) {
        out.push_back({"carry_missing", e % 10, -1});
    }
    for (int carry = 1; carry <= 9; ++carry) {
        if (carry != e / 10) {
            out.push_back({"carry_wrong", e % 10, carry, true});
        }
    }
}

/// The inputs the multiplying kinds' rules make for upper digit u, lower digit l, carry in c
/// and the step before's carry `used`; `upper` and `lower` are the question's digits, ones
/// first, the step's own at `ownUpper` and `ownLower`.
std::vector<Made> multiplyingInputs(int u, int l, int c, int used, const std::vector<int>& upper,
                                    const std::vector<int>& lower, std::size_t ownUpper,
                                    std::size_t ownLower) {
    const int e = u * l + c;
    std::vector<Made> out;
    if (c > 0) {
        make(out, "carry_not_added", u * l, e);
    }
    if (e >= 10 && e % 10 == 0) {
        make(out, "zero_dropped", e / 10, e);
    }
    if (c > 0) {
        make(out, "carry_as_tens", u * l + 10 * c, e);
        make(out, "carry_before_multiply", (u + c) * l, e);
        make(out, "carry_multiplied", u * c, e);
    }
    if (used > 0) {
        if (used != c) {
            make(out, "carry_used_again", u * l + used, e);
        }
        make(out, "carry_used_again", u * l + c + used, e);
    }
    if (u == 0) {
        make(out, "zero_fact", l + c, e);
    } else {
        make(out, "added_not_multiplied", u + l + c, e);
    }
    for (std::size_t i = 0; i < upper.size(); ++i) {
        for (std::size_t j = 0; j < lower.size(); ++j) {
            if (i != ownUpper || j != ownLower) {
                make(out, "wrong_digit", upper[i] * lower[j] + c, e);
            }
        }
    }
    // A factor one or two off is a neighbouring fact; one further off is not.
    for (int k = 1; k <= 9; ++k) {
        make(out, std::abs(k - l) <= 2 ? "table_slip (neighbour)" : "table_slip (further)",
             u * k + c, e);
        make(out, std::abs(k - u) <= 2 ? "table_slip (neighbour)" : "table_slip (further)",
             k * l + c, e);
    }
    for (const int du : {-1, 1}) {
        for (const int dl : {-1, 1}) {
            if (u + du >= 1 && u + du <= 9 && l + dl >= 1 && l + dl <= 9) {
                make(out, "table_slip (neighbour)", (u + du) * (l + dl) + c, e);
            }
        }
    }
    makeCarryKinds(out, e);
    return out;
}

/// The inputs the adding kinds' rules make for a column of `digits` with carry in c.
std::vector<Made> addingInputs(const std::vector<int>& digits, int c) {
    int s = c;
    for (const int digit : digits) {
        s += digit;
    }
    std::vector<Made> out;
    if (c > 0) {
        make(out, "carry_not_added", s - c, s);
    }
    if (digits.size() == 2) {
        make(out, "multiplied_in_sum", digits[0] * digits[1] + c, s);
    }
    for (const int off : {-2, -1, 1, 2}) {
        make(out, "adding_slip", s + off, s);
    }
    makeCarryKinds(out, s);
    return out;
}

/// How often each kind's inputs were named right, over the whole sweep.
struct Tally {
    std::map<std::string, int> made;
    std::map<std::string, int> right;
    /// Named by the kind that made it (not by an earlier kind that makes it too).
    std::map<std::string, int> own;
};

/// Checks one state: each made input is named by the first kind in the order that makes it
/// (its own kind or an earlier one); carry_wrong is never named for an input another kind makes;
/// and over every input the child could type, a named kind always makes that input.
void checkState(const StepChecked& state, const std::vector<Made>& inputs, Tally& tally,
                int& faults) {
    auto madeBy = [&](const std::string& name, int units, int carry) {
        return std::any_of(inputs.begin(), inputs.end(), [&](const Made& m) {
            return storedName(m.kind) == name && sameInput(m, units, carry);
        });
    };
    for (const Made& input : inputs) {
        StepChecked step = state;
        step.unitsTyped = input.units;
        step.carryTyped = input.carry;
        step.correct = false;
        const std::string named = mistakeName(diagnose(step).kind);
        // The first kind in the order that makes the input is the one to name.
        std::string first = input.kind;
        for (const Made& other : inputs) {
            if (rank(other.kind) < rank(first) && sameInput(other, input.units, input.carry)) {
                first = other.kind;
            }
        }
        const bool right = named == storedName(first);
        ++tally.made[input.kind];
        tally.right[input.kind] += right ? 1 : 0;
        tally.own[input.kind] += named == storedName(input.kind) ? 1 : 0;
        if (!right && faults++ < 20) {
            ADD_FAILURE() << input.kind << " input " << input.carry << "|" << input.units
                          << " (expected " << state.expected << ", carry in " << state.carryIn
                          << ", used " << state.usedCarry << ") named " << named << ", not "
                          << first;
        }
    }
    for (int units = 0; units <= 9; ++units) {
        for (int carry = -1; carry <= 9; ++carry) {
            StepChecked step = state;
            step.unitsTyped = units;
            step.carryTyped = carry;
            if (step.typed() == state.expected) {
                continue;
            }
            step.correct = false;
            const std::string named = mistakeName(diagnose(step).kind);
            bool fault = named == "" || (named != "other" && !madeBy(named, units, carry));
            if (named == "carry_wrong") {
                fault = fault || std::any_of(inputs.begin(), inputs.end(), [&](const Made& m) {
                            return m.kind != "carry_wrong" && sameInput(m, units, carry);
                        });
            }
            if (fault && faults++ < 20) {
                ADD_FAILURE() << "typed " << carry << "|" << units << " (expected "
                              << state.expected << ", carry in " << state.carryIn << ") named "
                              << named << ", which does not make that input";
            }
        }
    }
}

void report(const char* phase, const Tally& tally) {
    for (const std::string& kind : kOrder) {
        const auto made = tally.made.find(kind);
        if (made == tally.made.end()) {
            continue;
        }
        const int right = tally.right.count(kind) ? tally.right.at(kind) : 0;
        const int own = tally.own.count(kind) ? tally.own.at(kind) : 0;
        std::printf("[ sweep    ] %-11s %-22s %7d made, named right %5.1f%%, by its own name "
                    "%5.1f%%\n",
                    phase, kind.c_str(), made->second, 100.0 * right / made->second,
                    100.0 * own / made->second);
    }
}

/// Neighbouring-fact slips over every multiplying step of Expert questions (five digits times
/// five, digits 1-9, drawn from a fixed seed), worked right to left with their real carries:
/// each step typed as the fact with one factor one or two off, carry added, as a child writes it.
struct SlipCount {
    int made = 0;
    int tableSlip = 0;
    int wrongDigit = 0;
};

SlipCount neighbouringSlipsAtExpert() {
    SlipCount count;
    std::mt19937 draw(20261218);
    std::uniform_int_distribution<int> digit(1, 9);
    for (int question = 0; question < 400; ++question) {
        std::vector<int> upper(5);
        std::vector<int> lower(5);
        for (int& d : upper) {
            d = digit(draw);
        }
        for (int& d : lower) {
            d = digit(draw);
        }
        for (const int l : lower) {
            int carry = 0;
            int used = 0;
            for (std::size_t i = 0; i < upper.size(); ++i) {
                const int u = upper[i];
                const int expected = u * l + carry;
                const bool beside = i + 1 == upper.size();
                for (const int off : {-2, -1, 1, 2}) {
                    for (const bool moveLower : {false, true}) {
                        const int su = moveLower ? u : u + off;
                        const int sl = moveLower ? l + off : l;
                        const int typed = su * sl + carry;
                        if (su < 1 || su > 9 || sl < 1 || sl > 9 || typed == expected) {
                            continue;
                        }
                        StepChecked step = Step::multiply(u, l)
                                               .carryIn(carry)
                                               .typedNumber(typed)
                                               .beside(beside)
                                               .usedCarry(used);
                        step.upperNumberDigits = upper;
                        step.lowerNumberDigits = lower;
                        const std::string named = mistakeName(diagnose(step).kind);
                        ++count.made;
                        count.tableSlip += named == "table_slip" ? 1 : 0;
                        count.wrongDigit += named == "wrong_digit" ? 1 : 0;
                    }
                }
                used = carry;
                carry = expected / 10;
            }
        }
    }
    return count;
}

} // namespace

TEST(MistakeSweepTest, EveryMultiplyingState) {
    Tally tally;
    int faults = 0;
    // The step multiplies the tens digit u of a two-digit upper number by the ones digit l of a
    // two-digit lower number. The question's other two digits run through ten pairs that use
    // every digit, and the question is also left unknown.
    for (int u = 0; u <= 9; ++u) {
        for (int l = 1; l <= 9; ++l) {
            for (int c = 0; c < l; ++c) {
                for (int upperOnes = -1; upperOnes <= 9; ++upperOnes) {
                    const bool known = upperOnes >= 0;
                    const int lowerTens = 9 - (upperOnes + 9) % 9;
                    const std::vector<int> upper =
                        known ? std::vector<int>{upperOnes, u} : std::vector<int>{};
                    const std::vector<int> lower =
                        known ? std::vector<int>{l, lowerTens} : std::vector<int>{};
                    // The step before's carry runs through every value it can have (below
                    // l) while the question is unknown, and is 0 beside the known ones.
                    for (int used = 0; used < (known ? 1 : l); ++used) {
                        const std::vector<Made> inputs =
                            multiplyingInputs(u, l, c, used, upper, lower, 1, 0);
                        for (const bool beside : {false, true}) {
                            StepChecked state =
                                Step::multiply(u, l).carryIn(c).usedCarry(used).beside(beside);
                            state.upperNumberDigits = upper;
                            state.lowerNumberDigits = lower;
                            checkState(state, inputs, tally, faults);
                        }
                    }
                }
            }
        }
    }
    report("multiplying", tally);
    // The ones right and the carry left out is never blamed on a fact.
    EXPECT_EQ(tally.own["carry_missing"], tally.made["carry_missing"]);
}

TEST(MistakeSweepTest, EveryAddingColumnOfTwoAndThreeDigits) {
    Tally tally;
    int faults = 0;
    for (int a = 0; a <= 9; ++a) {
        for (int b = 0; b <= 9; ++b) {
            for (int third = -1; third <= 9; ++third) {
                std::vector<int> digits = {a, b};
                if (third >= 0) {
                    digits.push_back(third);
                }
                for (int c = 0; c < static_cast<int>(digits.size()); ++c) {
                    for (const bool beside : {false, true}) {
                        const StepChecked state = Step::add(digits).carryIn(c).beside(beside);
                        checkState(state, addingInputs(digits, c), tally, faults);
                    }
                }
            }
        }
    }
    report("adding", tally);
    EXPECT_EQ(tally.own["carry_missing"], tally.made["carry_missing"]);
}

TEST(MistakeSweepTest, EveryShiftZero) {
    int faults = 0;
    for (int units = 0; units <= 9; ++units) {
        for (int carry = -1; carry <= 9; ++carry) {
            const StepChecked step = Step::zero().places(2, 1).typed(units, carry);
            const std::string named = mistakeName(diagnose(step).kind);
            const std::string want = step.typed() == 0 ? "" : "shift_zero";
            if (named != want && faults++ < 20) {
                ADD_FAILURE() << "shift zero typed " << carry << "|" << units << " named " << named;
            }
        }
    }
}

// A fact next to the right one is taken for a times-table slip, not for a digit of another
// step that happens to give the same product.
TEST(MistakeSweepTest, NeighbouringFactsAtExpertAreTableSlips) {
    const SlipCount count = neighbouringSlipsAtExpert();
    ASSERT_GT(count.made, 10000);
    const double tableSlips = static_cast<double>(count.tableSlip) / count.made;
    std::printf("[ sweep    ] expert neighbouring facts %d made, table_slip %5.1f%%, wrong_digit "
                "%5.1f%%\n",
                count.made, 100.0 * tableSlips, 100.0 * count.wrongDigit / count.made);
    EXPECT_GE(tableSlips, 0.85);
    EXPECT_EQ(count.wrongDigit, 0);
}
