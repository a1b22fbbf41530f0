/*
 * Keeps a hint for the latest wrong step and draws it as a card. Each checked step is diagnosed; a
 * mistake picks a short nudge or a worked step by how often the same cell has gone wrong, and the
 * text is then built from the stored step. A correct step or a change of question clears both the
 * hint and the count.
 */
#include "tutor/HintCard.hpp"

#include "tutor/TutorCard.hpp"
#include "tutor/Wording.hpp"
#include "widgets/Layout.hpp"
#include "widgets/Palette.hpp"

const sf::FloatRect HintCard::area(layout::freeColumnLeft, layout::hintCardTop,
                                   layout::freeColumnWidth, layout::hintCardHeight);

HintCard::HintCard(const Settings* liveSettings) : settings(liveSettings) {}

void HintCard::workStarted(const WorkStarted&) {
    questionChanged();
}

void HintCard::stepChecked(const StepChecked& step) {
    const Diagnosis diagnosis = diagnose(step);
    if (step.correct || diagnosis.kind == MistakeKind::None) {
        clear();
        return;
    }

    // A digit left over from the try before is no new wrong try: the card says how to clear it.
    if (diagnosis.kind == MistakeKind::LeftoverDigit) {
        // The cell and its count stay untouched: wrong, leftover, wrong in one cell gives a nudge,
        // a nudge, then the worked step.
        kind = diagnosis.kind;
        phase = step.phase;
        held = Stage::Nudge;
        lastStep = step;
        lastDiagnosis = diagnosis;
        reword();
        return;
    }

    // Tries count for one cell at a time, so a mistake in another cell starts again at 1.
    if (step.gridRow == wrongRow && step.gridColumn == wrongColumn) {
        ++wrongTries;
    } else {
        wrongRow = step.gridRow;
        wrongColumn = step.gridColumn;
        wrongTries = 1;
    }
    kind = diagnosis.kind;
    phase = step.phase;
    held = wrongTries == 1 ? Stage::Nudge : Stage::Worked;
    lastStep = step;
    lastDiagnosis = diagnosis;
    reword();
}

// Works from the stored stage, step and diagnosis, so these must be set before the call. It needs
// no new step, and a repeated call looks the heading up in the language then in use.
void HintCard::reword() {
    if (held == Stage::Nudge) {
        headingText = wording::tr("Hint");
        sentenceText = wording::nudge(lastStep, lastDiagnosis);
    } else if (held == Stage::Worked) {
        headingText = wording::tr("Step by step");
        if (lastStep.phase == StepPhase::Zero) {
            sentenceText = wording::shiftZeroWorked(lastStep.multiplierPlace, lastStep.place);
        } else {
            sentenceText = wording::workedStep(lastStep);
        }
    }
}

void HintCard::workFinished(const WorkFinished&) {
    clear();
}

void HintCard::workRestarted() {
    questionChanged();
}

void HintCard::workAbandoned() {
    questionChanged();
}

void HintCard::questionChanged() {
    clear();
}

void HintCard::clear() {
    held = Stage::Hidden;
    kind = MistakeKind::None;
    headingText.clear();
    sentenceText.clear();
    wrongRow = -1;
    wrongColumn = -1;
    wrongTries = 0;
}

bool HintCard::shown() const {
    // Steps are judged and counted even while Hints is off, so switching it on brings up the hint
    // already held.
    return held != Stage::Hidden && settings != nullptr && settings->hints != 0;
}

const std::vector<std::string>& HintCard::lines() {
    // The sentence is the key of the cache: wrapping is done again just when the text differs from
    // the one last wrapped, not at each draw.
    if (wrappedText == sentenceText) {
        return wrapped;
    }
    wrappedText = sentenceText;
    wrapped = TutorCard::wrap(area, sentenceText);
    return wrapped;
}

void HintCard::draw(RenderContext& context) {
    if (!shown()) {
        return;
    }
    Colour colour = palette::ink;
    if (held == Stage::Worked) {
        // Phases other than Add, the shift zero among them, take the multiplying colour.
        colour = phase == StepPhase::Add ? palette::adding : palette::multiplying;
    }
    // The heading stands apart from the text: light letters on a band of the headings' blue.
    TutorCard::draw(context, area, headingText, palette::signBlue, palette::panel, lines(), colour);
}
