#include "coach/CoachReview.hpp"

#include "text/Levels.hpp"
#include "text/Translation.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Box = std::pair<int, int>;

// The aids in the order they fade.
const AidBit kFadeOrder[] = {AID_HIGHLIGHT, AID_INPUTHINT, AID_AUTOZEROES, AID_AUTOSETUP};
// The aids that come back (Auto set-up never does).
const AidBit kReturning[] = {AID_HIGHLIGHT, AID_INPUTHINT, AID_AUTOZEROES};

int& aidOf(Settings& settings, AidBit aid) {
    switch (aid) {
    case AID_AUTOSETUP:
        return settings.autosetup;
    case AID_AUTOZEROES:
        return settings.autozeroes;
    case AID_HIGHLIGHT:
        return settings.highlight;
    case AID_INPUTHINT:
    default:
        return settings.inputhint;
    }
}

// The aid as a question was worked (1 on, 0 off); the record does not keep Auto set-up (-1).
int asWorked(const QuestionEvidence& q, AidBit aid) {
    switch (aid) {
    case AID_AUTOZEROES:
        return q.autozeroes;
    case AID_HIGHLIGHT:
        return q.highlight;
    case AID_INPUTHINT:
        return q.inputhint;
    case AID_AUTOSETUP:
    default:
        return -1;
    }
}

// Whether an aid prevents a kind of mistake: Input hint a carry not written or written the
// wrong way round, Zeroes a missed shift zero, Highlight a digit of another step.
bool prevents(AidBit aid, const std::string& mistake) {
    switch (aid) {
    case AID_INPUTHINT:
        return mistake == "carry_missing" || mistake == "units_carry_swapped";
    case AID_AUTOZEROES:
        return mistake == "shift_zero";
    case AID_HIGHLIGHT:
        return mistake == "wrong_digit";
    case AID_AUTOSETUP:
    default:
        return false;
    }
}

int digitCount(long long number) {
    int count = 0;
    for (; number > 0; number /= 10) {
        ++count;
    }
    return count;
}

int nonZeroDigits(long long number) {
    int count = 0;
    for (; number > 0; number /= 10) {
        count += number % 10 != 0 ? 1 : 0;
    }
    return count;
}

// The boxes of first x second set up as the automatic set-up does (second below): a step for
// each digit above and each non-zero digit below, then the sum's columns when there are rows
// to add.
int boxesOf(const QuestionEvidence& q) {
    const int rows = nonZeroDigits(q.second);
    return digitCount(q.first) * rows + (rows > 1 ? digitCount(q.first * q.second) : 0);
}

// The steps of first x second (second below) that type a two-digit result: a product with its
// carry, or a column sum with its carry.
int twoDigitSteps(long long first, long long second) {
    int count = 0;
    std::vector<long long> rows;
    long long shift = 1;
    for (long long lower = second; lower > 0; lower /= 10, shift *= 10) {
        const long long digit = lower % 10;
        if (digit == 0) {
            continue;
        }
        long long carry = 0;
        for (long long upper = first; upper > 0; upper /= 10) {
            const long long step = (upper % 10) * digit + carry;
            count += step > 9 ? 1 : 0;
            carry = step / 10;
        }
        rows.push_back(first * digit * shift);
    }
    if (rows.size() < 2) {
        return count;
    }
    long long carry = 0;
    for (bool more = true; more;) {
        long long column = carry;
        more = false;
        for (long long& row : rows) {
            column += row % 10;
            row /= 10;
            more = more || row > 0;
        }
        count += column > 9 ? 1 : 0;
        carry = column / 10;
    }
    return count;
}

// The shift zeros of first x second (second below): a row for each non-zero digit below,
// starting with as many zeros as the digit's place.
int shiftZeros(long long second) {
    int count = 0;
    for (int place = 0; second > 0; second /= 10, ++place) {
        count += second % 10 != 0 ? place : 0;
    }
    return count;
}

// The steps of a question at which the slips an aid prevents can happen: the shift zeros for
// Zeroes, the two-digit results for Input hint, the multiplying steps for Highlight.
int chancesFor(const QuestionEvidence& q, AidBit aid) {
    switch (aid) {
    case AID_AUTOZEROES:
        return shiftZeros(q.second);
    case AID_INPUTHINT:
        return twoDigitSteps(q.first, q.second);
    case AID_HIGHLIGHT:
        return digitCount(q.first) * nonZeroDigits(q.second);
    case AID_AUTOSETUP:
    default:
        return 1;
    }
}

// Whether a question gives an aid something to do: every question has digits to find and
// numbers to set up; shift zeros need a lower number of two digits or more; the input hint
// needs a two-digit result.
bool holdsWorkFor(const QuestionEvidence& q, AidBit aid) {
    return chancesFor(q, aid) > 0;
}

int wrongBoxCount(const QuestionEvidence& q) {
    return static_cast<int>(std::set<Box>(q.wrongBoxes.begin(), q.wrongBoxes.end()).size());
}

// A question gone hard: wrong steps at several boxes, and at a fifth of them on a long one.
bool hard(const QuestionEvidence& q) {
    return wrongBoxCount(q) >= std::max(CoachReview::kHardBoxes, boxesOf(q) / 5);
}

// The slips of the kinds an aid prevents, one for each box a question went wrong at (a retry
// at the same box is the same slip), oldest first; each says whether the hint card was on.
std::vector<bool> slipsAgainst(const std::vector<const QuestionEvidence*>& newestFirst,
                               AidBit aid) {
    std::vector<bool> seenWithCard;
    for (auto q = newestFirst.rbegin(); q != newestFirst.rend(); ++q) {
        std::set<Box> boxes;
        for (std::size_t i = 0; i < (*q)->mistakes.size(); ++i) {
            const Box box = i < (*q)->wrongBoxes.size() ? (*q)->wrongBoxes[i] : Box(-1, -1);
            if (prevents(aid, (*q)->mistakes[i]) && boxes.insert(box).second) {
                seenWithCard.push_back((*q)->hints != 0);
            }
        }
    }
    return seenWithCard;
}

bool slipsAgainst(const QuestionEvidence& q, AidBit aid) {
    return std::any_of(q.mistakes.begin(), q.mistakes.end(),
                       [aid](const std::string& mistake) { return prevents(aid, mistake); });
}

// The slip went on after the nudge: the child saw the hint card at one slip and slipped again
// at another box; without the card the red box alone is the nudge, and it takes two more.
bool persists(const std::vector<bool>& seenWithCard) {
    const int count = static_cast<int>(seenWithCard.size());
    for (int i = 0; i < count; ++i) {
        const int needed = seenWithCard[static_cast<std::size_t>(i)] ? 1 : 2;
        if (count - 1 - i >= needed) {
            return true;
        }
    }
    return false;
}

// The habit is fixed when the newest finished question that held the aid's kind of step had
// no slip of that kind (a question with such a slip, finished or not, says it is not).
bool habitFixed(const std::vector<const QuestionEvidence*>& newestFirst, AidBit aid) {
    for (const QuestionEvidence* q : newestFirst) {
        if (slipsAgainst(*q, aid)) {
            return false;
        }
        if (q->finished && holdsWorkFor(*q, aid)) {
            return true;
        }
    }
    return false;
}

// The newest finished questions (not repeats, not typed) worked with the level and the
// aids as they are now, newest first: the questions since the last change.
std::vector<const QuestionEvidence*> sinceLastChange(const std::vector<QuestionEvidence>& questions,
                                                     const Settings& settings) {
    std::vector<const QuestionEvidence*> out;
    for (auto q = questions.rbegin(); q != questions.rend(); ++q) {
        if (!q->finished || q->repeat || q->level < 0) {
            continue;
        }
        if (q->level != static_cast<int>(settings.difficulty) ||
            q->autozeroes != settings.autozeroes || q->highlight != settings.highlight ||
            q->inputhint != settings.inputhint) {
            break;
        }
        out.push_back(&*q);
    }
    return out;
}

bool setByHand(const Settings& settings, AidBit aid) {
    return (settings.aidsSetByHand & aid) != 0;
}

// An aid that is off comes back when its kind of slip persists after the nudge, question after
// question: each of the newest questions worked without it that gave it work had the slip, at
// a good share of the chances. Now and then a slip while a skill comes back after a fade is
// the practice the fade is for; the hint card helps with those.
bool aidBack(const std::vector<QuestionEvidence>& questions, Settings& settings,
             CoachChange& change) {
    for (const AidBit aid : kReturning) {
        if (aidOf(settings, aid) != 0 || setByHand(settings, aid)) {
            continue;
        }
        std::vector<const QuestionEvidence*> without;
        bool everyOneSlipped = true;
        int chances = 0;
        for (auto q = questions.rbegin();
             q != questions.rend() && asWorked(*q, aid) == 0 &&
             static_cast<int>(without.size()) < CoachReview::kAidLookBack;
             ++q) {
            if (!holdsWorkFor(*q, aid) && !slipsAgainst(*q, aid)) {
                continue;
            }
            everyOneSlipped = everyOneSlipped && slipsAgainst(*q, aid);
            chances += chancesFor(*q, aid);
            without.push_back(&*q);
        }
        if (static_cast<int>(without.size()) < CoachReview::kAidLookBack || !everyOneSlipped) {
            continue;
        }
        const std::vector<bool> slips = slipsAgainst(without, aid);
        const bool often = static_cast<double>(slips.size()) >= CoachReview::kSlipShare * chances;
        if (!often || !persists(slips) || habitFixed(without, aid)) {
            continue;
        }
        change.kind = CoachChange::AidOn;
        change.aid = aid;
        change.again =
            std::any_of(questions.begin(), questions.end(),
                        [aid](const QuestionEvidence& q) { return asWorked(q, aid) == 1; });
        return true;
    }
    return false;
}

// The level falls when most of the newest questions at it went hard.
bool fall(const std::vector<const QuestionEvidence*>& since, const Settings& settings,
          CoachChange& change) {
    if (settings.difficulty == BEGINNER) {
        return false;
    }
    int looked = 0;
    int hardOnes = 0;
    for (const QuestionEvidence* q : since) {
        if (looked++ == CoachReview::kFallLook) {
            break;
        }
        hardOnes += hard(*q) ? 1 : 0;
    }
    if (hardOnes < CoachReview::kHardQuestions) {
        return false;
    }
    change.kind = CoachChange::LevelDown;
    change.level = static_cast<Difficulty>(settings.difficulty - 1);
    return true;
}

// The level rises after a clean run reaching over two days, with the facts mostly secure; a
// level the learner has come down from within the newest questions needs twice the run over
// one more day.
bool rise(const std::vector<QuestionEvidence>& questions,
          const std::vector<const QuestionEvidence*>& clean, int secureFacts,
          const Settings& settings, CoachChange& change) {
    const int level = static_cast<int>(settings.difficulty);
    if (level >= EXPERT || secureFacts < CoachReview::kSecureToRise[level + 1]) {
        return false;
    }
    const bool cameDown =
        std::any_of(questions.begin(), questions.end(),
                    [level](const QuestionEvidence& q) { return q.level > level; });
    const int runNeeded = cameDown ? 2 * CoachReview::kCleanRun : CoachReview::kCleanRun;
    const int daysNeeded = cameDown ? CoachReview::kRiseDays + 1 : CoachReview::kRiseDays;
    std::set<int> days;
    for (const QuestionEvidence* q : clean) {
        days.insert(q->day);
    }
    if (static_cast<int>(clean.size()) < runNeeded || static_cast<int>(days.size()) < daysNeeded) {
        return false;
    }
    change.kind = CoachChange::LevelUp;
    change.level = static_cast<Difficulty>(level + 1);
    return true;
}

// The next aid fades after a clean run that gave it something to do.
bool fade(const std::vector<const QuestionEvidence*>& clean, Settings& settings,
          CoachChange& change) {
    for (const AidBit aid : kFadeOrder) {
        if (aidOf(settings, aid) != 1 || setByHand(settings, aid)) {
            continue;
        }
        const auto worked =
            std::count_if(clean.begin(), clean.end(),
                          [aid](const QuestionEvidence* q) { return holdsWorkFor(*q, aid); });
        if (worked >= CoachReview::kCleanRun) {
            change.kind = CoachChange::AidOff;
            change.aid = aid;
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<CoachChange> CoachReview::review(const std::vector<QuestionEvidence>& questions,
                                             int secureFacts, Settings& settings) {
    const std::vector<const QuestionEvidence*> since = sinceLastChange(questions, settings);
    // After any change (the coach's or the learner's own) the next waits for a probation.
    if (static_cast<int>(since.size()) < kProbation) {
        return {};
    }
    std::vector<const QuestionEvidence*> clean;
    for (const QuestionEvidence* q : since) {
        if (q->wrongSteps > 0) {
            break;
        }
        clean.push_back(q);
    }
    CoachChange change;
    change.level = settings.difficulty;
    // One change at a time: an aid back first, then a fall, a rise, a fade.
    if (!aidBack(questions, settings, change) && !fall(since, settings, change) &&
        !rise(questions, clean, secureFacts, settings, change) && !fade(clean, settings, change)) {
        return {};
    }
    switch (change.kind) {
    case CoachChange::LevelUp:
    case CoachChange::LevelDown:
        settings.difficulty = change.level;
        break;
    case CoachChange::AidOn:
        aidOf(settings, change.aid) = 1;
        break;
    case CoachChange::AidOff:
        aidOf(settings, change.aid) = 0;
        break;
    }
    return {change};
}

std::string CoachReview::message(const CoachChange& change) {
    // One change in each line, in words a child of eight knows: never the name of a setting.
    switch (change.kind) {
    case CoachChange::LevelUp:
        return wording::fill(wording::tr("Level up: {0}! Let's try bigger numbers."),
                             {wording::tr(levels::generated[change.level].words)});
    case CoachChange::LevelDown:
        return wording::fill(wording::tr("Let's try smaller numbers for a while: {0}."),
                             {wording::tr(levels::generated[change.level].words)});
    case CoachChange::AidOff:
        switch (change.aid) {
        case AID_HIGHLIGHT:
            return wording::tr("I'll stop showing you which digits to multiply - you can find "
                               "them yourself now!");
        case AID_INPUTHINT:
            return wording::tr("I'll stop starting you in the tens box - you can choose the box "
                               "yourself now!");
        case AID_AUTOZEROES:
            return wording::tr("I'll stop writing the zeros for you - you can do it now!");
        case AID_AUTOSETUP:
        default:
            return wording::tr("I'll stop putting the numbers in place for you - you can do it "
                               "now!");
        }
    case CoachChange::AidOn:
    default:
        switch (change.aid) {
        case AID_HIGHLIGHT:
            return change.again
                       ? wording::tr("I'll show you which digits to multiply again for a while.")
                       : wording::tr("I'll show you which digits to multiply for a while.");
        case AID_INPUTHINT:
            return change.again ? wording::tr("I'll start you in the tens box again for a while.")
                                : wording::tr("I'll start you in the tens box for a while: type "
                                              "the tens first, then the ones.");
        case AID_AUTOZEROES:
        default:
            return change.again ? wording::tr("I'll write the zeros for you again for a while.")
                                : wording::tr("I'll write the zeros for you for a while.");
        }
    }
}
