#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bench {

/// A times-table fact as the coach counts it: the smaller factor first.
using Fact = std::pair<int, int>;

/// What sets one kind of simulated learner apart.
struct LearnerProfile {
    std::string name;
    /// Facts that start weak (stability of a day or so) and facts counted on fingers.
    int weakFacts = 5;
    int fingerFacts = 2;
    /// The weak and finger facts' starting stability, in days (drawn between the two).
    double weakStabilityLow = 0.5;
    double weakStabilityHigh = 1.5;
    /// A neighbouring-fact slip on a fact the learner knows.
    double knownSlip = 0.01;
    /// Where the three procedural skills start (1 = never slips).
    double skillStart = 0.85;
    /// A carry left unwritten even when the carry skill is full (no Input hint).
    double carryForget = 0.03;
    /// The habit of dropping the shift zero (chance at each shift zero the learner types).
    double zeroHabit = 0.5;
    /// The previous column's carry added again, when there was one.
    double oldCarry = 0.01;
    /// Retyping after a wrong Return: only the units cell cleared, the old carry left.
    double leftover = 0.2;

    /// A learner who knows most facts and slips now and then.
    static LearnerProfile typical();
    /// More weak and finger-counted facts, weaker skills and more slips.
    static LearnerProfile struggling();
};

/// The slip a simulated learner meant to make at a step (None when it meant to be right).
enum class Slip {
    None,
    /// One factor one or two off: a neighbouring fact of the times table.
    Neighbour,
    /// The ones written, the carry cell left blank.
    CarryUnwritten,
    /// The carry of the previous column added again.
    OldCarry,
    /// Another digit of the upper number multiplied (found the wrong digit).
    WrongDigit,
    /// The shift zero left out: the row's first product typed in its place.
    ZeroDropped,
    /// Retyping after a wrong Return with a digit of the try before left in the box.
    Leftover,
};

/// The name of a slip for the reports.
const char* slipName(Slip slip);

/// What the learner types at one step and how long it takes.
struct Answer {
    /// units + 10 × carry as meant (the carry cell is left blank when `carryBlank`).
    int value = 0;
    bool carryBlank = false;
    double seconds = 2.5;
    Slip slip = Slip::None;
};

/// The aids as the learner works a question (1 on).
struct Aids {
    int autozeroes = 1;
    int highlight = 1;
    int inputhint = 0;
};

/// A child practising the column method, in simulated time (days, fractions of a day).
///
/// Each fact of 2 to 9 has a memory with a stability S in days: its recall after t days away
/// is exp(-t / S). A right retrieval at recall R grows S by S^-0.3 × (0.05 + 4 (e^(1.2 (1-R)) -
/// 1)): spaced practice pays, cramming little, and a stable memory grows more slowly. A miss
/// shrinks S a little, and the right answer then seen refreshes the fact. Finger-counted facts,
/// when not recalled, are counted: right but slow. Three procedural skills (writing the carry,
/// writing the shift zeros, finding the digits) fade while their aid does the work and grow when
/// practised without it. The habit of dropping the shift zero fades with the Zeroes aid on and with
/// each wrong Return it earns.
class SimulatedLearner {
public:
    SimulatedLearner(const LearnerProfile& profile, unsigned seed);

    /// A multiplying step `upper` × `lower` + `carryIn` at time `day`. `previousCarry` is the
    /// carry of the column before (0 for none), `otherUpper` a different digit of the upper
    /// number (-1 for none), `carryCell` whether a carry would go into the small carry cell.
    Answer multiply(int upper, int lower, int carryIn, int previousCarry, int otherUpper,
                    bool carryCell, const Aids& aids, double day);
    /// A shift zero to type (Zeroes off); `firstProduct` is the row's first product, typed in
    /// its place when the zero is dropped.
    Answer shiftZero(int firstProduct);
    /// A column of the sum.
    Answer add(int right);
    /// The retry after a wrong Return: Leftover (the old carry left in the box) or None.
    Slip retry(int right, int typedBefore, bool carryBlankBefore);
    /// Seconds for a retry.
    double retrySeconds();
    /// The Return after a dropped zero was wrong: the feedback weakens the habit.
    void sawZeroWrong();
    /// A question done with `aids`: the skills each aid hides fade, the others grow.
    void questionDone(const Aids& aids, bool hadCarries, bool hadShiftZeros);

    /// The true recall of a fact at `day` (1 for facts with 0 or 1).
    double recall(const Fact& fact, double day) const;
    /// The facts that started weak, and those counted on fingers.
    const std::vector<Fact>& weak() const { return weakFacts; }
    const std::vector<Fact>& fingers() const { return fingerFacts; }
    bool countsOnFingers(const Fact& fact) const;
    /// Whether the learner's newest answer to `fact` was counted on fingers.
    bool countedLast(const Fact& fact) const { return memory[fact.first][fact.second].counted; }

private:
    struct Memory {
        double stability = 300;
        double last = -1;
        bool fingers = false;
        /// The newest answer to the fact was counted on fingers, not recalled.
        bool counted = false;
    };

    bool happens(double p);
    double uniform(double low, double high);
    /// The usual time for a step, with its day-to-day scatter.
    double usualSeconds(double scale);
    Memory& memoryOf(const Fact& fact);

    LearnerProfile profile;
    std::mt19937 random;
    Memory memory[10][10];
    std::vector<Fact> weakFacts;
    std::vector<Fact> fingerFacts;
    double carrySkill;
    double zeroSkill;
    double digitSkill;
    double zeroHabit;
};

} // namespace bench
