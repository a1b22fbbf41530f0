#include "coach/CoachReview.hpp"

#include "text/Levels.hpp"
#include "text/Translation.hpp"

#include <string>

namespace {

// The aids in the order they fade.
const AidBit kFadeOrder[] = {AID_HIGHLIGHT, AID_INPUTHINT, AID_AUTOZEROES, AID_AUTOSETUP};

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

// The aid that guards against a kind of mistake (0 for none).
int aidAgainst(const std::string& mistake) {
    if (mistake == "shift_zero") {
        return AID_AUTOZEROES;
    }
    if (mistake == "wrong_digit") {
        return AID_HIGHLIGHT;
    }
    if (mistake.compare(0, 6, "carry_") == 0) {
        return AID_INPUTHINT;
    }
    return 0;
}

} // namespace

constexpr int CoachReview::kCleanRun;
constexpr int CoachReview::kHardQuestions;
constexpr int CoachReview::kSlipsForAid;

std::vector<CoachChange> CoachReview::review(const std::vector<QuestionEvidence>& questions,
                                             Settings& settings) {
    std::vector<CoachChange> changes;
    const int level = static_cast<int>(settings.difficulty);

    // The newest finished questions at this level, back to the first at another level.
    int cleanAtLevel = 0;
    bool runBroken = false;
    int finishedAtLevel = 0;
    int hardAtLevel = 0;
    for (auto q = questions.rbegin(); q != questions.rend(); ++q) {
        if (!q->finished || q->repeat || q->level < 0) {
            continue;
        }
        if (q->level != level) {
            break;
        }
        if (finishedAtLevel < kCleanRun) {
            ++finishedAtLevel;
            hardAtLevel += q->wrongSteps >= 3 ? 1 : 0;
        }
        if (!runBroken && q->wrongSteps == 0) {
            ++cleanAtLevel;
        } else {
            runBroken = true;
        }
    }
    if (cleanAtLevel >= kCleanRun && level < EXPERT) {
        settings.difficulty = static_cast<Difficulty>(level + 1);
        changes.push_back({CoachChange::LevelUp, settings.difficulty, AID_HIGHLIGHT});
    } else if (hardAtLevel >= kHardQuestions && level > BEGINNER) {
        settings.difficulty = static_cast<Difficulty>(level - 1);
        changes.push_back({CoachChange::LevelDown, settings.difficulty, AID_HIGHLIGHT});
    }

    // Slips an aid guards against bring it back.
    int slips[AID_INPUTHINT + 1] = {};
    int looked = 0;
    for (auto q = questions.rbegin(); q != questions.rend() && looked < 3; ++q, ++looked) {
        for (const std::string& mistake : q->mistakes) {
            ++slips[aidAgainst(mistake)];
        }
    }
    bool broughtBack = false;
    for (const AidBit aid : {AID_HIGHLIGHT, AID_INPUTHINT, AID_AUTOZEROES}) {
        int& value = aidOf(settings, aid);
        if (slips[aid] >= kSlipsForAid && value == 0 && (settings.aidsSetByHand & aid) == 0) {
            value = 1;
            broughtBack = true;
            changes.push_back({CoachChange::AidOn, settings.difficulty, aid});
        }
    }
    if (broughtBack) {
        return changes;
    }

    // Clean finished questions in a row worked with the aids as they are now.
    int cleanWithAids = 0;
    for (auto q = questions.rbegin(); q != questions.rend(); ++q) {
        if (!q->finished || q->repeat) {
            continue;
        }
        const bool sameAids = q->autozeroes == settings.autozeroes &&
                              q->highlight == settings.highlight &&
                              q->inputhint == settings.inputhint;
        if (!sameAids || q->wrongSteps > 0) {
            break;
        }
        ++cleanWithAids;
    }
    if (cleanWithAids >= kCleanRun) {
        for (const AidBit aid : kFadeOrder) {
            int& value = aidOf(settings, aid);
            if (value == 1 && (settings.aidsSetByHand & aid) == 0) {
                value = 0;
                changes.push_back({CoachChange::AidOff, settings.difficulty, aid});
                break;
            }
        }
    }
    return changes;
}

std::string CoachReview::message(const CoachChange& change) {
    switch (change.kind) {
    case CoachChange::LevelUp:
        return wording::fill(wording::tr("Level up: {0}!"),
                             {wording::tr(levels::generated[change.level].words)});
    case CoachChange::LevelDown:
        return wording::fill(wording::tr("Back to {0} for a while."),
                             {wording::tr(levels::generated[change.level].words)});
    case CoachChange::AidOff:
        switch (change.aid) {
        case AID_HIGHLIGHT:
            return wording::tr("You find the digits to multiply yourself now.");
        case AID_INPUTHINT:
            return wording::tr("You work without the input hint now.");
        case AID_AUTOZEROES:
            return wording::tr("You write the shift zeros yourself now.");
        case AID_AUTOSETUP:
        default:
            return wording::tr("You set up the numbers yourself now.");
        }
    case CoachChange::AidOn:
    default:
        switch (change.aid) {
        case AID_HIGHLIGHT:
            return wording::tr("Highlight is back on for now.");
        case AID_INPUTHINT:
            return wording::tr("The input hint is back for now.");
        case AID_AUTOZEROES:
        default:
            return wording::tr("Shift zeros are written for you again.");
        }
    }
}
