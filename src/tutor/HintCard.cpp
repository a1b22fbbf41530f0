#include "tutor/HintCard.hpp"

#include "text/TextWrapper.hpp"
#include "tutor/CardStyle.hpp"
#include "tutor/Wording.hpp"
#include "widgets/Layout.hpp"
#include "widgets/Palette.hpp"

#include <algorithm>
#include <cstddef>

namespace {

const Colour& kBorder = cardstyle::border;
constexpr unsigned kTextSize = cardstyle::textSize;
constexpr float kPadding = cardstyle::padding;
constexpr float kLineHeight = cardstyle::lineHeight;
constexpr float kBorderWidth = cardstyle::borderWidth;

} // namespace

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

    if (step.gridRow == wrongRow && step.gridColumn == wrongColumn) {
        ++wrongTries;
    } else {
        wrongRow = step.gridRow;
        wrongColumn = step.gridColumn;
        wrongTries = 1;
    }
    kind = diagnosis.kind;
    phase = step.phase;
    if (wrongTries == 1) {
        held = Stage::Nudge;
        headingText = wording::tr("Hint");
        sentenceText = wording::nudge(step, diagnosis);
    } else {
        held = Stage::Worked;
        headingText = wording::tr("Step by step");
        if (step.phase == StepPhase::Zero) {
            sentenceText = wording::shiftZeroWorked(step.multiplierPlace, step.place);
        } else {
            sentenceText = wording::workedStep(step);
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
    return held != Stage::Hidden && settings != nullptr && settings->hints != 0;
}

const std::vector<std::string>& HintCard::lines() {
    if (wrappedText == sentenceText) {
        return wrapped;
    }
    wrappedText = sentenceText;
    // Measured as drawn: the glyphs at size 24 from x = 0 end within the card's inside.
    const TextWrapper wrapper(area.width - 2 * kPadding, [](const std::string& text) {
        const sf::FloatRect bounds = labelBounds(Label(text, palette::ink, 0, 0, kTextSize));
        return bounds.left + bounds.width;
    });
    wrapped = wrapper.lines(sentenceText);
    return wrapped;
}

void HintCard::draw(RenderContext& context) {
    if (!shown()) {
        return;
    }
    const std::vector<std::string>& sentenceLines = lines();
    // The heading takes the first line; lines that would leave the card are not drawn.
    const auto room = static_cast<std::size_t>((area.height - 2 * kPadding) / kLineHeight) - 1;
    const std::size_t count = std::min(sentenceLines.size(), room);
    const float height = 2 * kPadding + static_cast<float>(count + 1) * kLineHeight;

    context.drawFilledBox(palette::panel, sf::FloatRect(area.left, area.top, area.width, height));
    // The heading stands apart from the text: light letters on a band of the headings' blue.
    context.drawFilledBox(palette::signBlue, sf::FloatRect(area.left, area.top, area.width,
                                                           kPadding + kLineHeight + 2));
    // The outline lies outside its rectangle, so the rectangle is set in by its width.
    context.drawOutlinedBox(kBorder,
                            sf::FloatRect(area.left + kBorderWidth, area.top + kBorderWidth,
                                          area.width - 2 * kBorderWidth, height - 2 * kBorderWidth),
                            kBorderWidth);

    const float x = area.left + kPadding;
    float y = area.top + kPadding;
    context.drawLabel(Label(headingText, palette::panel, x, y, kTextSize));
    Colour colour = palette::ink;
    if (held == Stage::Worked) {
        colour = phase == StepPhase::Add ? palette::adding : palette::multiplying;
    }
    for (std::size_t i = 0; i < count; ++i) {
        y += kLineHeight;
        context.drawLabel(Label(sentenceLines[i], colour, x, y, kTextSize));
    }
}
