#include "bench/SimulatedLearner.hpp"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

// No memory grows past this many days of stability.
constexpr double kLongestStability = 2000;
// A retrieval the same moment as the last practice grows the memory by this share alone.
constexpr double kCrammedGrowth = 0.05;
// How much more a retrieval grows the memory the more it had been forgotten.
constexpr double kSpacedGrowth = 4.0;
constexpr double kSpacedCurve = 1.2;
// A stable memory grows more slowly: the growth falls as stability to this power.
constexpr double kSaturation = -0.3;
// A procedural skill never fades below this.
constexpr double kSkillFloor = 0.3;
constexpr double kSkillFade = 0.02;
constexpr double kSkillGrowth = 0.05;

} // namespace

LearnerProfile LearnerProfile::typical() {
    LearnerProfile p;
    p.name = "typical";
    return p;
}

LearnerProfile LearnerProfile::struggling() {
    LearnerProfile p;
    p.name = "struggling";
    p.weakFacts = 8;
    p.fingerFacts = 4;
    p.weakStabilityLow = 0.3;
    p.weakStabilityHigh = 1.0;
    p.knownSlip = 0.02;
    p.skillStart = 0.6;
    p.carryForget = 0.06;
    p.zeroHabit = 0.8;
    p.oldCarry = 0.03;
    p.leftover = 0.35;
    return p;
}

const char* slipName(Slip slip) {
    switch (slip) {
    case Slip::None:
        return "none";
    case Slip::Neighbour:
        return "neighbouring fact";
    case Slip::CarryUnwritten:
        return "carry unwritten";
    case Slip::OldCarry:
        return "old carry added";
    case Slip::WrongDigit:
        return "wrong digit";
    case Slip::ZeroDropped:
        return "shift zero dropped";
    case Slip::Leftover:
    default:
        return "leftover digit";
    }
}

SimulatedLearner::SimulatedLearner(const LearnerProfile& chosen, unsigned seed)
    : profile(chosen), random(seed), carrySkill(chosen.skillStart), zeroSkill(chosen.skillStart),
      digitSkill(chosen.skillStart), zeroHabit(chosen.zeroHabit) {
    std::vector<Fact> all;
    for (int a = 2; a <= 9; ++a) {
        for (int b = a; b <= 9; ++b) {
            all.emplace_back(a, b);
            memory[a][b].stability = uniform(150, 600);
            memory[a][b].last = -1;
        }
    }
    std::shuffle(all.begin(), all.end(), random);
    const auto weakEnd = all.begin() + profile.weakFacts;
    weakFacts.assign(all.begin(), weakEnd);
    fingerFacts.assign(weakEnd, weakEnd + profile.fingerFacts);
    // Weak and finger-counted facts were last met two days before the first practice.
    for (const Fact& f : weakFacts) {
        memory[f.first][f.second] = {uniform(profile.weakStabilityLow, profile.weakStabilityHigh),
                                     -2, false};
    }
    for (const Fact& f : fingerFacts) {
        memory[f.first][f.second] = {uniform(profile.weakStabilityLow, profile.weakStabilityHigh),
                                     -2, true};
    }
}

bool SimulatedLearner::happens(double p) {
    return uniform(0, 1) < p;
}

double SimulatedLearner::uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

double SimulatedLearner::usualSeconds(double scale) {
    return 2.5 * scale * std::exp(std::normal_distribution<double>(0, 0.2)(random));
}

SimulatedLearner::Memory& SimulatedLearner::memoryOf(const Fact& fact) {
    return memory[fact.first][fact.second];
}

bool SimulatedLearner::countsOnFingers(const Fact& fact) const {
    return std::find(fingerFacts.begin(), fingerFacts.end(), fact) != fingerFacts.end();
}

double SimulatedLearner::recall(const Fact& fact, double day) const {
    if (fact.first < 2 || fact.second < 2) {
        return 1;
    }
    const Memory& m = memory[fact.first][fact.second];
    return std::exp(-std::max(0.0, day - m.last) / m.stability);
}

Answer SimulatedLearner::multiply(int upper, int lower, int carryIn, int previousCarry,
                                  int otherUpper, bool carryCell, const Aids& aids, double day) {
    Answer out;
    const int right = upper * lower + carryIn;
    out.value = right;
    out.seconds = usualSeconds(1);
    bool neighbour = false;
    if (upper >= 2 && lower >= 2) {
        const Fact fact{std::min(upper, lower), std::max(upper, lower)};
        Memory& m = memoryOf(fact);
        const double r = recall(fact, day);
        if (happens(r)) {
            const double growth =
                std::pow(m.stability, kSaturation) *
                (kCrammedGrowth + kSpacedGrowth * (std::exp(kSpacedCurve * (1 - r)) - 1));
            m.stability = std::min(kLongestStability, m.stability * (1 + growth));
            // A fact half forgotten takes longer to bring back.
            out.seconds = usualSeconds(1 + 1.5 * (1 - r));
            neighbour = happens(profile.knownSlip);
            m.counted = false;
        } else if (m.fingers) {
            // Counted on fingers: right but slow, and it rehearses the fact a little.
            out.seconds = uniform(9, 12);
            m.stability *= 1.05;
            m.counted = true;
        } else {
            // The miss costs a little; the right answer then seen refreshes the fact.
            m.stability = std::max(0.3, m.stability * 0.9);
            neighbour = true;
        }
        m.last = day;
    }
    if (neighbour) {
        // One factor one or two off, within 1 to 9.
        int changed = 0;
        bool lowerChanged = false;
        do {
            lowerChanged = happens(0.5);
            const int from = lowerChanged ? lower : upper;
            const int by = (happens(0.5) ? 1 : -1) * (happens(0.75) ? 1 : 2);
            changed = from + by;
        } while (changed < 1 || changed > 9);
        out.value = (lowerChanged ? upper * changed : changed * lower) + carryIn;
        out.seconds = usualSeconds(1.4);
        out.slip = Slip::Neighbour;
        return out;
    }
    if (aids.highlight == 0 && otherUpper >= 0 && otherUpper != upper &&
        happens((1 - digitSkill) * 0.05)) {
        out.value = otherUpper * lower + carryIn;
        out.slip = Slip::WrongDigit;
    } else if (carryCell && right >= 10 && aids.inputhint == 0 &&
               happens(profile.carryForget + (1 - carrySkill) * 0.1)) {
        out.value = right % 10;
        out.carryBlank = true;
        out.slip = Slip::CarryUnwritten;
    } else if (previousCarry > 0 && happens(profile.oldCarry)) {
        out.value = right + previousCarry;
        out.slip = Slip::OldCarry;
    }
    return out;
}

Answer SimulatedLearner::shiftZero(int firstProduct) {
    Answer out;
    out.value = 0;
    out.seconds = usualSeconds(0.5);
    if (happens(zeroHabit + (1 - zeroHabit) * (1 - zeroSkill) * 0.2)) {
        out.value = firstProduct;
        out.seconds = usualSeconds(1);
        out.slip = Slip::ZeroDropped;
    }
    return out;
}

Answer SimulatedLearner::add(int right) {
    Answer out;
    out.value = right;
    out.seconds = usualSeconds(1);
    return out;
}

Slip SimulatedLearner::retry(int right, int typedBefore, bool carryBlankBefore) {
    // Only a right result without tens can leave the old tens in the carry cell.
    if (right < 10 && typedBefore >= 10 && !carryBlankBefore && happens(profile.leftover)) {
        return Slip::Leftover;
    }
    return Slip::None;
}

double SimulatedLearner::retrySeconds() {
    return usualSeconds(0.8);
}

void SimulatedLearner::sawZeroWrong() {
    zeroHabit *= 0.8;
}

void SimulatedLearner::questionDone(const Aids& aids, bool hadCarries, bool hadShiftZeros) {
    const auto fadeOrGrow = [](double& skill, bool hidden) {
        skill =
            hidden ? std::max(kSkillFloor, skill - kSkillFade) : skill + kSkillGrowth * (1 - skill);
    };
    if (hadCarries) {
        fadeOrGrow(carrySkill, aids.inputhint != 0);
    }
    if (hadShiftZeros) {
        fadeOrGrow(zeroSkill, aids.autozeroes != 0);
        // The zeros written for the learner show where they go.
        if (aids.autozeroes != 0) {
            zeroHabit *= 0.95;
        }
    }
    fadeOrGrow(digitSkill, aids.highlight != 0);
}

} // namespace bench
